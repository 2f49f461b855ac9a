/*
 * Declares a motion that keeps its start and the way to go instead of the end point, and caches
 * the length of that way.
 */
#pragma once

#include "engine/tweens/motion/Motion.h"

namespace vudizi::tweens::motion {

// Along a straight line.
class LinearMotion : public Motion {
public:
    LinearMotion& setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    [[nodiscard]] double get_distance();

protected:
    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    // Negative means not measured yet; a measured length is 0 or more, so a line of length 0 is
    // cached too.
    double _distance = -1;
};

} // namespace vudizi::tweens::motion
