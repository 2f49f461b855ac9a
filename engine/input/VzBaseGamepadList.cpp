/*
 * Answers questions about a pad's buttons in the list's own state by passing that state on to the
 * pad. Without a pad, check and get_ANY give false.
 */
#include "engine/input/VzBaseGamepadList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input {

bool VzBaseGamepadList::check(int32_t inputID) const {
    return gamepad && gamepad->checkStatus(inputID, status);
}

bool VzBaseGamepadList::checkRaw(int32_t rawID) const {
    return gamepad && gamepad->checkStatusRaw(rawID, status);
}

bool VzBaseGamepadList::get_ANY() const { return gamepad && gamepad->anyButton(status); }

// Holes in the button array are skipped, so they do not spoil the result.
bool VzBaseGamepadList::get_ALL() const {
    if (!gamepad || !gamepad->buttons) return true;
    for (const auto& button : *gamepad->buttons)
        if (button && !button->hasState(status)) return false;
    return true;
}

// Also true when there is no pad.
bool VzBaseGamepadList::get_NONE() const { return !get_ANY(); }

} // namespace vudizi::input
