#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vudizi {
class VzBasic;
class VzObject;
} // namespace vudizi

namespace vudizi::system {

// Finds the overlapping pairs of objects for VzG::overlap: every pair whose hulls overlap
// counts when there is no process callback or it accepts the pair; counted pairs go to the
// notify callback.
class VzQuadTree : public RefCounted {
public:
    using NotifyCallback = std::function<void(VzBasic*, VzBasic*)>;
    using ProcessCallback = std::function<bool(VzBasic*, VzBasic*)>;

    static inline int32_t divisions = 6;

    [[nodiscard]] static Ref<VzQuadTree> recycle(double x, double y, double width, double height);

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    void load(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2 = nullptr,
              NotifyCallback notifyCallback = nullptr, ProcessCallback processCallback = nullptr);
    bool execute();
    // Returns the tree to its pool.
    void destroy();

private:
    static void collect(VzBasic* objectOrGroup, std::vector<VzObject*>& into);

    std::vector<VzObject*> _listA;
    std::vector<VzObject*> _listB;
    bool _useBothLists = false;
    NotifyCallback _notify;
    ProcessCallback _process;
};

} // namespace vudizi::system
