/*
 * An analog input whose values are the mouse's movement since the previous update, scaled to
 * units.
 */
#pragma once

#include "engine/input/actions/VzActionInputAnalog.h"

namespace vudizi::input::actions {

class VzActionInputAnalogMouseMotion : public VzActionInputAnalog {
public:
    double lastX = 0;
    double lastY = 0;
    int32_t pixelsPerUnit = 10;
    double deadZone = 0.1;
    bool invertX = false;
    bool invertY = false;

    void construct(VzInputState trigger, int32_t axis = VzActionAxis::EITHER, int32_t pixelsPerUnit = 10,
                   double deadZone = 0.1, bool invertY = false, bool invertX = false);
    void update() override;

protected:
    // Takes a position, not a motion. Each call replaces lastX and lastY, so a second call with
    // the same position reports no motion.
    void updateXYPosition(double x, double y);
};

} // namespace vudizi::input::actions
