/*
 * Treats one turning direction of the wheel as a button that update presses or releases and check
 * compares with the trigger.
 */
#include "engine/input/actions/VzActionInputDigitalMouseWheel.h"

#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"

namespace vudizi::input::actions {

void VzActionInputDigitalMouseWheel::construct(bool positive, VzInputState trigger_) {
    VzActionInputDigital::construct(VzInputDevice::MOUSE_WHEEL, 0, trigger_);
    input = make<VzInput>(0);
    sign = positive ? 1 : -1;
}

void VzActionInputDigitalMouseWheel::update() {
    const auto& mouse = VzG::mouse;
    const int64_t wheel = mouse ? mouse->wheel : 0;
    // Positive only when the wheel turns in this input's direction: with sign -1, a wheel of -3
    // gives 3 and presses, while 0 or 2 releases.
    if (wheel * sign > 0)
        input->press();
    else
        input->release();
}

bool VzActionInputDigitalMouseWheel::check(VzAction&) { return compareState(trigger, input->current); }

} // namespace vudizi::input::actions
