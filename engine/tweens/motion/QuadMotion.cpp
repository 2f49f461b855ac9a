#include "engine/tweens/motion/QuadMotion.h"

#include <cmath>

namespace vudizi::tweens::motion {

namespace {

// Composite Simpson over the speed |B'(t)|; for the curves the closed form cannot take.
double integratedLength(double ax, double ay, double bx, double by) {
    constexpr int intervals = 256;
    auto speed = [&](double t) { return std::hypot(2 * ax * t + bx, 2 * ay * t + by); };
    double sum = speed(0) + speed(1);
    for (int i = 1; i < intervals; ++i)
        sum += speed(static_cast<double>(i) / intervals) * (i % 2 == 1 ? 4 : 2);
    return sum / (3.0 * intervals);
}

} // namespace

double quadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double ax = x0 - 2 * x1 + x2;
    const double ay = y0 - 2 * y1 + y2;
    const double bx = 2 * x1 - 2 * x0;
    const double by = 2 * y1 - 2 * y0;
    const double ka = 4 * (ax * ax + ay * ay);
    const double kb = 4 * (ax * bx + ay * by);
    const double kc = bx * bx + by * by;
    // A curve without bend is a line walked at constant speed.
    if (ka == 0) return std::sqrt(kc);

    const double s = 2 * std::sqrt(ka + kb + kc);
    const double ra = std::sqrt(ka);
    const double ra3 = 2 * ka * ra;
    const double rc = 2 * std::sqrt(kc);
    const double q = kb / ra;
    const double length =
        (ra3 * s + ra * kb * (s - rc) + (4 * kc * ka - kb * kb) * std::log((2 * ra + q + s) / (q + rc))) /
        (4 * ra3);
    // The closed form breaks down where the speed along the curve reaches 0 (a control point on
    // the start point, or a curve that doubles back along its own line).
    if (std::isfinite(length)) return length;
    return integratedLength(ax, ay, bx, by);
}

QuadMotion& QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    const double t = scale;
    const double u = 1 - t;
    x = u * u * _fromX + 2 * u * t * _controlX + t * t * _toX;
    y = u * u * _fromY + 2 * u * t * _controlY + t * t * _toY;
    if (finished) postUpdate();
}

double QuadMotion::get_distance() const {
    if (_distance >= 0) return _distance;
    return quadCurveLength(x, y, _controlX, _controlY, _toX, _toY);
}

} // namespace vudizi::tweens::motion
