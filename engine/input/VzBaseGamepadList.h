#pragma once

#include "kit/Ref.h"
#include "engine/input/VzInputState.h"

namespace vudizi::input {

class VzGamepad;

// Reads a pad's buttons in one state; holds no state of its own.
class VzBaseGamepadList : public RefCounted {
public:
    VzInputState status = VzInputState::RELEASED;
    // Not owning: the pad owns its lists.
    VzGamepad* gamepad = nullptr;

    VzBaseGamepadList() = default;
    VzBaseGamepadList(VzInputState status, VzGamepad* gamepad) : status(status), gamepad(gamepad) {}

    [[nodiscard]] bool get_ANY() const;
};

} // namespace vudizi::input
