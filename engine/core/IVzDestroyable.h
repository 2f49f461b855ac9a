#pragma once

namespace vudizi::util {

// Anything that can be told to release what it holds. destroy() must be safe to call twice and,
// for pooled types, must leave the object reusable.
class IVzDestroyable {
public:
    virtual ~IVzDestroyable() = default;
    virtual void destroy() = 0;
};

} // namespace vudizi::util
