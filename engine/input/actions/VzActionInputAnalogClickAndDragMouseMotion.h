#pragma once

#include "engine/input/actions/VzActionInputAnalogMouseMotion.h"

namespace vudizi::input::actions {

// Mouse motion that counts only while its button is held; the position is tracked all along,
// so the first dragged frame reports that frame's motion alone.
class VzActionInputAnalogClickAndDragMouseMotion : public VzActionInputAnalogMouseMotion {
public:
    int32_t button = -1;

    void construct(int32_t buttonID, VzInputState trigger, int32_t axis = VzActionAxis::EITHER,
                   int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                   bool invertX = false) {
        VzActionInputAnalogMouseMotion::construct(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX);
        button = buttonID;
    }
    void updateValues(double x, double y) override;
};

} // namespace vudizi::input::actions
