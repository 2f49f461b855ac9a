#pragma once

#include "engine/input/IVzInput.h"
#include "engine/input/VzInputState.h"
#include "kit/Ref.h"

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
    // A device's own event, between two steps. Like press and release, except that a press no
    // step has read yet is not overwritten: a key tapped inside one step (down and up before the
    // next update) reads as just pressed in the next step and just released in the one after,
    // and a burst of taps plays out one edge per step. A release then a press inside one step
    // stays a fresh press, as with press and release.
    void pressEvent() noexcept { edgeEvent(true); }
    void releaseEvent() noexcept { edgeEvent(false); }
    virtual void update();
    void reset() noexcept {
        current = last = VzInputState::RELEASED;
        _pressUnread = false;
        _queuedEdges = 0;
    }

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

    // The most edges held for later steps: a key's worth of taps, not a flood's.
    static constexpr int32_t MAX_QUEUED_EDGES = 32;

private:
    void edgeEvent(bool down) noexcept;

    // A press made by an event that no update has passed yet.
    bool _pressUnread = false;
    // Edges waiting for later steps; they alternate, the first of them a release when the
    // pending state is down. Always 0 for inputs driven only by press and release.
    int32_t _queuedEdges = 0;
};

} // namespace vudizi::input
