/*
 * Names the two pointer axes. get_X and get_Y pass their input id to getAxis, which checks support
 * afresh on each call and keeps nothing between reads.
 */
#pragma once

#include "engine/input/VzGamepadInputID.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::input::lists {

// Pointer axes, read only on models that report them.
class VzGamepadPointerValueList : public RefCounted {
public:
    // Stores the pointer without counting it, so the list does not keep the pad alive.
    explicit VzGamepadPointerValueList(VzGamepad* gamepad) : gamepad(gamepad) {}

    VzGamepad* gamepad;

    [[nodiscard]] bool get_isSupported() const;
    [[nodiscard]] double getAxis(int32_t inputID) const;
    [[nodiscard]] double get_X() const { return getAxis(VzGamepadInputID::POINTER_X); }
    [[nodiscard]] double get_Y() const { return getAxis(VzGamepadInputID::POINTER_Y); }
};

} // namespace vudizi::input::lists
