/*
 * Maps engine inputs to OUYA raw ids and back, and supplies their labels, from one constant table.
 * Inputs missing there are tried as stick directions, and whatever is still unmatched becomes
 * NONE. initValues supplies the stick pointers that getID compares against.
 */
#include "engine/input/mappings/OUYAMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/OUYAID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// Rows go by role, not by letter: getRawID(A) gives OUYAID::O, labelled "o", while OUYAID::A
// answers to B. BACK and START have no row, so getRawID gives NONE for them. The trigger rows are
// unstarred and so map in both directions.
constexpr MappingRow kOUYARows[] = {
    {VzGamepadInputID::A, id::OUYAID::O, "o", false},
    {VzGamepadInputID::B, id::OUYAID::A, "a", false},
    {VzGamepadInputID::X, id::OUYAID::U, "u", false},
    {VzGamepadInputID::Y, id::OUYAID::Y, "y", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::OUYAID::LB, "lb", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::OUYAID::RB, "rb", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::OUYAID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::OUYAID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::GUIDE, id::OUYAID::HOME, "home", false},
    {VzGamepadInputID::DPAD_UP, id::OUYAID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::OUYAID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::OUYAID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::OUYAID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::OUYAID::LEFT_TRIGGER, "lt", false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::OUYAID::RIGHT_TRIGGER, "rt", false},
};

} // namespace

void OUYAMapping::initValues() {
    leftStick = &id::OUYAID::LEFT_ANALOG_STICK;
    rightStick = &id::OUYAID::RIGHT_ANALOG_STICK;
    supportsMotion = false;
    supportsPointer = false;
}

int32_t OUYAMapping::getID(int32_t rawID) const {
    return idFromRows(kOUYARows, rawID, leftStick, rightStick);
}

int32_t OUYAMapping::getRawID(int32_t inputID) const {
    // Reads the stick constants directly, so replacing leftStick or rightStick would change getID
    // but not this lookup.
    return rawFromRows(kOUYARows, inputID, &id::OUYAID::LEFT_ANALOG_STICK, &id::OUYAID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> OUYAMapping::getInputLabel(int32_t inputID) const {
    // Labels are static text in the table; the caller gets its own string copy.
    if (const char* label = labelFromRows(kOUYARows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
