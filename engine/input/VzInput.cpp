#include "engine/input/VzInput.h"

namespace vudizi::input {

void VzInput::update() {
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
