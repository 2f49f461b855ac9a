#pragma once

#include "engine/core/VzRect.h"
#include "engine/system/VzLinkedList.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>

namespace vudizi {
class VzBasic;
class VzObject;
} // namespace vudizi

namespace vudizi::system {

// The spatial index behind VzG::overlap and VzG::collide. An object is filed in the deepest
// node that wholly contains it, or in every quadrant it straddles; each node then tests its
// list A against its list B (or, with one set, against the objects after it in list A) with
// hulls that span each object's previous and current position. Trees and list nodes come from
// class-wide pools; the working state of a pass is class-wide, so one pass runs at a time.
class VzQuadTree : public math::VzRect {
public:
    using NotifyCallback = std::function<void(VzBasic*, VzBasic*)>;
    using ProcessCallback = std::function<bool(VzBasic*, VzBasic*)>;

    VzQuadTree() = default;
    void construct(double x, double y, double width, double height, VzQuadTree* parent = nullptr);

    bool exists = true;
    bool _canSubdivide = false;
    Ref<VzLinkedList> _headA;
    Ref<VzLinkedList> _tailA;
    Ref<VzLinkedList> _headB;
    Ref<VzLinkedList> _tailB;
    Ref<VzQuadTree> _northWestTree;
    Ref<VzQuadTree> _northEastTree;
    Ref<VzQuadTree> _southEastTree;
    Ref<VzQuadTree> _southWestTree;
    double _leftEdge = 0;
    double _rightEdge = 0;
    double _topEdge = 0;
    double _bottomEdge = 0;
    double _halfWidth = 0;
    double _halfHeight = 0;
    double _midpointX = 0;
    double _midpointY = 0;
    Ref<VzQuadTree> next;

    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;
    // Halvings the root allows; at least 1 whenever a root is reset.
    static inline int32_t divisions = 0;
    static inline int32_t _min = 0;
    static inline VzObject* _object = nullptr;
    static inline double _objectLeftEdge = 0;
    static inline double _objectTopEdge = 0;
    static inline double _objectRightEdge = 0;
    static inline double _objectBottomEdge = 0;
    static inline int32_t _list = A_LIST;
    static inline bool _useBothLists = false;
    // The caller's callbacks, borrowed for the pass.
    static inline const ProcessCallback* _processingCallback = nullptr;
    static inline const NotifyCallback* _notifyCallback = nullptr;
    static inline VzLinkedList* _iterator = nullptr;
    static inline double _objectHullX = 0;
    static inline double _objectHullY = 0;
    static inline double _objectHullWidth = 0;
    static inline double _objectHullHeight = 0;
    static inline double _checkObjectHullX = 0;
    static inline double _checkObjectHullY = 0;
    static inline double _checkObjectHullWidth = 0;
    static inline double _checkObjectHullHeight = 0;
    static inline int32_t _NUM_CACHED_QUAD_TREES = 0;
    static inline Ref<VzQuadTree> _cachedTreesHead;

    [[nodiscard]] static Ref<VzQuadTree> recycle(double x, double y, double width, double height,
                                                 VzQuadTree* parent = nullptr);
    static void clearCache();

    void reset(double x, double y, double width, double height, VzQuadTree* parent = nullptr);
    // The callbacks must outlive execute().
    void load(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2 = nullptr,
              const NotifyCallback& notifyCallback = nullptr,
              const ProcessCallback& processCallback = nullptr);
    void add(VzBasic* objectOrGroup, int32_t list);
    bool execute();
    // Returns the node, its lists and its subtree to the pools.
    void destroy() override;

protected:
    // Files one object's box into the current list; objects that cannot collide are skipped.
    void fileObject(VzObject* object);
    void addObject();
    void addToList();
    bool overlapNode();

private:
    void fileInChild(Ref<VzQuadTree>& child, double x, double y);
    static void appendTo(Ref<VzLinkedList>& tail, VzObject* object);
};

} // namespace vudizi::system
