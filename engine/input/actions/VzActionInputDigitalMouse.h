/*
 * A digital input for one mouse button, whose id is kept as inputID and looked up when checked.
 */
#pragma once

#include "engine/input/actions/VzActionInputDigital.h"

namespace vudizi::input::actions {

class VzActionInputDigitalMouse : public VzActionInputDigital {
public:
    void construct(int32_t buttonID, VzInputState trigger) {
        VzActionInputDigital::construct(VzInputDevice::MOUSE, buttonID, trigger);
    }
    [[nodiscard]] bool check(VzAction& action) override;
};

} // namespace vudizi::input::actions
