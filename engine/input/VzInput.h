#pragma once

#include "kit/Ref.h"
#include "engine/input/IVzInput.h"
#include "engine/input/VzInputState.h"

#include <cstdint>

namespace vudizi::input {

// The state machine of one key, button or finger. Events call press/release at any time
// between steps; the owner calls update once at the start of each step, so a press reads as
// just pressed in exactly one step.
class VzInput : public RefCounted, public IVzInput {
public:
    VzInput() = default;
    explicit VzInput(int32_t id) : ID(id) {}

    int32_t ID = 0;
    VzInputState current = VzInputState::RELEASED;
    VzInputState last = VzInputState::RELEASED;

    void press() noexcept {
        last = current;
        current = isDown(current) ? VzInputState::PRESSED : VzInputState::JUST_PRESSED;
    }
    void release() noexcept {
        last = current;
        current = isDown(current) ? VzInputState::JUST_RELEASED : VzInputState::RELEASED;
    }
    virtual void update();
    void reset() noexcept { current = last = VzInputState::RELEASED; }

    [[nodiscard]] bool hasState(VzInputState state) const noexcept;

    [[nodiscard]] bool get_justReleased() const override { return current == VzInputState::JUST_RELEASED; }
    [[nodiscard]] bool get_released() const override { return isUp(current); }
    [[nodiscard]] bool get_pressed() const override { return isDown(current); }
    [[nodiscard]] bool get_justPressed() const override { return current == VzInputState::JUST_PRESSED; }

    [[nodiscard]] static constexpr bool isDown(VzInputState s) noexcept {
        return s == VzInputState::PRESSED || s == VzInputState::JUST_PRESSED;
    }
    [[nodiscard]] static constexpr bool isUp(VzInputState s) noexcept {
        return s == VzInputState::RELEASED || s == VzInputState::JUST_RELEASED;
    }
};

} // namespace vudizi::input
