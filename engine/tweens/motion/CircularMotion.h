#pragma once

#include "engine/tweens/motion/Motion.h"

namespace vudizi::tweens::motion {

// Once around a circle. The start angle counts counter-clockwise on screen from the positive x
// axis; a clockwise motion moves clockwise on screen (y grows downwards).
class CircularMotion : public Motion {
public:
    // Radians.
    double angle = 0;

    CircularMotion& setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    [[nodiscard]] double get_circumference() const;

protected:
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    double _angleFinish = 0;
};

} // namespace vudizi::tweens::motion
