/*
 * Passes mouse motion to the base class while the button is down, and feeds it zeros when the
 * button is up or not found.
 */
#include "engine/input/actions/VzActionInputAnalogClickAndDragMouseMotion.h"

#include "engine/input/VzMouseButton.h"

namespace vudizi::input::actions {

void VzActionInputAnalogClickAndDragMouseMotion::updateValues(double x_, double y_) {
    const Ref<VzMouseButton> held = VzMouseButton::getByID(button);
    if (held && VzInput::isDown(held->current))
        VzActionInputAnalogMouseMotion::updateValues(x_, y_);
    else
        VzActionInputAnalogMouseMotion::updateValues(0, 0);
}

} // namespace vudizi::input::actions
