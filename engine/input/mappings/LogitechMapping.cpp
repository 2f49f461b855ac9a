/*
 * Translates between engine input ids and the raw ids of a Logitech pad, and labels its inputs.
 * One constant table serves getID, getRawID and getInputLabel. Stick directions have no rows: they
 * come from the analog stick constants, which getID reaches through the pointers set by
 * initValues, so it relies on initValues having run.
 */
#include "engine/input/mappings/LogitechMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/LogitechID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// Lookups stop at the first match, so a second row for the same input would be ignored. Face
// buttons go by number: getRawID(A) gives TWO, labelled "2", and getID(TWO) gives A. The triggers
// are the unstarred SEVEN and EIGHT, so they read back as well.
constexpr MappingRow kLogitechRows[] = {
    {VzGamepadInputID::A, id::LogitechID::TWO, "2", false},
    {VzGamepadInputID::B, id::LogitechID::THREE, "3", false},
    {VzGamepadInputID::X, id::LogitechID::ONE, "1", false},
    {VzGamepadInputID::Y, id::LogitechID::FOUR, "4", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::LogitechID::FIVE, "5", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::LogitechID::SIX, "6", false},
    {VzGamepadInputID::BACK, id::LogitechID::NINE, "9", false},
    {VzGamepadInputID::START, id::LogitechID::TEN, "10", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::LogitechID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::RIGHT_STICK_CLICK, id::LogitechID::RIGHT_STICK_CLICK, "rs-click", false},
    {VzGamepadInputID::GUIDE, id::LogitechID::LOGITECH, "logitech", false},
    {VzGamepadInputID::DPAD_UP, id::LogitechID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::LogitechID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::LogitechID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::LogitechID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::LogitechID::SEVEN, "7", false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::LogitechID::EIGHT, "8", false},
};

} // namespace

void LogitechMapping::initValues() {
    leftStick = &id::LogitechID::LEFT_ANALOG_STICK;
    rightStick = &id::LogitechID::RIGHT_ANALOG_STICK;
    supportsMotion = false;
    supportsPointer = false;
}

int32_t LogitechMapping::getID(int32_t rawID) const {
    return idFromRows(kLogitechRows, rawID, leftStick, rightStick);
}

int32_t LogitechMapping::getRawID(int32_t inputID) const {
    return rawFromRows(kLogitechRows, inputID, &id::LogitechID::LEFT_ANALOG_STICK,
                       &id::LogitechID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> LogitechMapping::getInputLabel(int32_t inputID) const {
    // Null means the table has no row for the input, as with stick directions; the base class then
    // decides the label.
    if (const char* label = labelFromRows(kLogitechRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
