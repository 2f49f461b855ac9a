/*
 * Moves a point along a straight line by adding the scaled way to the start; with a speed, the
 * duration comes from the length of the line.
 */
#include "engine/tweens/motion/LinearMotion.h"

#include <cmath>

namespace vudizi::tweens::motion {

LinearMotion& LinearMotion::setMotion(double fromX, double fromY, double toX, double toY,
                                      double durationOrSpeed, bool useDuration) {
    // Drops the length of an earlier line, which get_distance would otherwise return again for the
    // new one.
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // The way must be stored before this: (30, 40) is 50 long, and a speed of 100 then gives a
    // duration of 0.5.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration)
        finished = true;
    if (finished) postUpdate();
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

} // namespace vudizi::tweens::motion
