#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Delegate.h"

namespace vudizi::util {

// What owners and users of a signal program against; A... are the dispatch arguments.
template <class... A> class IVzSignal : public IVzDestroyable {
public:
    using Listener = Delegate<void(A...)>;

    // The signal's dispatch, bound to it.
    [[nodiscard]] virtual Listener get_dispatch() = 0;
    virtual void add(const Listener& listener) = 0;
    virtual void addOnce(const Listener& listener) = 0;
    virtual void remove(const Listener& listener) = 0;
    virtual void removeAll() = 0;
    [[nodiscard]] virtual bool has(const Listener& listener) const = 0;
};

} // namespace vudizi::util
