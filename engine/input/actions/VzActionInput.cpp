/*
 * Stores the settings of a bound input and supplies the rule that matches a trigger against a
 * control's state.
 */
#include "engine/input/actions/VzActionInput.h"

#include "engine/input/VzInput.h"

namespace vudizi::input::actions {

void VzActionInput::construct(VzInputType type_, VzInputDevice device_, int32_t inputID_,
                              VzInputState trigger_, int32_t deviceID_) {
    type = type_;
    device = device_;
    inputID = inputID_;
    trigger = trigger_;
    deviceID = deviceID_;
    // An input still marked as destroyed would be erased by its action instead of polled.
    destroyed = false;
}

// The base input never fires; derived inputs override this.
bool VzActionInput::check(VzAction&) { return false; }

bool VzActionInput::compareState(VzInputState condition, VzInputState state) noexcept {
    switch (condition) {
    case VzInputState::PRESSED: return VzInput::isDown(state);
    case VzInputState::RELEASED: return VzInput::isUp(state);
    case VzInputState::JUST_PRESSED: return state == VzInputState::JUST_PRESSED;
    case VzInputState::JUST_RELEASED: return state == VzInputState::JUST_RELEASED;
    }
    // Reached only by a value cast from outside the enumerators.
    return false;
}

} // namespace vudizi::input::actions
