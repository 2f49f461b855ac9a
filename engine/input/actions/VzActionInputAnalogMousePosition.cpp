#include "engine/input/actions/VzActionInputAnalogMousePosition.h"

#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"

namespace vudizi::input::actions {

void VzActionInputAnalogMousePosition::update() {
    const auto& mouse = VzG::mouse;
    if (!mouse) return;
    updateValues(mouse->x, mouse->y);
}

void VzActionInputAnalogMousePosition::updateValues(double x_, double y_) {
    // NaN never equals the stored value, so it counts as a change.
    if (x_ != x)
        xMoved->press();
    else
        xMoved->release();
    if (y_ != y)
        yMoved->press();
    else
        yMoved->release();
    x = x_;
    y = y_;
}

} // namespace vudizi::input::actions
