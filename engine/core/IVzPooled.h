#pragma once

#include "engine/core/IVzDestroyable.h"

namespace vudizi::util {

// A value that belongs to a pool and knows how to go back to it. Implementations keep a public
// `_inPool` flag, true while the object waits in its pool.
class IVzPooled : public IVzDestroyable {
public:
    virtual void put() = 0;
};

} // namespace vudizi::util
