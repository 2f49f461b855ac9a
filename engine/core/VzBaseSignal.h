#pragma once

#include "engine/core/IVzSignal.h"
#include "engine/core/VzSignalHandler.h"
#include "kit/Error.h"
#include "kit/Ref.h"

#include <cstddef>
#include <vector>

namespace vudizi::util {

// The listener list of a signal and every operation but the arity's own dispatch. Listeners run
// in registration order; removal is deferred while a dispatch walks the list, adding never is.
template <class... A> class VzBaseSignal : public RefCounted, public IVzSignal<A...> {
public:
    using Listener = Delegate<void(A...)>;
    using Handler = VzSignalHandler<A...>;

    std::vector<Ref<Handler>> handlers;
    std::vector<Ref<Handler>> pendingRemove;
    bool processingListeners = false;

    void add(const Listener& listener) override {
        if (listener) registerListener(listener, false);
    }

    void addOnce(const Listener& listener) override {
        if (listener) registerListener(listener, true);
    }

    void remove(const Listener& listener) override {
        if (!listener) return;
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            if (!(handlers[i]->listener == listener)) continue;
            if (processingListeners) {
                pendingRemove.push_back(handlers[i]);
            } else {
                Ref<Handler> handler = handlers[i];
                handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
                handler->destroy();
            }
            return;
        }
    }

    [[nodiscard]] bool has(const Listener& listener) const override {
        return listener && getHandler(listener) != nullptr;
    }

    // Empties the list at once, also in the middle of a dispatch, which then ends.
    void removeAll() override {
        std::vector<Ref<Handler>> old;
        old.swap(handlers);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i]) old[i]->destroy();
    }

    // Releases the lists' memory; the signal stays safe to call but holds nothing.
    void destroy() override {
        removeAll();
        handlers = {};
        pendingRemove = {};
    }

    Ref<Handler> registerListener(const Listener& listener, bool dispatchOnce) {
        Ref<Handler> handler = getHandler(listener);
        if (!handler) {
            handler = make<Handler>(listener, dispatchOnce);
            handlers.push_back(handler);
            return handler;
        }
        if (handler->dispatchOnce != dispatchOnce)
            throw Error("You cannot addOnce() then add() the same listener without removing the "
                        "relationship first.");
        return handler;
    }

    [[nodiscard]] Ref<Handler> getHandler(const Listener& listener) const {
        for (const Ref<Handler>& handler : handlers)
            if (handler->listener == listener) return handler;
        return nullptr;
    }

    // Fires the signal: every listener gets the same arguments.
    void dispatch(A... args) { dispatchAll(args...); }

protected:
    void dispatchAll(A... args) {
        const Ref<VzBaseSignal> keepAlive(this);
        // A listener that throws must not leave removals deferred for good.
        struct Finish {
            VzBaseSignal& signal;
            ~Finish() { signal.finishDispatch(); }
        } finish{*this};
        processingListeners = true;
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            const Ref<Handler> handler = handlers[i];
            // A copy, so that the listener survives its own removal while it runs.
            const Listener listener = handler->listener;
            if (listener) listener(args...);
            if (handler->dispatchOnce) remove(handler->listener);
        }
    }

private:
    void finishDispatch() noexcept {
        processingListeners = false;
        for (std::size_t i = 0; i < pendingRemove.size(); ++i) {
            const Listener listener = pendingRemove[i]->listener;
            remove(listener);
        }
        if (!pendingRemove.empty()) pendingRemove.clear();
    }
};

} // namespace vudizi::util
