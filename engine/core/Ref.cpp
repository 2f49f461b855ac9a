/*
 * Names an object by its class info, or "[object]" without one.
 */
#include "engine/core/Ref.h"

#include "engine/core/ClassInfo.h"

namespace vudizi {

std::string RefCounted::toString() const {
    const ClassInfo* info = classInfo();
    return info ? info->name() : std::string("[object]");
}

} // namespace vudizi
