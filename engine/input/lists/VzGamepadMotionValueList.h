/*
 * Gives the tilt axes names. Both getters go through getAxis, which asks get_isSupported on each
 * call, so a change of the pad's mapping takes effect at the next read.
 */
#pragma once

#include "engine/input/VzGamepadInputID.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::input::lists {

// Tilt axes, read only on models that report them.
class VzGamepadMotionValueList : public RefCounted {
public:
    explicit VzGamepadMotionValueList(VzGamepad* gamepad) : gamepad(gamepad) {}

    // Plain pointer that takes no reference on the pad; null is allowed and reads as unsupported.
    VzGamepad* gamepad;

    [[nodiscard]] bool get_isSupported() const;
    [[nodiscard]] double getAxis(int32_t inputID) const;
    [[nodiscard]] double get_TILT_PITCH() const { return getAxis(VzGamepadInputID::TILT_PITCH); }
    [[nodiscard]] double get_TILT_ROLL() const { return getAxis(VzGamepadInputID::TILT_ROLL); }
};

} // namespace vudizi::input::lists
