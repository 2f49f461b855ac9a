#pragma once

#include "engine/input/actions/VzActionInputAnalog.h"

namespace vudizi::input::actions {

// The mouse position itself; an axis "moves" in the tick its value changes.
class VzActionInputAnalogMousePosition : public VzActionInputAnalog {
public:
    void construct(VzInputState trigger, int32_t axis = VzActionAxis::EITHER) {
        VzActionInputAnalog::construct(VzInputDevice::MOUSE, -1, trigger, axis);
    }
    void update() override;
    void updateValues(double x, double y) override;
};

} // namespace vudizi::input::actions
