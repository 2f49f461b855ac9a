#pragma once

#include "engine/input/actions/VzActionInputAnalog.h"

namespace vudizi::input::actions {

// No controller service is connected, so its values stay 0.
class VzActionInputAnalogSteam : public VzActionInputAnalog {
public:
    void construct(int32_t actionHandle, VzInputState trigger, int32_t axis = VzActionAxis::EITHER,
                   int32_t deviceHandle = VzInputDeviceID::ALL) {
        VzActionInputAnalog::construct(VzInputDevice::STEAM_CONTROLLER, actionHandle, trigger, axis,
                                       deviceHandle);
    }
};

} // namespace vudizi::input::actions
