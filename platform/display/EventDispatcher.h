#pragma once

#include "kit/Delegate.h"
#include "kit/Ref.h"
#include "platform/display/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

using EventListener = vudizi::Delegate<void(Event&)>;

// Listeners by event type, called in priority order (higher first, then in the order added).
// A listener added during a dispatch of its type waits for the next dispatch; one removed
// during a dispatch is not called again, not even in that dispatch.
class EventDispatcher : public vudizi::RefCounted {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override = default;

    // Adding the same (type, listener, capture) again changes nothing.
    void addEventListener(std::string_view type, const EventListener& listener, bool useCapture = false,
                          int priority = 0);
    void removeEventListener(std::string_view type, const EventListener& listener, bool useCapture = false);
    [[nodiscard]] bool hasEventListener(std::string_view type) const;
    void removeAllEventListeners();

    // Dispatches at this object (display objects add capture and bubble phases). Returns false
    // when a listener prevented the default action.
    virtual bool dispatchEvent(Event& event);

protected:
    // Calls this object's listeners of one phase. Returns false when propagation stopped
    // immediately.
    void invokeListeners(Event& event, bool capturePhase);

private:
    struct Entry {
        std::string type;
        EventListener listener;
        bool useCapture;
        int priority;
        bool removed;
    };
    void compact();

    std::vector<Entry> _entries;
    std::vector<Entry> _pending;
    int _dispatching = 0;
    bool _dirty = false;
};

} // namespace platform
