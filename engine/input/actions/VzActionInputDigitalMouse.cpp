/*
 * Looks the button up by id at each check; an id without a button never meets the trigger.
 */
#include "engine/input/actions/VzActionInputDigitalMouse.h"

#include "engine/input/VzMouseButton.h"

namespace vudizi::input::actions {

bool VzActionInputDigitalMouse::check(VzAction&) {
    const Ref<VzMouseButton> button = VzMouseButton::getByID(inputID);
    return button && compareState(trigger, button->current);
}

} // namespace vudizi::input::actions
