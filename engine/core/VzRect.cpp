/*
 * Keeps an axis-aligned rectangle as position and size, and does its geometry by working out edges
 * and turning them back into a size. Rectangles come from a shared pool through get() or weak()
 * and go back through put(). Methods that take another rectangle or a point finish reading it
 * before putWeak, which returns it to the pool if it is weak. Those that change the rectangle
 * return it for chaining.
 */
#include "engine/core/VzRect.h"

#include "engine/core/VzMath.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzStringUtil.h"
#include "kit/Numbers.h"
#include "platform/display/Rectangle.h"

#include <cmath>

namespace vudizi::math {

namespace {

// NaN in either operand gives NaN, so a broken coordinate is not silently dropped.
double minNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? NAN : (a < b ? a : b); }
// Spelt out because a comparison with NaN is false, so the bare conditional would quietly return
// b.
double maxNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? NAN : (a > b ? a : b); }

} // namespace

// The edges are registered as properties because they are derived from position and size; isEmpty
// has no setter and can only be read.
const ClassInfo& VzRect::staticClass() {
    static const ClassInfo& info = ClassInfo::define<VzRect>("vudizi.math.VzRect", nullptr)
                                       .field("x", &VzRect::x)
                                       .field("y", &VzRect::y)
                                       .field("width", &VzRect::width)
                                       .field("height", &VzRect::height)
                                       .prop("left", &VzRect::get_left, &VzRect::set_left)
                                       .prop("right", &VzRect::get_right, &VzRect::set_right)
                                       .prop("top", &VzRect::get_top, &VzRect::set_top)
                                       .prop("bottom", &VzRect::get_bottom, &VzRect::set_bottom)
                                       .prop("isEmpty", &VzRect::get_isEmpty, nullptr)
                                       .done();
    return info;
}

// Constant: whole before any object of static lifetime takes a rectangle.
constinit util::VzStaticPool<VzRect> VzRect::_pool;

Ref<VzRect> VzRect::get(double x, double y, double width, double height) {
    Ref<VzRect> r = get_pool().get();
    // A reused rectangle still holds its last owner's values, so all four are written.
    r->set(x, y, width, height);
    r->_inPool = false;
    return r;
}

Ref<VzRect> VzRect::weak(double x, double y, double width, double height) {
    Ref<VzRect> r = get(x, y, width, height);
    r->_weak = true;
    return r;
}

// The flag makes a second call do nothing, which matters because putUnsafe does not look for
// duplicates. _weak is cleared so that the next owner's rectangle is not released at its first
// use.
void VzRect::put() {
    if (_inPool) return;
    _inPool = true;
    _weak = false;
    get_pool().putUnsafe(this);
}

VzRect* VzRect::setSize(double width_, double height_) {
    width = width_;
    height = height_;
    return this;
}

VzRect* VzRect::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
    return this;
}

VzRect* VzRect::set(double x_, double y_, double width_, double height_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    return this;
}

VzRect* VzRect::copyFrom(const Ref<VzRect>& rect) {
    set(rect->x, rect->y, rect->width, rect->height);
    rect->putWeak();
    return this;
}

// Needs an existing target and, unlike VzPoint::copyTo, does not take one from the pool.
Ref<VzRect> VzRect::copyTo(const Ref<VzRect>& rect) const {
    rect->set(x, y, width, height);
    rect->putWeak();
    return rect;
}

VzRect* VzRect::copyFromFlash(const platform::Rectangle& flashRect) {
    return set(flashRect.x, flashRect.y, flashRect.width, flashRect.height);
}

platform::Rectangle VzRect::copyToFlash() const { return {x, y, width, height}; }

platform::Rectangle& VzRect::copyToFlash(platform::Rectangle& flashRect) const {
    flashRect.setTo(x, y, width, height);
    return flashRect;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning x
// 0 to 10 and one spanning 10 to 20 give false.
bool VzRect::overlaps(const Ref<VzRect>& rect) const {
    const bool result =
        rect->x < get_right() && x < rect->get_right() && rect->y < get_bottom() && y < rect->get_bottom();
    rect->putWeak();
    return result;
}

bool VzRect::containsPoint(const Ref<VzPoint>& point) const {
    const bool result = VzMath::pointInVzRect(point->x, point->y, *this);
    point->putWeak();
    return result;
}

// Grows to the smallest rectangle holding both. (0, 0, 10, 10) with (20, 5, 10, 10) becomes (0, 0,
// 30, 15). The edges are all found before set changes the fields they derive from.
VzRect* VzRect::unionRect(const Ref<VzRect>& rect) {
    const double minX = minNaN(x, rect->x);
    const double minY = minNaN(y, rect->y);
    const double maxX = maxNaN(get_right(), rect->get_right());
    const double maxY = maxNaN(get_bottom(), rect->get_bottom());
    rect->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Position and size are rounded separately, so the right and bottom edges are not themselves the
// rounded edges: x 0.6 with width 1.6 becomes 0 and 1, moving the right edge from 2.2 to 1.
VzRect* VzRect::floor() {
    return set(num::floorInt(x), num::floorInt(y), num::floorInt(width), num::floorInt(height));
}

VzRect* VzRect::ceil() {
    return set(num::ceilInt(x), num::ceilInt(y), num::ceilInt(width), num::ceilInt(height));
}

VzRect* VzRect::round() {
    return set(num::roundInt(x), num::roundInt(y), num::roundInt(width), num::roundInt(height));
}

// The points may be any two opposite corners: (10, 2) and (4, 8) give (4, 2, 6, 6), and the size
// is never negative.
VzRect* VzRect::fromTwoPoints(const Ref<VzPoint>& point1, const Ref<VzPoint>& point2) {
    const double minX = minNaN(point1->x, point2->x);
    const double minY = minNaN(point1->y, point2->y);
    const double maxX = maxNaN(point1->x, point2->x);
    const double maxY = maxNaN(point1->y, point2->y);
    point1->putWeak();
    point2->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Moves only the edges the point lies beyond; a point already inside changes nothing.
VzRect* VzRect::unionWithPoint(const Ref<VzPoint>& point) {
    const double minX = minNaN(x, point->x);
    const double minY = minNaN(y, point->y);
    const double maxX = maxNaN(get_right(), point->x);
    const double maxY = maxNaN(get_bottom(), point->y);
    point->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

VzRect* VzRect::offset(double dx, double dy) {
    x += dx;
    y += dy;
    return this;
}

bool VzRect::equals(const Ref<VzRect>& rect) const {
    const bool result = VzMath::equal(x, rect->x) && VzMath::equal(y, rect->y) &&
                        VzMath::equal(width, rect->width) && VzMath::equal(height, rect->height);
    rect->putWeak();
    return result;
}

// Writes the shared area into result, taking one from the pool if none is given. (0, 0, 10, 10)
// and (6, 4, 10, 10) give (6, 4, 4, 6). Without a common area result is returned unwritten, so one
// passed in keeps its former values.
Ref<VzRect> VzRect::intersection(const Ref<VzRect>& rect, Ref<VzRect> result) const {
    if (!result) result = get();
    const double x0 = x < rect->x ? rect->x : x;
    const double x1 = get_right() > rect->get_right() ? rect->get_right() : get_right();
    // Touching edges have no width in common and count as no overlap.
    if (x1 <= x0) {
        rect->putWeak();
        return result;
    }
    const double y0 = y < rect->y ? rect->y : y;
    const double y1 = get_bottom() > rect->get_bottom() ? rect->get_bottom() : get_bottom();
    if (y1 <= y0) {
        rect->putWeak();
        return result;
    }
    // The edges are in locals by now, so rect is no longer needed. Each early return above
    // releases it too.
    rect->putWeak();
    result->set(x0, y0, x1 - x0, y1 - y0);
    return result;
}

std::string VzRect::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                               LabelValuePair::weak("w", width),
                                               LabelValuePair::weak("h", height)});
}

double VzRect::set_left(double value) {
    // The right edge stays put, so the width must be adjusted while x still holds the old value.
    // With x 10 and width 20, a left of 15 gives width 15 and the right edge remains at 30.
    width -= value - x;
    x = value;
    return value;
}

// Moves the right edge alone. A value left of x gives a negative width, which is stored as it is.
double VzRect::set_right(double value) {
    width = value - x;
    return value;
}

double VzRect::set_top(double value) {
    // As with set_left, the height changes before y so that the bottom edge stays where it was.
    height -= value - y;
    y = value;
    return value;
}

double VzRect::set_bottom(double value) {
    // The top stays fixed; a value above it makes the height negative.
    height = value - y;
    return value;
}

} // namespace vudizi::math
