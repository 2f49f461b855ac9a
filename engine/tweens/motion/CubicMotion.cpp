/*
 * Moves a point along a cubic curve: setMotion stores the four points and starts the tween, and
 * update evaluates the curve at the tween's scale.
 */
#include "engine/tweens/motion/CubicMotion.h"

namespace vudizi::tweens::motion {

CubicMotion& CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                    double toX, double toY, double tweenDuration) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = tweenDuration;
    start();
    return *this;
}

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    const double t = scale;
    // The curve multiplied out into powers of t. With x values 0, 0, 100, 100 and t = 0.5 this is
    // -25 + 75 + 0 + 0 = 50; t = 1 gives _toX.
    x = t * t * t * (_toX + 3 * (_aX - _bX) - _fromX) + 3 * t * t * (_fromX - 2 * _aX + _bX) +
        3 * t * (_aX - _fromX) + _fromX;
    y = t * t * t * (_toY + 3 * (_aY - _bY) - _fromY) + 3 * t * t * (_fromY - 2 * _aY + _bY) +
        3 * t * (_aY - _fromY) + _fromY;
    if (finished) postUpdate();
}

} // namespace vudizi::tweens::motion
