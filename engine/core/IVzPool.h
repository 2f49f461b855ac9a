/*
 * Lets pools of any element type be filled ahead and emptied through one interface.
 */
#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <vector>

namespace vudizi::util {

template <class T> class IVzPool {
public:
    virtual ~IVzPool() = default;
    virtual void preAllocate(int32_t numObjects) = 0;
    virtual std::vector<Ref<T>> clear() = 0;
};

} // namespace vudizi::util
