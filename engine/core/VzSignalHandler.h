#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"

#include <utility>

namespace vudizi::util {

// One listener entry of a signal. Shared between the signal's lists, so that destroying it
// (which empties its listener) is seen by a removal that is still queued.
template <class... A> class VzSignalHandler : public RefCounted, public IVzDestroyable {
public:
    using Listener = Delegate<void(A...)>;

    Listener listener;
    bool dispatchOnce = false;

    void construct(Listener listener_, bool dispatchOnce_) {
        listener = std::move(listener_);
        dispatchOnce = dispatchOnce_;
    }

    void destroy() override { listener = nullptr; }
};

} // namespace vudizi::util
