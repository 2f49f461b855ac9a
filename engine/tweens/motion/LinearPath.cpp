/*
 * Moves a point along a chain of straight segments, so that equal steps of the tween's scale cover
 * equal lengths. addPoint keeps the running length at each point, updatePath turns these into
 * shares from 0 to 1, and update looks for the segment whose shares enclose the scale. Points have
 * to be added before setMotion, which computes the shares and the duration and then starts the
 * tween.
 */
#include "engine/tweens/motion/LinearPath.h"

#include "kit/Error.h"

#include <algorithm>
#include <cmath>

namespace vudizi::tweens::motion {

using math::VzPoint;

LinearPath& LinearPath::addPoint(double px, double py) {
    if (_last) {
        const double dx = px - _last->x;
        const double dy = py - _last->y;
        distance += std::sqrt(dx * dx + dy * dy);
        const std::size_t index = points.size();
        // The first point keeps the 0 that _pointD starts with. Points (0,0), (30,40) and (30,140)
        // give the running lengths 0, 50 and 150.
        if (_pointD.size() <= index) _pointD.resize(index + 1, 0);
        _pointD[index] = distance;
    }
    _last = VzPoint::get(px, py);
    points.push_back(_last);
    return *this;
}

Ref<VzPoint> LinearPath::getPoint(int32_t index) const {
    if (points.empty()) throw Error("No points have been added to the path yet.");
    const auto n = static_cast<int64_t>(points.size());
    // An index past the end wraps round: 4 in a path of 3 points gives point 1. A negative
    // remainder gives null.
    const int64_t i = static_cast<int64_t>(index) % n;
    return i < 0 ? nullptr : points[static_cast<std::size_t>(i)];
}

LinearPath& LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = distance / durationOrSpeed;
    } else {
        duration = distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return *this;
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw Error("A LinearPath must have at least 2 points to operate.");
    // Equal sizes mean that no point was added since the shares were last computed. Running
    // lengths 0, 50 and 150 become the shares 0, 1/3 and 1.
    if (_pointT.size() == _pointD.size()) return;
    _pointT.resize(points.size(), 0);
    // A path of one repeated point has no length to share out: it stays on that point.
    for (std::size_t i = 0; i < points.size(); ++i) _pointT[i] = distance > 0 ? _pointD[i] / distance : 0;
}

double LinearPath::pointTAt(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _pointT.size()) return 0;
    return _pointT[static_cast<std::size_t>(index)];
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    const auto n = static_cast<int32_t>(points.size());
    if (n < 2) return;
    const double s = scale;
    double f = 0;
    double span = 0;
    if (!backward) {
        // A run that turned around since its start keeps a segment of the other direction.
        _index = std::clamp(_index, 0, n - 2);
        // The search goes on from the segment of the last call. With shares 0, 1/3 and 1, a scale
        // of 0.5 moves to segment 1. A scale above 1 stays on the last segment and runs on beyond
        // its end.
        while (s > pointTAt(_index + 1)) {
            if (++_index == n - 1) {
                _index = n - 2;
                break;
            }
        }
        span = pointTAt(_index + 1) - pointTAt(_index);
        _prevPoint = points[static_cast<std::size_t>(_index)];
        _nextPoint = points[static_cast<std::size_t>(_index + 1)];
    } else {
        _index = std::clamp(_index, 1, n - 1);
        while (s < pointTAt(_index - 1)) {
            if (--_index == 0) {
                _index = 1;
                break;
            }
        }
        // Both the span and the distance from the start share are negative here, so f still grows
        // from 0 to 1: from share 1 towards 1/3, a scale of 0.5 gives -0.5 / -0.667 = 0.75.
        span = pointTAt(_index - 1) - pointTAt(_index);
        _prevPoint = points[static_cast<std::size_t>(_index)];
        _nextPoint = points[static_cast<std::size_t>(_index - 1)];
    }
    // A segment of length 0 has both ends on the same spot.
    f = span != 0 ? (s - pointTAt(_index)) / span : 0;
    x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * f;
    y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * f;
    postUpdate();
}

VzTween& LinearPath::start() {
    // A backward run starts at the last point, since its segments are named by their higher end.
    _index = backward ? static_cast<int32_t>(points.size()) - 1 : 0;
    return VzTween::start();
}

void LinearPath::destroy() {
    Motion::destroy();
    for (const Ref<VzPoint>& point : points) point->put();
    points.clear();
    for (Ref<VzPoint>* point : {&_last, &_prevPoint, &_nextPoint}) {
        if (*point) (*point)->put();
        *point = nullptr;
    }
}

} // namespace vudizi::tweens::motion
