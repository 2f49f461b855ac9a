/*
 * Turns an object's placement into matrices, bounds and hit tests, and sends events along its line
 * of parents. The scale and rotation setters rebuild the linear part of _matrix, which the
 * geometry below reads; set_matrix goes the other way. World matrices, colours and visibility are
 * worked out afresh on each call by following _parent, so nothing needs invalidating when an
 * ancestor changes. dispatchEvent follows the same links, but records them before any listener can
 * alter the tree.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/StackMark.h"
#include "platform/display/Stage.h"
#include "platform/display/Transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double degToRad = 3.14159265358979323846 / 180.0;

// Quarter turns come out exact, so unrotated and right-angled objects land on whole pixels.
void cosSin(double degrees, double& cos, double& sin) {
    if (degrees == 0) {
        cos = 1, sin = 0;
    } else if (degrees == 90) {
        // std::cos(90 * degToRad) is about 6e-17, not 0. Angles arrive folded into -180 to 180, so
        // a rotation of 270 comes here as -90.
        cos = 0, sin = 1;
    } else if (degrees == -90) {
        cos = 0, sin = -1;
    } else if (degrees == 180 || degrees == -180) {
        cos = -1, sin = 0;
    } else {
        cos = std::cos(degrees * degToRad);
        sin = std::sin(degrees * degToRad);
    }
}

// Dispatch paths of nested dispatches share one stack, so a dispatch allocates nothing once the
// stack has grown to the deepest list seen.
std::vector<vudizi::Ref<DisplayObject>>& pathStack() {
    static std::vector<vudizi::Ref<DisplayObject>> stack;
    return stack;
}

} // namespace

void DisplayObject::set_scaleX(double value) {
    _scaleX = value;
    rebuildMatrix();
}

void DisplayObject::set_scaleY(double value) {
    _scaleY = value;
    rebuildMatrix();
}

void DisplayObject::set_rotation(double degrees) {
    if (std::isfinite(degrees)) {
        // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
        // becomes -90, while -540 becomes -180 and stays there.
        degrees = std::fmod(degrees, 360.0);
        if (degrees > 180)
            degrees -= 360;
        else if (degrees < -180)
            degrees += 360;
    }
    _rotation = degrees;
    rebuildMatrix();
}

void DisplayObject::set_alpha(double value) {
    // Comparisons with NaN are false, so NaN would pass through clamp and on into the concatenated
    // alpha of the descendants.
    if (std::isnan(value)) value = 0;
    _alpha = std::clamp(value, 0.0, 1.0);
}

void DisplayObject::rebuildMatrix() {
    double cos = 1, sin = 0;
    cosSin(_rotation, cos, sin);
    // Scale comes first, then rotation; tx and ty stay as they are. Scales 2 and 3 at 90 degrees
    // give a = 0, b = 2, c = -3, d = 0.
    _matrix.a = _scaleX * cos;
    _matrix.b = _scaleX * sin;
    _matrix.c = -_scaleY * sin;
    _matrix.d = _scaleY * cos;
}

void DisplayObject::set_matrix(const Matrix& m) {
    _matrix = m;
    _scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    _scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    // A mirrored matrix has a negative determinant, and the flip is booked on scaleY. The matrix
    // (-1, 0, 0, 1) reads as scaleX 1, scaleY -1, rotation 180, from which rebuildMatrix gets the
    // same matrix back.
    if (m.a * m.d - m.b * m.c < 0) _scaleY = -_scaleY;
    _rotation = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) / degToRad;
}

Transform DisplayObject::get_transform() { return Transform(*this); }

Matrix DisplayObject::localToParentMatrix() const {
    if (!_scrollRect) return _matrix;
    // The window's corner moves to the origin before the object's own matrix applies: with a
    // scroll rectangle at (10, 20), the local point (10, 20) lands on the object's x and y.
    Matrix m(1, 0, 0, 1, -_scrollRect->x, -_scrollRect->y);
    m.concat(_matrix);
    return m;
}

Matrix DisplayObject::getConcatenatedMatrix() const {
    Matrix m = localToParentMatrix();
    for (const DisplayObject* p = _parent; p; p = p->_parent) m.concat(p->localToParentMatrix());
    return m;
}

ColorTransform DisplayObject::getConcatenatedColorTransform() const {
    ColorTransform ct = _colorTransform;
    ct.alphaMultiplier *= _alpha;
    for (const DisplayObject* p = _parent; p; p = p->_parent) {
        ColorTransform outer = p->_colorTransform;
        outer.alphaMultiplier *= p->_alpha;
        // The outer transform receives the inner one here, the reverse of the matrix walk above,
        // where the inner matrix receives the outer.
        outer.concat(ct);
        ct = outer;
    }
    return ct;
}

bool DisplayObject::isVisibleInTree() const {
    for (const DisplayObject* o = this; o; o = o->_parent)
        if (!o->_visible) return false;
    return true;
}

Point DisplayObject::globalToLocal(const Point& stagePoint) const {
    Matrix m = getConcatenatedMatrix();
    m.invert();
    return m.transformPoint(stagePoint);
}

Point DisplayObject::localToGlobal(const Point& localPoint) const {
    return getConcatenatedMatrix().transformPoint(localPoint);
}

double DisplayObject::get_mouseX() const {
    if (!_stage) return 0;
    return globalToLocal({_stage->mouseStageX(), _stage->mouseStageY()}).x;
}

double DisplayObject::get_mouseY() const {
    if (!_stage) return 0;
    return globalToLocal({_stage->mouseStageX(), _stage->mouseStageY()}).y;
}

void DisplayObject::addBounds(const Matrix& toTarget, Rectangle& bounds, bool& any) const {
    auto add = [&](const Rectangle& r) {
        const Rectangle t = toTarget.transformRect(r);
        bounds = any ? bounds.unionWith(t) : t;
        any = true;
    };
    if (_scrollRect) {
        // A scrolled object shows exactly its window, whatever it holds.
        add(Rectangle(_scrollRect->x, _scrollRect->y, _scrollRect->width, _scrollRect->height));
        return;
    }
    const Rectangle own = getContentBounds();
    if (!own.isEmpty()) add(own);
    if (const DisplayObjectContainer* c = asContainer()) {
        for (const auto& child : c->children()) {
            // Children count whether visible or not; hitTestPoint, in contrast, skips hidden ones.
            Matrix m = child->localToParentMatrix();
            m.concat(toTarget);
            child->addBounds(m, bounds, any);
        }
    }
}

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    Matrix toTarget;
    if (target && target != this) {
        toTarget = getConcatenatedMatrix();
        Matrix fromTarget = target->getConcatenatedMatrix();
        fromTarget.invert();
        toTarget.concat(fromTarget);
    }
    if (_scrollRect) {
        Matrix shifted(1, 0, 0, 1, -_scrollRect->x, -_scrollRect->y);
        shifted.concat(toTarget);
        toTarget = shifted;
    }
    Rectangle bounds;
    bool any = false;
    addBounds(toTarget, bounds, any);
    if (!any) {
        const Point origin = toTarget.transformPoint({0, 0});
        return {origin.x, origin.y, 0, 0};
    }
    return bounds;
}

double DisplayObject::get_width() const {
    Rectangle bounds;
    bool any = false;
    // Measured after the object's own matrix, so rotation shows: content of 100 by 50 turned by 90
    // degrees is 50 wide.
    addBounds(localToParentMatrix(), bounds, any);
    return any ? bounds.width : 0;
}

double DisplayObject::get_height() const {
    Rectangle bounds;
    bool any = false;
    addBounds(localToParentMatrix(), bounds, any);
    return any ? bounds.height : 0;
}

void DisplayObject::set_width(double value) {
    Rectangle bounds;
    bool any = false;
    // The identity matrix leaves the present scale out, so the new scale replaces it: content 50
    // wide set to 100 gets scaleX 2, whatever it had before. With no width to divide by, the scale
    // stays.
    addBounds(Matrix(), bounds, any);
    if (!any || bounds.width == 0) return;
    set_scaleX(value / bounds.width);
}

void DisplayObject::set_height(double value) {
    Rectangle bounds;
    bool any = false;
    addBounds(Matrix(), bounds, any);
    if (!any || bounds.height == 0) return;
    set_scaleY(value / bounds.height);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    // Asked of this object and, through the recursion, of those below it; a hidden ancestor makes
    // no difference here.
    if (!_visible) return false;
    const Point local = globalToLocal({stageX, stageY});
    if (_scrollRect) {
        const Rectangle& r = *_scrollRect;
        if (!Rectangle(r.x, r.y, r.width, r.height).contains(local.x, local.y)) return false;
    }
    if (hitTestContent(local.x, local.y)) return true;
    if (const DisplayObjectContainer* c = asContainer()) {
        for (const auto& child : c->children())
            if (child->hitTestPoint(stageX, stageY)) return true;
    }
    return false;
}

bool DisplayObject::dispatchEvent(Event& event) {
    auto& stack = pathStack();
    const StackMark mark(stack);
    const std::size_t base = mark.base();
    // The path is fixed before any listener runs: moving objects during the dispatch does not
    // change who hears this event. Objects no Ref owns yet are left out of it.
    for (DisplayObject* p = _parent; p; p = p->_parent)
        if (p->refCount() > 0) stack.emplace_back(p);
    // Listeners may dispatch again and push onto this same stack. The path is therefore kept as
    // the range from base to top and read by index, as growth can move the elements.
    const std::size_t top = stack.size();
    // Holds the target while listeners run. At a count of 0 this Ref would be both the first and
    // the last, so none is made.
    const vudizi::Ref<DisplayObject> self(refCount() > 0 ? this : nullptr);

    event.target = this;
    event.eventPhase = EventPhase::CAPTURING_PHASE;
    // The path runs from parent to root, so capturing reads it backwards; i stays one above its
    // slot because an unsigned index cannot drop below a base of 0.
    for (std::size_t i = top; i > base && !event.isPropagationStopped(); --i)
        stack[i - 1]->invokeListeners(event, true);
    if (!event.isPropagationStopped()) {
        event.eventPhase = EventPhase::AT_TARGET;
        invokeListeners(event, false);
    }
    if (event.bubbles) {
        event.eventPhase = EventPhase::BUBBLING_PHASE;
        for (std::size_t i = base; i < top && !event.isPropagationStopped(); ++i)
            stack[i]->invokeListeners(event, false);
    }
    return !event.isDefaultPrevented();
}

} // namespace platform
