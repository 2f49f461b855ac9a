/*
 * Maps engine inputs to the raw ids of a left Joy-Con used as a whole pad, and back, with labels
 * from the same constant table. Having one stick, it passes null for the right one, and the
 * lookups then skip it.
 */
#include "engine/input/mappings/SwitchJoyconLeftMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/SwitchJoyconLeftID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// The direction buttons fill the face buttons: getRawID(A) gives DOWN, labelled "down", and
// getID(DOWN) gives A. The DPAD inputs therefore have no rows and give NONE. SL and SR are the
// shoulders, which leaves L to EXTRA_0.
constexpr MappingRow kSwitchJoyconLeftRows[] = {
    {VzGamepadInputID::A, id::SwitchJoyconLeftID::DOWN, "down", false},
    {VzGamepadInputID::B, id::SwitchJoyconLeftID::RIGHT, "right", false},
    {VzGamepadInputID::X, id::SwitchJoyconLeftID::LEFT, "left", false},
    {VzGamepadInputID::Y, id::SwitchJoyconLeftID::UP, "up", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::SwitchJoyconLeftID::SL, "sl", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::SwitchJoyconLeftID::SR, "sr", false},
    {VzGamepadInputID::START, id::SwitchJoyconLeftID::MINUS, "minus", false},
    {VzGamepadInputID::LEFT_STICK_CLICK, id::SwitchJoyconLeftID::LEFT_STICK_CLICK, "ls-click", false},
    {VzGamepadInputID::LEFT_TRIGGER, id::SwitchJoyconLeftID::ZL, "zl", false},
    {VzGamepadInputID::EXTRA_0, id::SwitchJoyconLeftID::L, "l", false},
};

} // namespace

void SwitchJoyconLeftMapping::initValues() {
    leftStick = &id::SwitchJoyconLeftID::LEFT_ANALOG_STICK;
    // Null tells getID that there is no right stick to compare with.
    rightStick = nullptr;
    supportsMotion = true;
    supportsPointer = false;
}

int32_t SwitchJoyconLeftMapping::getID(int32_t rawID) const {
    return idFromRows(kSwitchJoyconLeftRows, rawID, leftStick, rightStick);
}

int32_t SwitchJoyconLeftMapping::getRawID(int32_t inputID) const {
    return rawFromRows(kSwitchJoyconLeftRows, inputID, &id::SwitchJoyconLeftID::LEFT_ANALOG_STICK, nullptr);
}

std::optional<std::string> SwitchJoyconLeftMapping::getInputLabel(int32_t inputID) const {
    if (const char* label = labelFromRows(kSwitchJoyconLeftRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

} // namespace vudizi::input::mappings
