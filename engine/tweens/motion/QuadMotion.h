#pragma once

#include "engine/tweens/motion/Motion.h"

namespace vudizi::tweens::motion {

// Along a quadratic curve.
class QuadMotion : public Motion {
public:
    QuadMotion& setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                          double toY, double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // The length from the current position through the control point to the end.
    [[nodiscard]] double get_distance() const;

protected:
    double _distance = -1;
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;
};

// The length of the quadratic curve from (x0, y0) through the control (x1, y1) to (x2, y2).
[[nodiscard]] double quadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2);

} // namespace vudizi::tweens::motion
