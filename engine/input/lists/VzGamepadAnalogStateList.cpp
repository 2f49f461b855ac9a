/*
 * Resolves a stick through the pad's mapping, then tests its axes by raw id as if they were
 * buttons.
 */
#include "engine/input/lists/VzGamepadAnalogStateList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input::lists {

bool VzGamepadAnalogStateList::checkRaw(int32_t rawID, VzInputState state) const {
    return gamepad && gamepad->checkStatusRaw(rawID, state);
}

bool VzGamepadAnalogStateList::checkX(int32_t stickID) const {
    // No pad, no mapping or a stick the mapping does not have all end as false.
    const auto* stick = gamepad && gamepad->mapping ? gamepad->mapping->getAnalogStick(stickID) : nullptr;
    return stick && gamepad->checkStatusRaw(stick->x, status);
}

bool VzGamepadAnalogStateList::checkY(int32_t stickID) const {
    const auto* stick = gamepad && gamepad->mapping ? gamepad->mapping->getAnalogStick(stickID) : nullptr;
    return stick && gamepad->checkStatusRaw(stick->y, status);
}

// Judges the stick as a whole: one axis must be in status and the other either in it too or at
// rest. With JUST_PRESSED, X leaving the dead zone while Y is already held out gives false, as the
// stick had moved before.
bool VzGamepadAnalogStateList::checkXY(int32_t stickID) const {
    const auto* stick = gamepad && gamepad->mapping ? gamepad->mapping->getAnalogStick(stickID) : nullptr;
    if (!stick) return false;
    const bool xIn = gamepad->checkStatusRaw(stick->x, status);
    const bool yIn = gamepad->checkStatusRaw(stick->y, status);
    if (xIn && yIn) return true;
    if (xIn && gamepad->checkStatusRaw(stick->y, VzInputState::RELEASED)) return true;
    return yIn && gamepad->checkStatusRaw(stick->x, VzInputState::RELEASED);
}

} // namespace vudizi::input::lists
