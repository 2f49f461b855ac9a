/*
 * Finds overlapping objects by sorting them into nested rectangles, so that an object is compared
 * with those filed near it and not with the full set. The order of use is recycle, load, execute,
 * destroy: load files the objects and stores the callbacks, execute compares and reports, and
 * destroy returns trees and list nodes to their pools. Filing and testing pass the current object,
 * its box, the target list and the iterator through members, which child trees read after their
 * parent's call has set them.
 */
#include "engine/system/VzQuadTree.h"

#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <cmath>

namespace vudizi::system {

namespace {

// Checked when filing and again in execute and overlapNode, because a callback may end an object
// or switch off its collisions partway through a pass.
bool fileable(const VzObject* object) {
    return object && object->exists && object->allowCollisions != VzObject::NONE;
}

// The hull covers the object's box at both its last and its present position, so a fast mover is
// not missed between them. With last x 10, x 14 and width 8, it starts at 10 and is 4 + 8 = 12
// wide. Without a last position it is the plain box.
void hullOf(const VzObject& o, double& x, double& y, double& width, double& height) {
    const double lastX = o.last ? o.last->x : o.x;
    const double lastY = o.last ? o.last->y : o.y;
    x = std::min(o.x, lastX);
    y = std::min(o.y, lastY);
    width = std::abs(o.x - lastX) + o.get_width();
    height = std::abs(o.y - lastY) + o.get_height();
}

} // namespace

void VzQuadTree::construct(double x, double y, double width, double height, VzQuadTree* parent) {
    set(x, y, width, height);
    reset(x, y, width, height, parent);
}

// Pooled and new trees both go through reset, so they start in the same state. The link is cleared
// because a tree in use must not hold on to the rest of the pool.
Ref<VzQuadTree> VzQuadTree::recycle(double x, double y, double width, double height, VzQuadTree* parent) {
    if (_cachedTreesHead) {
        Ref<VzQuadTree> tree = _cachedTreesHead;
        _cachedTreesHead = tree->next;
        tree->next = nullptr;
        _NUM_CACHED_QUAD_TREES--;
        tree->reset(x, y, width, height, parent);
        return tree;
    }
    return make<VzQuadTree>(x, y, width, height, parent);
}

void VzQuadTree::clearCache() {
    while (_cachedTreesHead) {
        Ref<VzQuadTree> tree = std::move(_cachedTreesHead);
        // The link is moved out before the tree is released, so a long pool is freed one tree at a
        // time and not through nested destructors.
        _cachedTreesHead = std::move(tree->next);
    }
    _NUM_CACHED_QUAD_TREES = 0;
}

// A list starts as one node without an object, and the first object fills that node. The tail is
// taken by reference so that the caller's member moves on to the new end.
void VzQuadTree::appendTo(Ref<VzLinkedList>& tail, VzObject* object) {
    if (!tail->object) {
        tail->object = object;
        return;
    }
    Ref<VzLinkedList> node = VzLinkedList::recycle();
    node->object = object;
    tail->next = node;
    tail = std::move(node);
}

void VzQuadTree::reset(double x, double y, double width, double height, VzQuadTree* parent) {
    set(x, y, width, height);
    exists = true;
    _headA = _tailA = VzLinkedList::recycle();
    _headB = _tailB = VzLinkedList::recycle();
    // A child starts with copies of its parent's lists. Objects that cover the whole parent also
    // cover this quadrant and must be compared with the smaller ones filed here.
    if (parent) {
        if (parent->_headA->object)
            for (VzLinkedList* node = parent->_headA.get(); node; node = node->next.get())
                if (node->object) appendTo(_tailA, node->object);
        if (parent->_headB->object)
            for (VzLinkedList* node = parent->_headB.get(); node; node = node->next.get())
                if (node->object) appendTo(_tailB, node->object);
    } else {
        // A division count below 1 would divide by zero or flip the sign; one halving is the least.
        _min = num::floorInt((width + height) / (2.0 * std::max(divisions, 1)));
    }
    // Only a tree without a parent sets _min above. For 800 by 600 and 6 divisions it is
    // floor(1400 / 12) = 116, so a 200 by 150 node may still divide and a 100 by 75 one may not.
    _canSubdivide = width > _min || height > _min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width / 2;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height / 2;
    _midpointY = _topEdge + _halfHeight;
}

void VzQuadTree::load(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
                      const ProcessCallback& processCallback) {
    add(objectOrGroup1, A_LIST);
    // Without a second group, list A is compared with itself; with one, A is compared only with B.
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    // Only the addresses are kept, so both callbacks must stay alive until execute has returned.
    // An empty callback is stored as null.
    _notifyCallback = notifyCallback ? &notifyCallback : nullptr;
    _processingCallback = processCallback ? &processCallback : nullptr;
}

// Groups are opened recursively, so nested members land in the same list. A null argument files
// nothing, and members that no longer exist are skipped with their contents.
void VzQuadTree::add(VzBasic* objectOrGroup, int32_t list) {
    _list = list;
    if (!objectOrGroup) return;
    if (group::VzBaseGroup* members = group::VzBaseGroup::resolveGroup(objectOrGroup)) {
        for (int32_t i = 0; i < members->length; ++i) {
            VzBasic* member = members->basicMemberAt(i);
            if (!member || !member->exists) continue;
            if (group::VzBaseGroup::resolveGroup(member)) {
                add(member, list);
                continue;
            }
            // A member that is no object (a plain VzBasic) has no box and is skipped.
            fileObject(dynamic_cast<VzObject*>(member));
        }
        return;
    }
    fileObject(dynamic_cast<VzObject*>(objectOrGroup));
}

void VzQuadTree::fileObject(VzObject* object) {
    if (!fileable(object)) return;
    _object = object;
    _objectLeftEdge = object->x;
    _objectTopEdge = object->y;
    _objectRightEdge = object->x + object->get_width();
    _objectBottomEdge = object->y + object->get_height();
    addObject();
}

// Quadrants are created on first need, so empty areas cost no tree. The new child copies this
// node's lists in reset.
void VzQuadTree::fileInChild(Ref<VzQuadTree>& child, double x, double y) {
    if (!child) child = recycle(x, y, _halfWidth, _halfHeight, this);
    child->addObject();
}

void VzQuadTree::addObject() {
    // The object stays at this level if the node is too small to divide or lies entirely inside
    // the object's box.
    if (!_canSubdivide || (_leftEdge >= _objectLeftEdge && _rightEdge <= _objectRightEdge &&
                           _topEdge >= _objectTopEdge && _bottomEdge <= _objectBottomEdge)) {
        addToList();
        return;
    }
    // These tests are strict, so an object that touches a midline or an outer edge is left to the
    // overlap tests further down.
    const bool inNorth = _objectTopEdge > _topEdge && _objectBottomEdge < _midpointY;
    const bool inSouth = _objectTopEdge > _midpointY && _objectBottomEdge < _bottomEdge;
    if (_objectLeftEdge > _leftEdge && _objectRightEdge < _midpointX) {
        if (inNorth) {
            fileInChild(_northWestTree, _leftEdge, _topEdge);
            return;
        }
        if (inSouth) {
            fileInChild(_southWestTree, _leftEdge, _midpointY);
            return;
        }
    }
    if (_objectLeftEdge > _midpointX && _objectRightEdge < _rightEdge) {
        if (inNorth) {
            fileInChild(_northEastTree, _midpointX, _topEdge);
            return;
        }
        if (inSouth) {
            fileInChild(_southEastTree, _midpointX, _midpointY);
            return;
        }
    }
    // An object across a midline goes into each quadrant it reaches: with the midpoint at 50, one
    // from 40 to 60 is filed both west and east. A pair that shares two quadrants can therefore
    // reach the callbacks more than once. In a node that divides, an object wholly outside matches
    // none and is not filed.
    const bool west = _objectRightEdge > _leftEdge && _objectLeftEdge < _midpointX;
    const bool east = _objectRightEdge > _midpointX && _objectLeftEdge < _rightEdge;
    const bool north = _objectBottomEdge > _topEdge && _objectTopEdge < _midpointY;
    const bool south = _objectBottomEdge > _midpointY && _objectTopEdge < _bottomEdge;
    if (west && north) fileInChild(_northWestTree, _leftEdge, _topEdge);
    if (east && north) fileInChild(_northEastTree, _midpointX, _topEdge);
    if (east && south) fileInChild(_southEastTree, _midpointX, _midpointY);
    if (west && south) fileInChild(_southWestTree, _leftEdge, _midpointY);
}

// Children that already exist missed the copy made in reset, so the object is passed down to them
// here. Both steps are needed for a child to know its parent's objects.
void VzQuadTree::addToList() {
    appendTo(_list != A_LIST ? _tailB : _tailA, _object);
    if (!_canSubdivide) return;
    if (_northWestTree) _northWestTree->addToList();
    if (_northEastTree) _northEastTree->addToList();
    if (_southEastTree) _southEastTree->addToList();
    if (_southWestTree) _southWestTree->addToList();
}

bool VzQuadTree::execute() {
    bool result = false;
    if (_headA->object) {
        for (VzLinkedList* node = _headA.get(); node; node = node->next.get()) {
            _object = node->object;
            // Within a single list the walk starts at the following node, so each pair is met once
            // there. With two lists it starts at the head of B, whose object is null when B is
            // empty.
            _iterator = _useBothLists ? _headB.get() : node->next.get();
            if (fileable(_object) && _iterator && _iterator->object && overlapNode()) result = true;
        }
    }
    if (_northWestTree && _northWestTree->execute()) result = true;
    if (_northEastTree && _northEastTree->execute()) result = true;
    if (_southEastTree && _southEastTree->execute()) result = true;
    if (_southWestTree && _southWestTree->execute()) result = true;
    return result;
}

bool VzQuadTree::overlapNode() {
    // Measured once for the whole walk, so a move that a callback makes to this object does not
    // change its hull here. The other objects are measured as they are reached.
    hullOf(*_object, _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight);
    bool overlapProcessed = false;
    for (; _iterator; _iterator = _iterator->next.get()) {
        VzObject* checkObject = _iterator->object;
        if (checkObject == _object || !fileable(checkObject)) continue;
        hullOf(*checkObject, _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth,
               _checkObjectHullHeight);
        // The comparisons are strict, so boxes that only share an edge do not overlap.
        if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
            _objectHullX < _checkObjectHullX + _checkObjectHullWidth &&
            _objectHullY + _objectHullHeight > _checkObjectHullY &&
            _objectHullY < _checkObjectHullY + _checkObjectHullHeight) {
            // The processing callback can refuse a pair; without one, each overlapping pair
            // counts. The notify callback runs only for accepted pairs.
            if (!_processingCallback || (*_processingCallback)(_object, checkObject)) {
                overlapProcessed = true;
                if (_notifyCallback) (*_notifyCallback)(_object, checkObject);
            }
        }
    }
    return overlapProcessed;
}

void VzQuadTree::destroy() {
    // A second destroy would push the tree on the pool twice.
    if (!exists) return;
    const Ref<VzQuadTree> self(this);
    // Destroying the head returns its whole chain, tail included, so the call on the tail then
    // finds a pooled node and does nothing.
    if (_headA) _headA->destroy();
    if (_tailA) _tailA->destroy();
    if (_headB) _headB->destroy();
    if (_tailB) _tailB->destroy();
    _headA = _tailA = _headB = _tailB = nullptr;
    if (_northWestTree) _northWestTree->destroy();
    if (_northEastTree) _northEastTree->destroy();
    if (_southEastTree) _southEastTree->destroy();
    if (_southWestTree) _southWestTree->destroy();
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    exists = false;
    // The tree becomes the new head of the pool. Its children were pushed before it, so the next
    // recycle hands out this tree first.
    next = _cachedTreesHead;
    _cachedTreesHead = self;
    _NUM_CACHED_QUAD_TREES++;
}

} // namespace vudizi::system
