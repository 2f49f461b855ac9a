/*
 * Turns mouse positions into motion: the difference from the last position is flipped where asked,
 * scaled by pixelsPerUnit, cut by the dead zone and passed to updateValues.
 */
#include "engine/input/actions/VzActionInputAnalogMouseMotion.h"

#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"

#include <cmath>

namespace vudizi::input::actions {

void VzActionInputAnalogMouseMotion::construct(VzInputState trigger_, int32_t axis_, int32_t pixelsPerUnit_,
                                               double deadZone_, bool invertY_, bool invertX_) {
    VzActionInputAnalog::construct(VzInputDevice::MOUSE, -1, trigger_, axis_);
    // This divides the motion later, so 0 or a negative value becomes 1.
    pixelsPerUnit = pixelsPerUnit_ < 1 ? 1 : pixelsPerUnit_;
    deadZone = deadZone_;
    invertX = invertX_;
    invertY = invertY_;
}

void VzActionInputAnalogMouseMotion::update() {
    const auto& mouse = VzG::mouse;
    if (!mouse) return;
    updateXYPosition(mouse->x, mouse->y);
}

void VzActionInputAnalogMouseMotion::updateXYPosition(double x_, double y_) {
    double dx = x_ - lastX;
    double dy = y_ - lastY;
    lastX = x_;
    lastY = y_;
    if (invertX) dx = -dx;
    if (invertY) dy = -dy;
    dx /= pixelsPerUnit;
    dy /= pixelsPerUnit;
    // The dead zone applies after scaling. With 10 pixels per unit and 0.1, a move of 1 pixel
    // gives 0.1 and passes, because only smaller values are dropped.
    if (std::abs(dx) < deadZone) dx = 0;
    if (std::abs(dy) < deadZone) dy = 0;
    updateValues(dx, dy);
}

} // namespace vudizi::input::actions
