#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi {
class VzObject;
}

namespace vudizi::system {

// A pooled singly linked node holding one object of a quad tree's list. The object is not
// owned: a list lives for one overlap pass, while its objects are held by their groups.
class VzLinkedList : public RefCounted, public util::IVzDestroyable {
public:
    VzObject* object = nullptr;
    // The following node, or the next free node while pooled.
    Ref<VzLinkedList> next;
    bool exists = true;

    static inline int32_t _NUM_CACHED_VZ_LIST = 0;
    static inline Ref<VzLinkedList> _cachedListsHead;

    [[nodiscard]] static Ref<VzLinkedList> recycle();
    // Returns this node and the rest of its chain to the pool; a pooled node is left alone.
    void destroy() override;
    static void clearCache();
};

} // namespace vudizi::system
