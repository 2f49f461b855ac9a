/*
 * Declares a motion that is timed by duration alone, with no speed option; the points stored by
 * setMotion stay fixed while update derives x and y from them.
 */
#pragma once

#include "engine/tweens/motion/Motion.h"

namespace vudizi::tweens::motion {

// Along a cubic curve with two control points.
class CubicMotion : public Motion {
public:
    CubicMotion& setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;

protected:
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _aX = 0;
    double _aY = 0;
    double _bX = 0;
    double _bY = 0;
};

} // namespace vudizi::tweens::motion
