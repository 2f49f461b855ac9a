/*
 * Turns a pair of axis values into trigger results. updateValues feeds each axis to its own
 * VzInput as a press when nonzero and a release when zero, and check compares those states with
 * the trigger according to the chosen axis. On a match it hands x and y to the action.
 */
#include "engine/input/actions/VzActionInputAnalog.h"

#include "engine/input/actions/VzAction.h"

namespace vudizi::input::actions {

void VzActionInputAnalog::construct(VzInputDevice device_, int32_t inputID_, VzInputState trigger_,
                                    int32_t axis_, int32_t deviceID_) {
    VzActionInput::construct(VzInputType::ANALOG, device_, inputID_, trigger_, deviceID_);
    axis = axis_;
    x = 0;
    y = 0;
    xMoved = make<VzInput>(0);
    yMoved = make<VzInput>(1);
}

bool VzActionInputAnalog::checkAxis(bool isX, VzInputState state) const {
    // The requested state is the condition, and the axis's current state is what gets tested.
    return compareState(state, isX ? xMoved->current : yMoved->current);
}

bool VzActionInputAnalog::check(VzAction& action) {
    const VzInputState xs = xMoved->current;
    const VzInputState ys = yMoved->current;
    bool result = false;
    switch (axis) {
    case VzActionAxis::X: result = compareState(trigger, xs); break;
    case VzActionAxis::Y: result = compareState(trigger, ys); break;
    case VzActionAxis::BOTH: result = compareState(trigger, xs) && compareState(trigger, ys); break;
    case VzActionAxis::EITHER:
        switch (trigger) {
        case VzInputState::PRESSED: result = VzInput::isDown(xs) || VzInput::isDown(ys); break;
        case VzInputState::RELEASED: result = VzInput::isUp(xs) || VzInput::isUp(ys); break;
        case VzInputState::JUST_PRESSED:
            // Starts only if neither axis was already moving: x PRESSED with y JUST_PRESSED gives
            // false, while both JUST_PRESSED gives true.
            result = (xs == VzInputState::JUST_PRESSED || ys == VzInputState::JUST_PRESSED) &&
                     xs != VzInputState::PRESSED && ys != VzInputState::PRESSED;
            break;
        case VzInputState::JUST_RELEASED:
            // One axis stopping is not enough while the other still moves, so x JUST_RELEASED with
            // y PRESSED gives false.
            result = (xs == VzInputState::JUST_RELEASED || ys == VzInputState::JUST_RELEASED) &&
                     !VzInput::isDown(xs) && !VzInput::isDown(ys);
            break;
        }
        break;
    default: break;
    }
    if (result) {
        // Values already present are kept. The action polls from the back of its list, so when two
        // inputs fire together the one added last supplies the coordinates.
        if (!action._x) action._x = x;
        if (!action._y) action._y = y;
    }
    return result;
}

void VzActionInputAnalog::updateValues(double x_, double y_) {
    // NaN compares unequal to 0, so it counts as movement.
    if (x_ != 0)
        xMoved->press();
    else
        xMoved->release();
    if (y_ != 0)
        yMoved->press();
    else
        yMoved->release();
    x = x_;
    y = y_;
}

} // namespace vudizi::input::actions
