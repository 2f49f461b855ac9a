/*
 * Maps engine inputs to the raw ids of a right Joy-Con used as a whole pad, and back, with labels
 * from the same constant table. Its only stick is reported as the left one, so code written for a
 * left stick works with this half too.
 */
#include "engine/input/mappings/SwitchJoyconRightMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/SwitchJoyconRightID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// B and X are crossed while A and Y keep their letters: getRawID(B) gives SwitchJoyconRightID::X,
// labelled "x". ZR is the right trigger, and neither a left trigger nor a d-pad has a row. R goes
// to EXTRA_0 because SR is already the right shoulder.
constexpr MappingRow kSwitchJoyconRightRows[] = {
    {VzGamepadInputID::A, id::SwitchJoyconRightID::A, "a", false},
    {VzGamepadInputID::B, id::SwitchJoyconRightID::X, "x", false},
    {VzGamepadInputID::X, id::SwitchJoyconRightID::B, "b", false},
    {VzGamepadInputID::Y, id::SwitchJoyconRightID::Y, "y", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::SwitchJoyconRightID::SL, "sl", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::SwitchJoyconRightID::SR, "sr", false},
    {VzGamepadInputID::START, id::SwitchJoyconRightID::PLUS, "plus", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::SwitchJoyconRightID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::GUIDE, id::SwitchJoyconRightID::HOME, "home", false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::SwitchJoyconRightID::ZR, "zr", false},
    {VzGamepadInputID::EXTRA_0, id::SwitchJoyconRightID::R, "r", false},
};

} // namespace

void SwitchJoyconRightMapping::initValues() {
    leftStick = &id::SwitchJoyconRightID::LEFT_ANALOG_STICK;
    rightStick = nullptr;
    supportsMotion = true;
    supportsPointer = false;
}

int32_t SwitchJoyconRightMapping::getID(int32_t rawID) const {
    return idFromRows(kSwitchJoyconRightRows, rawID, leftStick, rightStick);
}

int32_t SwitchJoyconRightMapping::getRawID(int32_t inputID) const {
    // The null right stick makes RIGHT_STICK_DIGITAL inputs give NONE.
    return rawFromRows(kSwitchJoyconRightRows, inputID, &id::SwitchJoyconRightID::LEFT_ANALOG_STICK, nullptr);
}

std::optional<std::string> SwitchJoyconRightMapping::getInputLabel(int32_t inputID) const {
    if (const char* label = labelFromRows(kSwitchJoyconRightRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
