/*
 * Maps XInput pads through a single row table that serves ids in both directions as well as
 * labels. The attachment plays no part, so the sticks are fixed in initValues and set_attachment
 * is not overridden.
 */
#include "engine/input/mappings/XInputMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/XInputID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// Rows carry their own labels here, and getInputLabel reads them before the generic ones. GUIDE
// has no row.
constexpr MappingRow kXInputRows[] = {
    {VzGamepadInputID::A, id::XInputID::A, "a", false},
    {VzGamepadInputID::B, id::XInputID::B, "b", false},
    {VzGamepadInputID::X, id::XInputID::X, "x", false},
    {VzGamepadInputID::Y, id::XInputID::Y, "y", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::XInputID::LB, "lb", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::XInputID::RB, "rb", false},
    {VzGamepadInputID::BACK, id::XInputID::BACK, "back", false},
    {VzGamepadInputID::START, id::XInputID::START, "start", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::XInputID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::XInputID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::DPAD_UP, id::XInputID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::XInputID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::XInputID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::XInputID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::XInputID::LEFT_TRIGGER, "lt", false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::XInputID::RIGHT_TRIGGER, "rt", false},
};

} // namespace

// Runs last in construct, after the sticks have been reset to null, so these assignments stand.
void XInputMapping::initValues() {
    leftStick = &id::XInputID::LEFT_ANALOG_STICK;
    rightStick = &id::XInputID::RIGHT_ANALOG_STICK;
    supportsMotion = false;
    supportsPointer = false;
}

int32_t XInputMapping::getID(int32_t rawID) const {
    // Reads the members and so needs initValues to have run, while getRawID names the same two
    // sticks directly.
    return idFromRows(kXInputRows, rawID, leftStick, rightStick);
}

int32_t XInputMapping::getRawID(int32_t inputID) const {
    return rawFromRows(kXInputRows, inputID, &id::XInputID::LEFT_ANALOG_STICK,
                       &id::XInputID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> XInputMapping::getInputLabel(int32_t inputID) const {
    // A null label means no wording in the table; the base then gives a generic one, such as "ls"
    // for the left stick, if getRawID knows the input.
    if (const char* label = labelFromRows(kXInputRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
