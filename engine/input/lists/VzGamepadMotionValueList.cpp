/*
 * Reads tilt axes from a pad, giving 0 when motion is not supported.
 */
#include "engine/input/lists/VzGamepadMotionValueList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input::lists {

bool VzGamepadMotionValueList::get_isSupported() const {
    // Tests run left to right, so a null pad or mapping gives false before supportsMotion is
    // touched.
    return gamepad && gamepad->mapping && gamepad->mapping->supportsMotion;
}

double VzGamepadMotionValueList::getAxis(int32_t inputID) const {
    return get_isSupported() ? gamepad->getAxis(inputID) : 0;
}

} // namespace vudizi::input::lists
