/*
 * Reads a pad's analog controls as numbers. Stick getters go through the mapping to find their
 * axes, while trigger and pointer getters hand their input id straight to the pad.
 */
#pragma once

#include "engine/input/VzGamepadInputID.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::input::lists {

// Stick and trigger values, the dead zone applied by the pad.
class VzGamepadAnalogValueList : public RefCounted {
public:
    explicit VzGamepadAnalogValueList(VzGamepad* gamepad) : gamepad(gamepad) {}

    // Not owned, so the pad must outlive the list; null makes each read return 0.
    VzGamepad* gamepad;

    [[nodiscard]] double getAxis(int32_t inputID) const;
    // Takes a stick's input id, not an axis number. A result of 0 can mean a stick at rest, no pad
    // or no mapping, so it does not prove that a pad is present.
    [[nodiscard]] double getXAxis(int32_t stickID) const;
    [[nodiscard]] double getYAxis(int32_t stickID) const;

    [[nodiscard]] double get_LEFT_STICK_X() const { return getXAxis(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] double get_LEFT_STICK_Y() const { return getYAxis(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] double get_RIGHT_STICK_X() const { return getXAxis(VzGamepadInputID::RIGHT_ANALOG_STICK); }
    [[nodiscard]] double get_RIGHT_STICK_Y() const { return getYAxis(VzGamepadInputID::RIGHT_ANALOG_STICK); }
    // A trigger is one axis, so it needs no stick lookup.
    [[nodiscard]] double get_LEFT_TRIGGER() const { return getAxis(VzGamepadInputID::LEFT_TRIGGER); }
    [[nodiscard]] double get_RIGHT_TRIGGER() const { return getAxis(VzGamepadInputID::RIGHT_TRIGGER); }
    [[nodiscard]] double get_POINTER_X() const { return getAxis(VzGamepadInputID::POINTER_X); }
    [[nodiscard]] double get_POINTER_Y() const { return getAxis(VzGamepadInputID::POINTER_Y); }
};

} // namespace vudizi::input::lists
