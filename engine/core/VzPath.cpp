/*
 * Steers an object along a list of nodes by aiming its velocity on every update. start() stores
 * the list and settings, and restart() picks the first target and direction. update() then
 * measures the distance left, calls advance() when the coming step would pass the target, and aims
 * at the node that results. advance() steps nodeIndex by _inc and applies the mode's rule at the
 * ends of the list; end() and cancel() give the object its immovable flag back. All paths share
 * one scratch point, so its contents hold only until the next readReferencePoint().
 */
#include "engine/core/VzPath.h"

#include "engine/core/VzObject.h"

#include <algorithm>
#include <cmath>

namespace vudizi::tweens {

using math::VzPoint;

VzPath::VzPath() = default;
VzPath::~VzPath() = default;

VzPoint& VzPath::scratchPoint() {
    static const Ref<VzPoint> point = VzPoint::get();
    return *point;
}

void VzPath::construct(const VzPathNodes& nodes) {
    _nodes = nodes ? std::make_shared<std::vector<Ref<VzPoint>>>(*nodes)
                   : std::make_shared<std::vector<Ref<VzPoint>>>();
}

// Restores autoCenter alone; nodes, speed, mode and progress stay as they are.
VzPath& VzPath::reset() {
    autoCenter = true;
    return *this;
}

// The sign of the speed is dropped because direction comes from _inc, which restart() derives from
// the mode.
VzPath& VzPath::setProperties(double pathSpeed, int32_t mode, bool autoRotate) {
    speed = std::abs(pathSpeed);
    _mode = mode;
    _autoRotate = autoRotate;
    return *this;
}

VzPath& VzPath::start(const VzPathNodes& nodes, double pathSpeed, int32_t mode, bool autoRotate,
                      bool nodesAsReference) {
    // A null list keeps the current nodes. A copied list is a new vector holding the same points;
    // a referenced one stays shared with the caller, so later edits show on both sides.
    if (nodes) _nodes = nodesAsReference ? nodes : std::make_shared<std::vector<Ref<VzPoint>>>(*nodes);
    setProperties(pathSpeed, mode, autoRotate);
    return restart();
}

VzPath& VzPath::restart() {
    finished = false;
    _firstUpdate = true;
    active = nodeCount() > 0;
    if (!active) return *this;
    if ((_mode & BACKWARD) != 0 || (_mode & LOOP_BACKWARD) != 0) {
        nodeIndex = static_cast<int32_t>(nodeCount()) - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return *this;
}

// Clamps the index, snaps the object to that node and heads for the next. With 5 nodes, 9 becomes
// 4; on a plain forward path that also finishes the run.
void VzPath::setNode(int32_t index) {
    nodeIndex = std::max(0, std::min(index, static_cast<int32_t>(nodeCount()) - 1));
    advance(true);
}

Ref<VzPoint> VzPath::nodeAt(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= nodeCount()) return nullptr;
    return (*_nodes)[static_cast<std::size_t>(index)];
}

// An object at (10, 20) sized 16 by 16 gives (18, 28) with autoCenter, otherwise (10, 20).
void VzPath::readReferencePoint() {
    VzPoint& p = scratchPoint();
    p.set(object->x, object->y);
    if (autoCenter) p.add(object->get_width() * 0.5, object->get_height() * 0.5);
}

void VzPath::update(double elapsed) {
    // A destroyed object has given its motion points back: there is nothing left to steer.
    if (!object || !object->velocity) return;
    if (_firstUpdate) {
        // Must be read before the flag is forced, and once per run, or the forced true would be
        // stored as the object's own value.
        _wasObjectImmovable = object->immovable;
        object->set_immovable(true);
        _firstUpdate = false;
    }

    readReferencePoint();
    const VzPoint& p = scratchPoint();
    // Nodes removed while the path runs can leave it heading for none: nothing to move to.
    Ref<VzPoint> node = nodeAt(nodeIndex);
    if (!node) return;
    double d;
    if ((_mode & HORIZONTAL_ONLY) != 0)
        d = std::abs(node->x - p.x);
    else if ((_mode & VERTICAL_ONLY) != 0)
        d = std::abs(node->y - p.y);
    else
        d = std::hypot(node->x - p.x, node->y - p.y);
    // At speed 100 and 0.016 s a step covers 1.6 units; a target nearer than that would be
    // overshot, so the object is snapped to it instead.
    if (d < speed * elapsed) node = advance(true);

    // advance() may have run onComplete, which can destroy the path or the object, so both are
    // tested again.
    if (!object || !object->velocity || speed == 0 || !node) return;

    // The snap moved the object, and a callback may have overwritten the shared point.
    readReferencePoint();
    if (std::abs(p.x - node->x) < 1e-7 && std::abs(p.y - node->y) < 1e-7)
        object->velocity->set(0, 0);
    else
        computeVelocity(node);

    if (_autoRotate) {
        object->angularVelocity = 0;
        object->angularAcceleration = 0;
        object->set_angle(angle);
    }
    // Stops the velocity set above once the run has ended. If onComplete restarted the path,
    // finished is false again and the new run goes on.
    if (finished) cancel();
}

// Expects a fresh readReferencePoint(). Angles are in degrees from straight up: right is 90, down
// 180, left -90. The diagonal case turns an upward vector of length speed, so the pace is the same
// in every direction.
void VzPath::computeVelocity(const Ref<VzPoint>& nodeRef) {
    const VzPoint& node = *nodeRef;
    const VzPoint& p = scratchPoint();
    VzPoint& velocity = *object->velocity;
    const bool horizontal = (_mode & HORIZONTAL_ONLY) != 0;
    const bool vertical = (_mode & VERTICAL_ONLY) != 0;
    if (horizontal || p.y == node.y) {
        velocity.set_x(p.x < node.x ? speed : -speed);
        angle = velocity.x < 0 ? -90 : 90;
        if (!horizontal) velocity.set_y(0);
    } else if (vertical || p.x == node.x) {
        velocity.set_y(p.y < node.y ? speed : -speed);
        angle = velocity.y < 0 ? 0 : 180;
        if (!vertical) velocity.set_x(0);
    } else {
        angle = p.angleBetween(nodeRef);
        velocity.set(0, -speed);
        velocity.rotate(VzPoint::weak(0, 0), angle);
    }
}

// Undoes the centring when snapping: a node at x 100 puts an object 16 wide at x 92. The mode bits
// are tested in order, so the first match decides. Loops and yoyo report completion at each turn
// without calling end().
Ref<VzPoint> VzPath::advance(bool snap) {
    if (snap && object) {
        if (const Ref<VzPoint> node = nodeAt(nodeIndex)) {
            if ((_mode & VERTICAL_ONLY) == 0)
                object->set_x(node->x - (autoCenter ? object->get_width() * 0.5 : 0));
            if ((_mode & HORIZONTAL_ONLY) == 0)
                object->set_y(node->y - (autoCenter ? object->get_height() * 0.5 : 0));
        }
    }

    const auto count = static_cast<int32_t>(nodeCount());
    const int32_t lastIndex = std::max(count - 1, 0);
    bool complete = false;
    nodeIndex += _inc;
    if ((_mode & BACKWARD) != 0) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            end();
            complete = true;
        }
    } else if ((_mode & LOOP_FORWARD) != 0) {
        if (nodeIndex >= count) {
            nodeIndex = 0;
            complete = true;
        }
    } else if ((_mode & LOOP_BACKWARD) != 0) {
        if (nodeIndex < 0) {
            nodeIndex = lastIndex;
            complete = true;
        }
    } else if ((_mode & YOYO) != 0) {
        if (_inc > 0 && nodeIndex >= count) {
            // The end node was just visited, so the way back starts one before it: with 3 nodes
            // the order is 0, 1, 2, 1, 0, 1. The clamp keeps a single node at index 0.
            nodeIndex = std::max(count - 2, 0);
            _inc = -_inc;
            complete = true;
        } else if (_inc < 0 && nodeIndex < 0) {
            nodeIndex = std::min(1, lastIndex);
            _inc = -_inc;
            complete = true;
        }
    } else if (nodeIndex >= count) {
        nodeIndex = lastIndex;
        end();
        complete = true;
    }

    if (complete && onComplete) {
        // The copy keeps the callable alive if the callback replaces onComplete or calls
        // destroy(), which clears it.
        const Delegate<void(VzPath&)> callback = onComplete;
        callback(*this);
    }
    return nodeAt(nodeIndex);
}

// Restores the flag but leaves the velocity alone, unlike cancel(). Emptying the optional means a
// cancel() after end() cannot restore it a second time.
void VzPath::end() {
    finished = true;
    active = false;
    if (_wasObjectImmovable && object) object->set_immovable(*_wasObjectImmovable);
    _wasObjectImmovable.reset();
}

VzPath& VzPath::cancel() {
    finished = true;
    active = false;
    if (_wasObjectImmovable && object) object->set_immovable(*_wasObjectImmovable);
    _wasObjectImmovable.reset();
    if (object && object->velocity) object->velocity->set(0, 0);
    return *this;
}

// Calls put() on the nodes and empties the vector in place, so a list taken by reference is
// emptied for its other holders too. Entries must not be null.
void VzPath::destroy() {
    if (_nodes) {
        for (const Ref<VzPoint>& node : *_nodes) node->put();
        _nodes->clear();
    }
    _nodes = nullptr;
    object = nullptr;
    onComplete = nullptr;
}

VzPath& VzPath::add(double x, double y) { return addPoint(VzPoint::get(x, y), true); }

VzPath& VzPath::addAt(double x, double y, int32_t index) {
    if (index < 0) return *this;
    insertAt(VzPoint::get(x, y), index);
    return *this;
}

VzPath& VzPath::addPoint(const Ref<VzPoint>& node, bool asReference) {
    if (!node) return *this;
    if (!_nodes) _nodes = std::make_shared<std::vector<Ref<VzPoint>>>();
    _nodes->push_back(asReference ? node : VzPoint::get(node->x, node->y));
    return *this;
}

VzPath& VzPath::addPointAt(const Ref<VzPoint>& node, int32_t index, bool asReference) {
    if (index < 0 || !node) return *this;
    insertAt(asReference ? node : VzPoint::get(node->x, node->y), index);
    return *this;
}

// An index past the end appends: 10 in a list of 3 lands at 3. Callers turn away negative indexes.
// nodeIndex is not shifted.
void VzPath::insertAt(const Ref<VzPoint>& node, int32_t index) {
    if (!_nodes) _nodes = std::make_shared<std::vector<Ref<VzPoint>>>();
    if (static_cast<std::size_t>(index) >= _nodes->size())
        _nodes->push_back(node);
    else
        _nodes->insert(_nodes->begin() + index, node);
}

Ref<VzPoint> VzPath::remove(const Ref<VzPoint>& node) {
    if (!_nodes) return nullptr;
    const auto it = std::find(_nodes->begin(), _nodes->end(), node);
    if (it == _nodes->end()) return nullptr;
    Ref<VzPoint> removed = *it;
    _nodes->erase(it);
    return removed;
}

// Too large an index takes the last node. With 4 nodes, 7 removes index 3, -1 also removes 3, and
// -9 is clamped to 0.
Ref<VzPoint> VzPath::removeAt(int32_t index) {
    const auto count = static_cast<int32_t>(nodeCount());
    if (count == 0) return nullptr;
    if (index >= count - 1) {
        Ref<VzPoint> last = _nodes->back();
        _nodes->pop_back();
        return last;
    }
    // A negative index counts from the end, as array splicing does.
    const int32_t at = index < 0 ? std::max(count + index, 0) : index;
    Ref<VzPoint> removed = (*_nodes)[static_cast<std::size_t>(at)];
    _nodes->erase(_nodes->begin() + at);
    return removed;
}

Ref<VzPoint> VzPath::head() const { return nodeCount() > 0 ? _nodes->front() : nullptr; }

Ref<VzPoint> VzPath::tail() const { return nodeCount() > 0 ? _nodes->back() : nullptr; }

// Adopts the caller's vector without copying it; null leaves the current list in place.
const VzPathNodes& VzPath::set_nodes(const VzPathNodes& nodes) {
    if (nodes) _nodes = nodes;
    return _nodes;
}

} // namespace vudizi::tweens
