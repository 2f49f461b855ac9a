/*
 * Maps engine inputs to MFi raw ids and back through one constant table, which also holds the
 * labels. Both directions try the table first and then the stick directions, so a button row wins
 * over a stick direction with the same raw id. The stick pointers that getID needs are set in
 * initValues.
 */
#include "engine/input/mappings/MFiMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/MFiID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// The starred trigger rows work one way. getRawID(LEFT_TRIGGER) gives MFiID::LEFT_TRIGGER, but
// getID skips that row when handed the same raw id and goes on to the stick directions. Labels
// ignore the star, so the trigger is still "lt".
constexpr MappingRow kMFiRows[] = {
    {VzGamepadInputID::A, id::MFiID::A, "a", false},
    {VzGamepadInputID::B, id::MFiID::B, "b", false},
    {VzGamepadInputID::X, id::MFiID::X, "x", false},
    {VzGamepadInputID::Y, id::MFiID::Y, "y", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::MFiID::LB, "lb", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::MFiID::RB, "rb", false},
    {VzGamepadInputID::BACK, id::MFiID::BACK, "back", false},
    {VzGamepadInputID::START, id::MFiID::START, "start", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::MFiID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::MFiID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::GUIDE, id::MFiID::GUIDE, "guide", false},
    {VzGamepadInputID::DPAD_UP, id::MFiID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::MFiID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::MFiID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::MFiID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::MFiID::LEFT_TRIGGER, "lt", true},
    {VzGamepadInputID::RIGHT_TRIGGER, id::MFiID::RIGHT_TRIGGER, "rt", true},
};

} // namespace

void MFiMapping::initValues() {
    leftStick = &id::MFiID::LEFT_ANALOG_STICK;
    rightStick = &id::MFiID::RIGHT_ANALOG_STICK;
    supportsMotion = false;
    supportsPointer = false;
}

int32_t MFiMapping::getID(int32_t rawID) const { return idFromRows(kMFiRows, rawID, leftStick, rightStick); }

int32_t MFiMapping::getRawID(int32_t inputID) const {
    // Takes the stick constants rather than leftStick and rightStick, so this direction does not
    // depend on initValues.
    return rawFromRows(kMFiRows, inputID, &id::MFiID::LEFT_ANALOG_STICK, &id::MFiID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> MFiMapping::getInputLabel(int32_t inputID) const {
    if (const char* label = labelFromRows(kMFiRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
