#include "engine/system/VzQuadTree.h"

#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzObject.h"

#include <algorithm>
#include <cmath>

namespace vudizi::system {

namespace {

std::vector<Ref<VzQuadTree>>& pool() {
    static std::vector<Ref<VzQuadTree>> trees;
    return trees;
}

struct Hull {
    double x, y, width, height;
};

// The box an object swept through in its latest step.
Hull hullOf(const VzObject& o) {
    const double lastX = o.last ? o.last->x : o.x;
    const double lastY = o.last ? o.last->y : o.y;
    const double minX = std::min(o.x, lastX);
    const double minY = std::min(o.y, lastY);
    return {minX, minY, o.get_width() + std::abs(o.x - lastX), o.get_height() + std::abs(o.y - lastY)};
}

bool hullsOverlap(const Hull& a, const Hull& b) {
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}

} // namespace

Ref<VzQuadTree> VzQuadTree::recycle(double newX, double newY, double newWidth, double newHeight) {
    Ref<VzQuadTree> tree;
    if (pool().empty()) {
        tree = make<VzQuadTree>();
    } else {
        tree = std::move(pool().back());
        pool().pop_back();
    }
    tree->x = newX;
    tree->y = newY;
    tree->width = newWidth;
    tree->height = newHeight;
    return tree;
}

void VzQuadTree::collect(VzBasic* objectOrGroup, std::vector<VzObject*>& into) {
    if (!objectOrGroup || !objectOrGroup->exists) return;
    if (const group::VzBaseGroup* g = group::VzBaseGroup::resolveGroup(objectOrGroup)) {
        for (int32_t i = 0; i < g->length; ++i) collect(g->basicMemberAt(i), into);
        return;
    }
    auto* object = dynamic_cast<VzObject*>(objectOrGroup);
    if (object && object->allowCollisions != VzObject::NONE) into.push_back(object);
}

void VzQuadTree::load(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2, NotifyCallback notifyCallback,
                      ProcessCallback processCallback) {
    _listA.clear();
    _listB.clear();
    collect(objectOrGroup1, _listA);
    _useBothLists = objectOrGroup2 != nullptr;
    if (_useBothLists) collect(objectOrGroup2, _listB);
    _notify = std::move(notifyCallback);
    _process = std::move(processCallback);
}

bool VzQuadTree::execute() {
    bool overlapFound = false;
    const auto test = [&](VzObject* a, VzObject* b) {
        if (a == b || !hullsOverlap(hullOf(*a), hullOf(*b))) return;
        if (_process && !_process(a, b)) return;
        overlapFound = true;
        if (_notify) _notify(a, b);
    };
    if (_useBothLists) {
        for (VzObject* a : _listA)
            for (VzObject* b : _listB) test(a, b);
    } else {
        for (std::size_t i = 0; i < _listA.size(); ++i)
            for (std::size_t j = i + 1; j < _listA.size(); ++j) test(_listA[i], _listA[j]);
    }
    return overlapFound;
}

void VzQuadTree::destroy() {
    _listA.clear();
    _listB.clear();
    _notify = nullptr;
    _process = nullptr;
    pool().push_back(Ref<VzQuadTree>(this));
}

} // namespace vudizi::system
