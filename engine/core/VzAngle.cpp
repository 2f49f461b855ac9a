#include "engine/core/VzAngle.h"

namespace vudizi::math {

double VzAngle::wrapAngle(double angle) {
    // Far-out angles are first folded with a remainder, so that a wild value cannot make the
    // turn-by-turn loop run for ages; an infinite angle has no direction and becomes NaN.
    if (!std::isfinite(angle)) return std::isnan(angle) ? angle : NAN;
    if (std::abs(angle) > 360 * 64) angle = std::fmod(angle, 360);
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}

double VzAngle::angleFromFacing(int32_t facingBitmask, bool asDegrees) {
    constexpr int32_t LEFT = 0x0001, RIGHT = 0x0010, UP = 0x0100, DOWN = 0x1000;
    double degrees = 0;
    switch (facingBitmask) {
    case LEFT: degrees = 180; break;
    case RIGHT: degrees = 0; break;
    case UP: degrees = -90; break;
    case UP | LEFT: degrees = -135; break;
    case UP | RIGHT: degrees = -45; break;
    case DOWN: degrees = 90; break;
    case DOWN | LEFT: degrees = 135; break;
    case DOWN | RIGHT: degrees = 45; break;
    default: break;
    }
    return asDegrees ? degrees : asRadians(degrees);
}

Ref<VzPoint> VzAngle::getCartesianCoords(double radius, double angle, Ref<VzPoint> point) {
    if (!point) point = VzPoint::get();
    point->set_x(radius * std::cos(angle * std::numbers::pi / 180));
    point->set_y(radius * std::sin(angle * std::numbers::pi / 180));
    return point;
}

Ref<VzPoint> VzAngle::getPolarCoords(double x, double y, Ref<VzPoint> point) {
    if (!point) point = VzPoint::get();
    point->set_x(std::sqrt(x * x + y * y));
    point->set_y(std::atan2(y, x) * get_TO_DEG());
    return point;
}

} // namespace vudizi::math
