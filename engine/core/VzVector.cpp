/*
 * Implements two-dimensional vector arithmetic on points: scaling, rotation, projection, bouncing,
 * intersection and angles. Methods taking a mutable point change it in place, while those
 * returning a Ref fill the point they are given or take one from get(). Operands passed as Ref
 * commonly receive putWeak after their last read, and the Weak variants leave that call to the
 * caller. Intermediate results live in three shared scratch points, so a value in one lasts only
 * until the next method that uses the same slot.
 */
#include "engine/core/VzVector.h"

#include <cmath>
#include <numbers>

namespace vudizi::math {

namespace {

// Makes the slot's point on first use and hands out the same one afterwards, still holding
// whatever the previous user left in it.
VzPoint& scratch(Ref<VzPoint>*& slot) {
    // Never destroyed, like the pools: they live for the whole run.
    if (!slot) slot = new Ref<VzPoint>(make<VzPoint>(0, 0));
    return **slot;
}

Ref<VzPoint>* vector1 = nullptr;
Ref<VzPoint>* vector2 = nullptr;
Ref<VzPoint>* vector3 = nullptr;

} // namespace

VzPoint& VzVector::_vector1() { return scratch(vector1); }
VzPoint& VzVector::_vector2() { return scratch(vector2); }
VzPoint& VzVector::_vector3() { return scratch(vector3); }

Ref<VzPoint> VzVector::clone(const VzPoint& v, Ref<VzPoint> vec) {
    if (!vec) vec = get();
    vec->set_x(v.x);
    vec->set_y(v.y);
    return vec;
}

Ref<VzPoint> VzVector::scaleNew(const VzPoint& v, double k) {
    Ref<VzPoint> out = clone(v);
    out->scale(k);
    return out;
}

Ref<VzPoint> VzVector::addNew(const VzPoint& v, const Ref<VzPoint>& w) {
    Ref<VzPoint> out = clone(v);
    out->addPoint(w);
    return out;
}

Ref<VzPoint> VzVector::subtractNew(const VzPoint& v, const Ref<VzPoint>& w) {
    Ref<VzPoint> out = clone(v);
    out->subtractPoint(w);
    return out;
}

VzPoint& VzVector::negate(VzPoint& v) {
    v.set_x(v.x * -1);
    v.set_y(v.y * -1);
    return v;
}

Ref<VzPoint> VzVector::negateNew(const VzPoint& v) {
    Ref<VzPoint> out = clone(v);
    negate(*out);
    return out;
}

VzPoint& VzVector::zero(VzPoint& v) {
    v.set_y(0);
    v.set_x(0);
    return v;
}

VzPoint& VzVector::normalize(VzPoint& v) {
    // A vector close to zero stays as it is, since it has no usable direction and the division
    // could blow up. Otherwise (3, 4) is scaled by 1/5 to (0.6, 0.8).
    if (!isZero(v)) v.scale(1 / get_length(v));
    return v;
}

VzPoint& VzVector::truncate(VzPoint& v, double max) {
    const double length = get_length(v);
    // Passes the smaller of the two lengths, so a vector is shortened but never stretched: (3, 4)
    // with a max of 2 gets length 2, with a max of 10 it keeps 5.
    set_length(v, max < length ? max : length);
    return v;
}

VzPoint& VzVector::rotateByRadians(VzPoint& v, double rads) {
    return rotateWithTrig(v, std::sin(rads), std::cos(rads));
}

VzPoint& VzVector::rotateByDegrees(VzPoint& v, double degs) {
    return rotateByRadians(v, std::numbers::pi / 180 * degs);
}

VzPoint& VzVector::rotateWithTrig(VzPoint& v, double sin, double cos) {
    // Both components are copied first because the new y needs the old x. With sin 1 and cos 0,
    // (1, 0) becomes (0, 1).
    const double x = v.x, y = v.y;
    v.set_x(x * cos - y * sin);
    v.set_y(x * sin + y * cos);
    return v;
}

Ref<VzPoint> VzVector::rightNormal(const VzPoint& v, Ref<VzPoint> vec) {
    if (!vec) vec = get();
    // Turns (1, 0) into (0, 1); leftNormal gives the opposite, (0, -1).
    vec->set(-v.y, v.x);
    return vec;
}

Ref<VzPoint> VzVector::leftNormal(const VzPoint& v, Ref<VzPoint> vec) {
    if (!vec) vec = get();
    vec->set(v.y, -v.x);
    return vec;
}

Ref<VzPoint> VzVector::projectTo(const VzPoint& v, const Ref<VzPoint>& w, Ref<VzPoint> proj) {
    const double dp = v.x * w->x + v.y * w->y;
    const double lenSq = w->x * w->x + w->y * w->y;
    if (!proj) proj = get();
    // Dividing by the squared length lets w have any length except zero, which gives NaN.
    // Projecting (3, 4) onto (2, 0) has dp 6 and lenSq 4, hence (3, 0).
    proj->set(w->x * dp / lenSq, w->y * dp / lenSq);
    w->putWeak();
    return proj;
}

Ref<VzPoint> VzVector::projectToNormalized(const VzPoint& v, const Ref<VzPoint>& w, Ref<VzPoint> proj) {
    proj = projectToNormalizedWeak(v, w, std::move(proj));
    w->putWeak();
    return proj;
}

Ref<VzPoint> VzVector::projectToNormalizedWeak(const VzPoint& v, const Ref<VzPoint>& w, Ref<VzPoint> proj) {
    // Without the division of projectTo, the result is a true projection only if w has length 1.
    const double dp = v.x * w->x + v.y * w->y;
    if (!proj) proj = get();
    proj->set(w->x * dp, w->y * dp);
    return proj;
}

VzPoint& VzVector::bounce(VzPoint& v, const Ref<VzPoint>& normal, double bounceCoeff) {
    // Expects a normal of length 1. A coefficient of 1 mirrors the vector and 0 just removes the
    // part along the normal: (3, -2) against (0, 1) gives (3, 2) and (3, 0).
    const double d = (normal->x * v.x + normal->y * v.y) * (bounceCoeff + 1);
    v.set_x(v.x - normal->x * d);
    v.set_y(v.y - normal->y * d);
    normal->putWeak();
    return v;
}

VzPoint& VzVector::bounceWithFriction(VzPoint& v, const Ref<VzPoint>& normal, double bounceCoeff,
                                      double friction) {
    VzPoint& v1 = _vector1();
    VzPoint& v2 = _vector2();
    VzPoint& v3 = _vector3();
    // Splits v into a part along the surface (v1) and a part along the normal (v2), with v3 as the
    // surface direction. For (3, -2), normal (0, 1), bounce 0.5 and friction 0.9, the parts are
    // (3, 0) and (0, -2) and the result is (2.7, 1). Friction is thus the share of surface speed
    // kept.
    v3.set(-normal->y, normal->x);
    projectToNormalizedWeak(v, Ref<VzPoint>(&v3), Ref<VzPoint>(&v1));
    // The Weak variant is used because normal is still needed until the putWeak below.
    projectToNormalizedWeak(v, normal, Ref<VzPoint>(&v2));
    v.set_x(-v2.x * bounceCoeff + v1.x * friction);
    v.set_y(-v2.y * bounceCoeff + v1.y * friction);
    normal->putWeak();
    return v;
}

double VzVector::dotProduct(const VzPoint& v, const Ref<VzPoint>& w) {
    const double dp = dotProductWeak(v, *w);
    w->putWeak();
    return dp;
}

double VzVector::dotProdWithNormalizing(const VzPoint& v, const Ref<VzPoint>& w) {
    VzPoint& n = _vector1();
    // Normalizes a copy, so the caller's w keeps its length.
    n.set(w->x, w->y);
    normalize(n);
    w->putWeak();
    return v.x * n.x + v.y * n.y;
}

bool VzVector::isPerpendicular(const VzPoint& v, const Ref<VzPoint>& w) {
    // The tolerance applies to the raw dot product, so the lengths of both vectors influence the
    // outcome.
    const bool result = std::abs(dotProductWeak(v, *w)) < EPSILON_SQUARED;
    w->putWeak();
    return result;
}

double VzVector::crossProductLength(const VzPoint& v, const Ref<VzPoint>& w) {
    const double cp = crossProductLengthWeak(v, *w);
    w->putWeak();
    return cp;
}

bool VzVector::isParallel(const VzPoint& v, const Ref<VzPoint>& w) {
    const bool result = isParallelWeak(v, *w);
    w->putWeak();
    return result;
}

bool VzVector::isParallelWeak(const VzPoint& v, const VzPoint& w) {
    return std::abs(crossProductLengthWeak(v, w)) < EPSILON_SQUARED;
}

// Tests each component against the tolerance, not the length.
bool VzVector::isZero(const VzPoint& v) { return std::abs(v.x) < EPSILON && std::abs(v.y) < EPSILON; }

bool VzVector::isNormalized(const VzPoint& v) { return std::abs(get_lengthSquared(v) - 1) < EPSILON_SQUARED; }

double VzVector::perpProduct(const VzPoint& v, const Ref<VzPoint>& w) {
    const double pp = perpProductWeak(v, *w);
    w->putWeak();
    return pp;
}

bool VzVector::degenerate(const VzPoint& v, const VzPoint& w) {
    // Screens out the cases where the cross product used as a divisor in the intersection code
    // would be zero or nearly so.
    return isParallelWeak(v, w) || get_lengthSquared(v) < EPSILON_SQUARED ||
           get_lengthSquared(w) < EPSILON_SQUARED;
}

double VzVector::ratioWeak(const VzPoint& v, const VzPoint& a, const VzPoint& b, const VzPoint& w) {
    if (degenerate(v, w)) return NAN;
    VzPoint& d = _vector1();
    d.set(b.x, b.y);
    d.subtract(a.x, a.y);
    // Solves a + v * t = b + w * s for t; taking the cross product with w removes s. With a (0,
    // 0), v (4, 0), b (2, -1) and w (0, 2), this is -4 / -8 = 0.5, so the lines meet at (2, 0).
    return (w.x * d.y - w.y * d.x) / (w.x * v.y - w.y * v.x);
}

double VzVector::ratio(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b,
                       const Ref<VzPoint>& w) {
    const double t = ratioWeak(v, *a, *b, *w);
    a->putWeak();
    b->putWeak();
    w->putWeak();
    return t;
}

Ref<VzPoint> VzVector::findIntersection(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b,
                                        const Ref<VzPoint>& w, Ref<VzPoint> intersection) {
    // The ratio is not limited to 0..1, so the meeting point may lie beyond the ends of either
    // vector. Parallel or zero vectors give NaN coordinates.
    const double t = ratioWeak(v, *a, *b, *w);
    if (!intersection) intersection = get();
    if (std::isnan(t))
        intersection->set(NAN, NAN);
    else
        intersection->set(v.x * t + a->x, v.y * t + a->y);
    a->putWeak();
    b->putWeak();
    w->putWeak();
    return intersection;
}

Ref<VzPoint> VzVector::findIntersectionInBounds(const VzPoint& v, const Ref<VzPoint>& a,
                                                const Ref<VzPoint>& b, const Ref<VzPoint>& w,
                                                Ref<VzPoint> intersection) {
    if (!intersection) intersection = get();
    // Computed before d is filled below, since ratioWeak uses the same scratch point.
    const double t1 = ratioWeak(v, *a, *b, *w);
    double t2 = NAN;
    if (!degenerate(v, *w)) {
        VzPoint& d = _vector1();
        d.set(a->x, a->y);
        d.subtract(b->x, b->y);
        // The same ratio measured along w from b, with the roles of the two lines swapped.
        t2 = (v.x * d.y - v.y * d.x) / (v.x * w->y - v.y * w->x);
    }
    // A segment's start is excluded and its end included, so touching exactly at a or b does not
    // count.
    const auto inSegment = [](double t) { return t > 0 && t <= 1; };
    if (!std::isnan(t1) && !std::isnan(t2) && inSegment(t1) && inSegment(t2))
        intersection->set(v.x * t1 + a->x, v.y * t1 + a->y);
    else
        intersection->set(NAN, NAN);
    a->putWeak();
    b->putWeak();
    w->putWeak();
    return intersection;
}

double VzVector::radiansBetween(const VzPoint& v, const Ref<VzPoint>& w) {
    // The angle is unsigned, from 0 to pi, and does not tell which side w lies on. A zero vector
    // makes this 0 / 0, hence NaN.
    const double r = std::acos((w->x * v.x + w->y * v.y) / (get_length(*w) * get_length(v)));
    w->putWeak();
    return r;
}

double VzVector::degreesBetween(const VzPoint& v, const Ref<VzPoint>& w) {
    return radiansBetween(v, w) * 180 / std::numbers::pi;
}

int32_t VzVector::sign(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b) {
    // Cross product of the directions from v to a and from v to b. For v (0, 0), a (1, 0) and b
    // (0, 1) it is 1; swapping a and b gives -1.
    const double s = (a->x - v.x) * (b->y - v.y) - (a->y - v.y) * (b->x - v.x);
    a->putWeak();
    b->putWeak();
    if (s == 0) return 0;
    // The quotient is 1 or -1, and adding a half before floor absorbs rounding: 1.5 gives 1 and
    // -0.5 gives -1.
    return static_cast<int32_t>(std::floor(s / std::abs(s) + 0.5));
}

// The putWeak call on w happens inside distSquared.
double VzVector::dist(const VzPoint& v, const Ref<VzPoint>& w) { return std::sqrt(distSquared(v, w)); }

double VzVector::distSquared(const VzPoint& v, const Ref<VzPoint>& w) {
    const double dx = w->x - v.x, dy = w->y - v.y;
    w->putWeak();
    return dx * dx + dy * dy;
}

bool VzVector::isValid(const VzPoint& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

double VzVector::get_dx(const VzPoint& v) { return isZero(v) ? 0 : v.x / get_length(v); }

double VzVector::get_dy(const VzPoint& v) { return isZero(v) ? 0 : v.y / get_length(v); }

double VzVector::get_length(const VzPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

double VzVector::set_length(VzPoint& v, double length) {
    // A vector near zero has no direction to stretch, so it is left unchanged, yet the requested
    // length is still returned.
    if (!isZero(v)) {
        const double a = std::atan2(v.y, v.x);
        v.set_x(length * std::cos(a));
        v.set_y(length * std::sin(a));
    }
    return length;
}

double VzVector::get_degrees(const VzPoint& v) {
    return isZero(v) ? 0 : std::atan2(v.y, v.x) * 180 / std::numbers::pi;
}

double VzVector::set_degrees(VzPoint& v, double degrees) {
    const double r = std::numbers::pi / 180 * degrees;
    // Read before the first write, because changing x would alter the length used for y. A zero
    // vector stays zero and does not remember the angle.
    const double len = get_length(v);
    v.set_x(std::cos(r) * len);
    v.set_y(std::sin(r) * len);
    return degrees;
}

double VzVector::get_radians(const VzPoint& v) { return isZero(v) ? 0 : std::atan2(v.y, v.x); }

double VzVector::set_radians(VzPoint& v, double radians) {
    const double len = get_length(v);
    v.set_x(std::cos(radians) * len);
    v.set_y(std::sin(radians) * len);
    return radians;
}

} // namespace vudizi::math
