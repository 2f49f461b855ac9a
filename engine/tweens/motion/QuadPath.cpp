/*
 * Moves a point along a chain of quadratic curves in which neighbours share an end point.
 * updatePath measures the curves and turns their lengths into shares of the whole, and update
 * picks the curve whose shares enclose the tween's scale and evaluates it there. Points have to be
 * added before setMotion, which measures the path, sets the duration and then starts the tween.
 */
#include "engine/tweens/motion/QuadPath.h"

#include "engine/tweens/motion/QuadMotion.h"
#include "kit/Error.h"

#include <algorithm>

namespace vudizi::tweens::motion {

using math::VzPoint;

QuadPath& QuadPath::addPoint(double px, double py) {
    // Marks the measured lengths as outdated, so that the next updatePath computes them again.
    _updateCurve = true;
    _points.push_back(VzPoint::get(px, py));
    return *this;
}

Ref<VzPoint> QuadPath::getPoint(int32_t index) const {
    if (_points.empty()) throw Error("No points have been added to the path yet.");
    const auto n = static_cast<int64_t>(_points.size());
    // The index wraps round past the end, so 5 in a path of 5 points gives the first point; a
    // negative remainder gives null.
    const int64_t i = static_cast<int64_t>(index) % n;
    return i < 0 ? nullptr : _points[static_cast<std::size_t>(i)];
}

QuadPath& QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Must come first: the duration or speed needs the total length, and start needs the number of
    // curves.
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = _distance / durationOrSpeed;
    } else {
        duration = _distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return *this;
}

double QuadPath::getCurveLength(const VzPoint& start, const VzPoint& control, const VzPoint& end) const {
    return quadCurveLength(start.x, start.y, control.x, control.y, end.x, end.y);
}

void QuadPath::updatePath() {
    if (_points.size() % 2 == 0 || _points.size() < 3)
        throw Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _distance = 0;
    _updateCurve = false;
    // Each curve after the first adds a control and an end point, so 5 points make 2 curves:
    // points 0 to 2 and 2 to 4.
    _numSegs = static_cast<int32_t>((_points.size() - 1) / 2);
    _curveD.assign(static_cast<std::size_t>(_numSegs), 0);
    _curveT.assign(static_cast<std::size_t>(_numSegs), 0);
    for (std::size_t j = 0; j < _curveD.size(); ++j) {
        _curveD[j] = getCurveLength(*_points[2 * j], *_points[2 * j + 1], *_points[2 * j + 2]);
        _distance += _curveD[j];
    }
    double sum = 0;
    for (std::size_t j = 0; j < _curveT.size(); ++j) {
        sum += _curveD[j];
        // Holds the share at the end of curve j: lengths 30 and 90 give 0.25 and 1. A path without
        // length gets 0 instead of a division by 0.
        _curveT[j] = _distance > 0 ? sum / _distance : 0;
    }
    // The summed shares may miss 1 by a rounding error; the end of the path has to be exactly 1.
    _curveT.back() = 1;
    // With a 0 in front, curve i runs from entry i to entry i + 1. The assign above drops this
    // extra entry again before a new computation.
    _curveT.insert(_curveT.begin(), 0);
}

double QuadPath::curveTAt(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _curveT.size()) return 0;
    return _curveT[static_cast<std::size_t>(index)];
}

void QuadPath::update(double elapsed) {
    Motion::update(elapsed);
    // No curve has been measured before updatePath has run.
    if (_numSegs < 1) return;
    const double s = scale;
    double f = 0;
    double span = 0;
    _index = std::clamp(_index, 0, _numSegs - 1);
    const auto point = [this](int32_t i) { return _points[static_cast<std::size_t>(i)]; };
    if (!backward) {
        while (_index < _numSegs - 1 && s > curveTAt(_index + 1)) ++_index;
        // With shares 0, 0.25 and 1, a scale of 0.5 lies on curve 1, and f is 0.25 / 0.75 = 1/3.
        span = curveTAt(_index + 1) - curveTAt(_index);
        f = span != 0 ? (s - curveTAt(_index)) / span : 0;
        _a = point(2 * _index);
        _b = point(2 * _index + 1);
        _c = point(2 * _index + 2);
    } else {
        while (_index > 0 && s < curveTAt(_index)) --_index;
        // The curve is walked from its end, so its outer points swap places and the span is
        // negative: a scale of 0.5 between 1 and 0.25 gives f = 2/3, the same spot as 1/3
        // forwards.
        span = curveTAt(_index) - curveTAt(_index + 1);
        f = span != 0 ? (s - curveTAt(_index + 1)) / span : 0;
        _a = point(2 * _index + 2);
        _b = point(2 * _index + 1);
        _c = point(2 * _index);
    }
    const double g = 1 - f;
    x = _a->x * g * g + _b->x * 2 * g * f + _c->x * f * f;
    y = _a->y * g * g + _b->y * 2 * g * f + _c->y * f * f;
    postUpdate();
}

VzTween& QuadPath::start() {
    // Counts curves, not points, and so relies on updatePath having run.
    _index = backward ? _numSegs - 1 : 0;
    return VzTween::start();
}

void QuadPath::destroy() {
    Motion::destroy();
    for (const Ref<VzPoint>& point : _points) point->put();
    _points.clear();
    for (Ref<VzPoint>* point : {&_a, &_b, &_c}) {
        if (*point) (*point)->put();
        *point = nullptr;
    }
}

} // namespace vudizi::tweens::motion
