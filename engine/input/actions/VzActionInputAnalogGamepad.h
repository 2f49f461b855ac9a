/*
 * An analog input for one gamepad control, polled in update; by default it follows whichever pad
 * is first active instead of a fixed id.
 */
#pragma once

#include "engine/input/actions/VzActionInputAnalog.h"

namespace vudizi::input::actions {

class VzActionInputAnalogGamepad : public VzActionInputAnalog {
public:
    void construct(int32_t inputID, VzInputState trigger, int32_t axis = VzActionAxis::EITHER,
                   int32_t gamepadID = VzInputDeviceID::FIRST_ACTIVE) {
        VzActionInputAnalog::construct(VzInputDevice::GAMEPAD, inputID, trigger, axis, gamepadID);
    }
    void update() override;
};

} // namespace vudizi::input::actions
