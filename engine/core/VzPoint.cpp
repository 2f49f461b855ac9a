/*
 * Does 2-D arithmetic on pooled points. Methods that change a point write through set_x and set_y,
 * so subclasses see each write, and return the point itself for chaining. Several methods that
 * take another point read its coordinates and then call putWeak, which gives it back to the pool
 * only if it came from weak(). addPointWeak and subtractPointWeak leave that release out, so the
 * caller can go on using the argument.
 */
#include "engine/core/VzPoint.h"

#include "engine/core/VzMath.h"
#include "engine/core/VzStringUtil.h"
#include "kit/Numbers.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

#include <cmath>
#include <numbers>

namespace vudizi::math {

const ClassInfo& VzPoint::staticClass() {
    // set_x and set_y are virtual, so a call through these member pointers still reaches a
    // subclass's override.
    static const ClassInfo& info = ClassInfo::define<VzPoint>("vudizi.math.VzPoint", nullptr)
                                       .prop(
                                           "x", [](const VzPoint& p) { return p.x; }, &VzPoint::set_x)
                                       .prop(
                                           "y", [](const VzPoint& p) { return p.y; }, &VzPoint::set_y)
                                       .done();
    return info;
}

// Constant: whole before any object of static lifetime takes a point.
constinit util::VzStaticPool<VzPoint> VzPoint::_pool;

Ref<VzPoint> VzPoint::weak(double x, double y) {
    Ref<VzPoint> p = get(x, y);
    p->_weak = true;
    return p;
}

// The flag stops a second return: putUnsafe does no search of its own, and an object stored twice
// would be handed to two owners. Clearing _weak keeps the next owner's point from going back at
// its first use as an argument.
void VzPoint::put() {
    if (_inPool) return;
    _weak = false;
    _inPool = true;
    get_pool().putUnsafe(this);
}

VzPoint* VzPoint::addPoint(const Ref<VzPoint>& point) {
    add(point->x, point->y);
    point->putWeak();
    return this;
}

VzPoint* VzPoint::addPointWeak(const Ref<VzPoint>& point) { return add(point->x, point->y); }

VzPoint* VzPoint::subtractPoint(const Ref<VzPoint>& point) {
    subtract(point->x, point->y);
    point->putWeak();
    return this;
}

VzPoint* VzPoint::subtractPointWeak(const Ref<VzPoint>& point) { return subtract(point->x, point->y); }

VzPoint* VzPoint::scale(double k) {
    set_x(x * k);
    set_y(y * k);
    return this;
}

VzPoint* VzPoint::copyFrom(const Ref<VzPoint>& point) {
    set(point->x, point->y);
    point->putWeak();
    return this;
}

// Takes a point from the pool when none is given. The target is not released even if it is weak,
// since the caller receives it.
Ref<VzPoint> VzPoint::copyTo(Ref<VzPoint> point) const {
    if (!point) point = get();
    point->set_x(x);
    point->set_y(y);
    return point;
}

VzPoint* VzPoint::copyFromFlash(const platform::Point& flashPoint) { return set(flashPoint.x, flashPoint.y); }

platform::Point VzPoint::copyToFlash() const { return {x, y}; }

platform::Point& VzPoint::copyToFlash(platform::Point& flashPoint) const {
    flashPoint.x = x;
    flashPoint.y = y;
    return flashPoint;
}

platform::Point& VzPoint::addToFlash(platform::Point& flashPoint) const {
    flashPoint.x += x;
    flashPoint.y += y;
    return flashPoint;
}

platform::Point& VzPoint::subtractFromFlash(platform::Point& flashPoint) const {
    flashPoint.x -= x;
    flashPoint.y -= y;
    return flashPoint;
}

bool VzPoint::inCoords(double xPos, double yPos, double width, double height) const {
    return VzMath::pointInCoordinates(x, y, xPos, yPos, width, height);
}

bool VzPoint::inRect(const VzRect& rect) const { return VzMath::pointInVzRect(x, y, rect); }

double VzPoint::distanceTo(const Ref<VzPoint>& point) const {
    const double dx = x - point->x;
    const double dy = y - point->y;
    // Released only after the last read, because the pool may hand the point out again.
    point->putWeak();
    return std::sqrt(dx * dx + dy * dy);
}

VzPoint* VzPoint::floor() {
    set_x(num::floorInt(x));
    set_y(num::floorInt(y));
    return this;
}

VzPoint* VzPoint::ceil() {
    set_x(num::ceilInt(x));
    set_y(num::ceilInt(y));
    return this;
}

VzPoint* VzPoint::round() {
    set_x(num::roundInt(x));
    set_y(num::roundInt(y));
    return this;
}

VzPoint* VzPoint::rotate(const Ref<VzPoint>& pivot, double angle) {
    const double radians = std::numbers::pi / 180 * angle;
    const double sin = VzMath::fastSin(radians);
    const double cos = VzMath::fastCos(radians);
    // Both differences are taken before set_x changes x, which the new y also depends on. By 90
    // degrees about the origin, (1, 0) goes to about (0, 1), clockwise on screen.
    const double dx = x - pivot->x;
    const double dy = y - pivot->y;
    set_x(cos * dx - sin * dy + pivot->x);
    set_y(cos * dy + sin * dx + pivot->y);
    pivot->putWeak();
    return this;
}

// Approximates the arctangent with a ratio that is linear within each quadrant, exact at multiples
// of 45 degrees and a few degrees off between them. For dx 2 and dy 1 it gives r = 30 degrees and
// returns 120, where the true angle is about 116.6.
double VzPoint::angleBetween(const Ref<VzPoint>& point) const {
    const double dx = point->x - x;
    const double dy = point->y - y;
    point->putWeak();
    // Equal points would divide zero by zero below.
    if (dx == 0 && dy == 0) return 0;
    constexpr double c1 = std::numbers::pi / 4;
    constexpr double c2 = 3 * c1;
    const double ay = std::abs(dy);
    double r = dx >= 0 ? c1 - c1 * ((dx - ay) / (dx + ay)) : c2 - c1 * ((dx + ay) / (ay - dx));
    if (dy < 0) r = -r;
    const double degrees = r * (180 / std::numbers::pi);
    // Turns the zero direction from right to up and wraps at 180: right is 0 and becomes 90, down
    // is 90 and becomes 180, left is 180 and becomes -90.
    return degrees > 90 ? degrees - 270 : degrees + 90;
}

bool VzPoint::equals(const Ref<VzPoint>& point) const {
    const bool result = VzMath::equal(x, point->x) && VzMath::equal(y, point->y);
    point->putWeak();
    return result;
}

VzPoint* VzPoint::transform(const platform::Matrix& m) {
    // Both arguments are computed from the old coordinates before set writes either.
    return set(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

std::string VzPoint::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

} // namespace vudizi::math
