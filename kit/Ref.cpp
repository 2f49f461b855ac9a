#include "kit/Ref.h"

#include "kit/ClassInfo.h"

namespace vudizi {

std::string RefCounted::toString() const {
    const ClassInfo* info = classInfo();
    return info ? info->name() : std::string("[object]");
}

} // namespace vudizi
