/*
 * Routes the storage of reference-counted objects to the engine's small-object cache and names an
 * object by its class record, or "[object]" without one.
 */
#include "kit/Ref.h"

#include "kit/ClassInfo.h"
#include "kit/SmallObjects.h"

namespace vudizi {

void* takeObjectBlock(std::size_t size) { return SmallObjects::engine().take(size); }

void giveObjectBlock(void* block, std::size_t size) noexcept { SmallObjects::engine().give(block, size); }

std::string RefCounted::toString() const {
    const ClassInfo* info = classInfo();
    return info ? info->name() : std::string("[object]");
}

} // namespace vudizi
