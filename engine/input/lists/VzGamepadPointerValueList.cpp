/*
 * Reads pointer axes from a pad, giving 0 when its mapping has no pointer support.
 */
#include "engine/input/lists/VzGamepadPointerValueList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input::lists {

bool VzGamepadPointerValueList::get_isSupported() const {
    return gamepad && gamepad->mapping && gamepad->mapping->supportsPointer;
}

double VzGamepadPointerValueList::getAxis(int32_t inputID) const {
    // 0 can also be a real reading, so a caller that must tell the two apart asks get_isSupported.
    return get_isSupported() ? gamepad->getAxis(inputID) : 0;
}

} // namespace vudizi::input::lists
