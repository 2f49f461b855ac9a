#pragma once

#include "engine/input/VzInput.h"
#include "engine/input/actions/VzActionAxis.h"
#include "engine/input/actions/VzActionInput.h"

namespace vudizi::input::actions {

// An input with a value on two axes; the motion of each axis runs through its own state
// machine, so triggers read as "started moving", "moving", "stopped", "at rest".
class VzActionInputAnalog : public VzActionInput {
public:
    int32_t axis = VzActionAxis::EITHER;
    double x = 0;
    double y = 0;
    Ref<VzInput> xMoved;
    Ref<VzInput> yMoved;

    void construct(VzInputDevice device, int32_t inputID, VzInputState trigger,
                   int32_t axis = VzActionAxis::EITHER, int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE);

    [[nodiscard]] bool check(VzAction& action) override;
    virtual void updateValues(double x, double y);

    [[nodiscard]] bool checkAxis(bool isX, VzInputState state) const;
};

} // namespace vudizi::input::actions
