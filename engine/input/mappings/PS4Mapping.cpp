/*
 * Maps engine inputs to PS4 raw ids and back, with labels from the same constant table. getRawID
 * and getInputLabel see every row, whereas getID leaves out the starred ones, so the two
 * directions are not full mirrors. getID also needs the stick pointers from initValues.
 */
#include "engine/input/mappings/PS4Mapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/PS4ID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// The engine's X is the square button, while PS4ID::X is the engine's A, so the class before the
// name matters. For the starred triggers, getRawID(LEFT_TRIGGER) gives L2 and the label is "l2",
// yet getID passes over that row.
constexpr MappingRow kPS4Rows[] = {
    {VzGamepadInputID::A, id::PS4ID::X, "x", false},
    {VzGamepadInputID::B, id::PS4ID::CIRCLE, "circle", false},
    {VzGamepadInputID::X, id::PS4ID::SQUARE, "square", false},
    {VzGamepadInputID::Y, id::PS4ID::TRIANGLE, "triangle", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::PS4ID::L1, "l1", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::PS4ID::R1, "r1", false},
    {VzGamepadInputID::BACK, id::PS4ID::SHARE, "share", false},
    {VzGamepadInputID::START, id::PS4ID::OPTIONS, "options", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::PS4ID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::PS4ID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::GUIDE, id::PS4ID::PS, "ps", false},
    {VzGamepadInputID::DPAD_UP, id::PS4ID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::PS4ID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::PS4ID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::PS4ID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::PS4ID::L2, "l2", true},
    {VzGamepadInputID::RIGHT_TRIGGER, id::PS4ID::R2, "r2", true},
};

} // namespace

void PS4Mapping::initValues() {
    leftStick = &id::PS4ID::LEFT_ANALOG_STICK;
    rightStick = &id::PS4ID::RIGHT_ANALOG_STICK;
    // Both flags are true, so the motion and pointer value lists forward axis reads to the pad
    // instead of returning 0.
    supportsMotion = true;
    supportsPointer = true;
}

int32_t PS4Mapping::getID(int32_t rawID) const { return idFromRows(kPS4Rows, rawID, leftStick, rightStick); }

int32_t PS4Mapping::getRawID(int32_t inputID) const {
    return rawFromRows(kPS4Rows, inputID, &id::PS4ID::LEFT_ANALOG_STICK, &id::PS4ID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> PS4Mapping::getInputLabel(int32_t inputID) const {
    if (const char* label = labelFromRows(kPS4Rows, inputID)) return std::string(label);
    // Reached for inputs without a row, such as stick directions.
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
