#pragma once

#include "engine/input/VzInputState.h"
#include "kit/Ref.h"

#include <cstdint>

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

    [[nodiscard]] bool check(int32_t inputID) const;
    [[nodiscard]] bool checkRaw(int32_t rawID) const;
    [[nodiscard]] bool get_ANY() const;
    // True while the pad has no button yet.
    [[nodiscard]] bool get_ALL() const;
    [[nodiscard]] bool get_NONE() const;
};

} // namespace vudizi::input
