/*
 * Turns the input id into the pad's raw id before testing it; no pad gives false.
 */
#include "engine/input/lists/VzGamepadButtonList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input::lists {

bool VzGamepadButtonList::is(int32_t inputID) const {
    return gamepad && gamepad->checkStatusRaw(gamepad->getRawID(inputID), status);
}

} // namespace vudizi::input::lists
