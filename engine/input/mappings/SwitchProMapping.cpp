/*
 * Maps engine inputs to Switch Pro raw ids and back, with labels from the same constant table.
 * Each lookup scans the rows in order and, for ids, falls back on the directions of the two
 * sticks. getID takes those sticks from the pointers set in initValues, while getRawID names the
 * constants itself.
 */
#include "engine/input/mappings/SwitchProMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/SwitchProID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// Both face button pairs are crossed: getRawID(A) gives SwitchProID::B and getID(SwitchProID::B)
// gives A, and X and Y swap likewise. The label follows the pad, so a prompt for A shows "b".
// CAPTURE has no standard counterpart and uses EXTRA_0.
constexpr MappingRow kSwitchProRows[] = {
    {VzGamepadInputID::A, id::SwitchProID::B, "b", false},
    {VzGamepadInputID::B, id::SwitchProID::A, "a", false},
    {VzGamepadInputID::X, id::SwitchProID::Y, "y", false},
    {VzGamepadInputID::Y, id::SwitchProID::X, "x", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::SwitchProID::L, "l", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::SwitchProID::R, "r", false},
    {VzGamepadInputID::BACK, id::SwitchProID::MINUS, "minus", false},
    {VzGamepadInputID::START, id::SwitchProID::PLUS, "plus", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::SwitchProID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::SwitchProID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::GUIDE, id::SwitchProID::HOME, "home", false},
    {VzGamepadInputID::DPAD_UP, id::SwitchProID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::SwitchProID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::SwitchProID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::SwitchProID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::SwitchProID::ZL, "zl", false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::SwitchProID::ZR, "zr", false},
    {VzGamepadInputID::EXTRA_0, id::SwitchProID::CAPTURE, "capture", false},
};

} // namespace

void SwitchProMapping::initValues() {
    leftStick = &id::SwitchProID::LEFT_ANALOG_STICK;
    rightStick = &id::SwitchProID::RIGHT_ANALOG_STICK;
    // Lets the motion value list read tilt from this pad; the pointer value list stays at 0.
    supportsMotion = true;
    supportsPointer = false;
}

int32_t SwitchProMapping::getID(int32_t rawID) const {
    return idFromRows(kSwitchProRows, rawID, leftStick, rightStick);
}

int32_t SwitchProMapping::getRawID(int32_t inputID) const {
    return rawFromRows(kSwitchProRows, inputID, &id::SwitchProID::LEFT_ANALOG_STICK,
                       &id::SwitchProID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> SwitchProMapping::getInputLabel(int32_t inputID) const {
    // Only a missing row leads to the base class, since every row here has a label.
    if (const char* label = labelFromRows(kSwitchProRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
