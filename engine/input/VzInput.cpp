#include "engine/input/VzInput.h"

namespace vudizi::input {

void VzInput::edgeEvent(bool down) noexcept {
    if (_queuedEdges == 0 && !(_pressUnread && !down)) {
        const bool wasDown = isDown(current);
        // A repeated press before any step has read the first keeps it just pressed.
        if (down && _pressUnread) return;
        down ? press() : release();
        _pressUnread = down && !wasDown;
        return;
    }
    // The state after every queued edge; an event that changes nothing of it is no edge.
    const bool pendingDown = (_queuedEdges % 2 == 1) != isDown(current);
    if (down == pendingDown) return;
    if (_queuedEdges == MAX_QUEUED_EDGES)
        --_queuedEdges; // the new edge undoes the last queued one: that tap is dropped whole
    else
        ++_queuedEdges;
}

void VzInput::update() {
    if (_pressUnread) {
        // This step reads the press; queued edges wait for the next.
        _pressUnread = false;
        last = current;
        return;
    }
    if (_queuedEdges > 0) {
        --_queuedEdges;
        if (isDown(current))
            current = VzInputState::JUST_RELEASED;
        else
            current = VzInputState::JUST_PRESSED;
        last = current;
        return;
    }
    if (last == VzInputState::JUST_RELEASED && current == VzInputState::JUST_RELEASED)
        current = VzInputState::RELEASED;
    else if (last == VzInputState::JUST_PRESSED && current == VzInputState::JUST_PRESSED)
        current = VzInputState::PRESSED;
    last = current;
}

bool VzInput::hasState(VzInputState state) const noexcept {
    switch (state) {
    case VzInputState::JUST_PRESSED: return current == VzInputState::JUST_PRESSED;
    case VzInputState::PRESSED: return isDown(current);
    case VzInputState::JUST_RELEASED: return current == VzInputState::JUST_RELEASED;
    case VzInputState::RELEASED: return isUp(current);
    }
    return false;
}

} // namespace vudizi::input
