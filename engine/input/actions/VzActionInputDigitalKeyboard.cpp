/*
 * Asks the keyboard for the key's state at the moment of the check, so nothing is stored here.
 * Without a keyboard no trigger is met.
 */
#include "engine/input/actions/VzActionInputDigitalKeyboard.h"

#include "engine/core/VzG.h"
#include "engine/input/VzKeyboard.h"

namespace vudizi::input::actions {

bool VzActionInputDigitalKeyboard::check(VzAction&) {
    const auto& keys = VzG::keys;
    if (!keys) return false;
    switch (trigger) {
    // The steady triggers accept the just-changed state as well, so they hold from the first frame
    // of the change; the two JUST triggers match their own state alone.
    case VzInputState::PRESSED:
        return keys->checkStatus(inputID, VzInputState::PRESSED) ||
               keys->checkStatus(inputID, VzInputState::JUST_PRESSED);
    case VzInputState::RELEASED:
        return keys->checkStatus(inputID, VzInputState::RELEASED) ||
               keys->checkStatus(inputID, VzInputState::JUST_RELEASED);
    case VzInputState::JUST_PRESSED: return keys->checkStatus(inputID, VzInputState::JUST_PRESSED);
    case VzInputState::JUST_RELEASED: return keys->checkStatus(inputID, VzInputState::JUST_RELEASED);
    }
    return false;
}

} // namespace vudizi::input::actions
