/*
 * Common base for on/off inputs: it fixes the type to DIGITAL and passes device, id and trigger on
 * from the derived class.
 */
#pragma once

#include "engine/input/actions/VzActionInput.h"

namespace vudizi::input::actions {

class VzActionInputDigital : public VzActionInput {
public:
    void construct(VzInputDevice device, int32_t inputID, VzInputState trigger,
                   int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE) {
        VzActionInput::construct(VzInputType::DIGITAL, device, inputID, trigger, deviceID);
    }
};

} // namespace vudizi::input::actions
