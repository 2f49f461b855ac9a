/*
 * Forwards value reads to the pad, with 0 standing in when there is none.
 */
#include "engine/input/lists/VzGamepadAnalogValueList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input::lists {

double VzGamepadAnalogValueList::getAxis(int32_t inputID) const {
    return gamepad ? gamepad->getAxis(inputID) : 0;
}

double VzGamepadAnalogValueList::getXAxis(int32_t stickID) const {
    // The mapping is needed to turn the stick id into axes; without one the stick reads as
    // centred. getAxis has no such check.
    if (!gamepad || !gamepad->mapping) return 0;
    return gamepad->getAnalogXAxisValue(gamepad->mapping->getAnalogStick(stickID));
}

double VzGamepadAnalogValueList::getYAxis(int32_t stickID) const {
    if (!gamepad || !gamepad->mapping) return 0;
    return gamepad->getAnalogYAxisValue(gamepad->mapping->getAnalogStick(stickID));
}

} // namespace vudizi::input::lists
