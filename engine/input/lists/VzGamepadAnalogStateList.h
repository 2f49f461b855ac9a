/*
 * Answers whether a stick, or one of its axes, is in the state the list was built for. The getters
 * fix the stick id, and the check methods look up its axes through the pad at each call.
 */
#pragma once

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzInputState.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::input::lists {

// Whether a stick's axes entered the list's state: an axis is a button, pressed while outside
// the dead zone.
class VzGamepadAnalogStateList : public RefCounted {
public:
    VzGamepadAnalogStateList(VzInputState status, VzGamepad* gamepad) : status(status), gamepad(gamepad) {}

    VzInputState status;
    // Not owned; with null here each check returns false.
    VzGamepad* gamepad;

    // Tests the state passed in, not the list's own status, and takes a raw id without going
    // through the mapping.
    [[nodiscard]] bool checkRaw(int32_t rawID, VzInputState state) const;
    [[nodiscard]] bool checkX(int32_t stickID) const;
    [[nodiscard]] bool checkY(int32_t stickID) const;
    // Not simply X or Y: an axis in the list's state counts only if the other does not contradict
    // it.
    [[nodiscard]] bool checkXY(int32_t stickID) const;

    [[nodiscard]] bool get_LEFT_STICK() const { return checkXY(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] bool get_LEFT_STICK_X() const { return checkX(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] bool get_LEFT_STICK_Y() const { return checkY(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] bool get_RIGHT_STICK() const { return checkXY(VzGamepadInputID::RIGHT_ANALOG_STICK); }
    [[nodiscard]] bool get_RIGHT_STICK_X() const { return checkX(VzGamepadInputID::RIGHT_ANALOG_STICK); }
    [[nodiscard]] bool get_RIGHT_STICK_Y() const { return checkY(VzGamepadInputID::RIGHT_ANALOG_STICK); }
};

} // namespace vudizi::input::lists
