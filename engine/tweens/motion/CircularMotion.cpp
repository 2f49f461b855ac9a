/*
 * Turns the tween's scale into a point on a circle: setMotion fixes the start angle and one signed
 * full turn, and update adds the scaled turn to that angle.
 */
#include "engine/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

namespace vudizi::tweens::motion {

CircularMotion& CircularMotion::setMotion(double centerX, double centerY, double radius, double startAngle,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // The negative factor turns counter-clockwise degrees into screen radians: 90 gives -pi/2,
    // whose sine of -1 puts the start at the top of the circle.
    angle = _angleStart = startAngle * std::numbers::pi / -180;
    _angleFinish = clockwise ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    x = _centerX + std::cos(_angleStart) * _radius;
    y = _centerY + std::sin(_angleStart) * _radius;
    duration = useDuration ? durationOrSpeed : get_circumference() / durationOrSpeed;
    start();
    return *this;
}

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // Motion::update has already placed the object, but with the x and y of the previous call, so
    // the last position needs this second placing.
    if (finished) postUpdate();
}

double CircularMotion::get_circumference() const { return std::numbers::pi * 2 * _radius; }

} // namespace vudizi::tweens::motion
