/*
 * Delivers an event by walking one list of listeners that is kept sorted by priority. While a walk
 * is under way, nested ones included, the list is neither reordered nor shrunk: additions go to a
 * waiting list and removals only set a flag. When the outermost walk ends, compact() drops the
 * flagged entries and merges the waiting ones. The duplicate check and hasEventListener() look at
 * both lists, so a waiting listener already counts as added.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

namespace platform {

void EventDispatcher::addEventListener(std::string_view type, const EventListener& listener, bool useCapture,
                                       int priority) {
    if (!listener) return;
    auto same = [&](const Entry& e) {
        return !e.removed && e.type == type && e.useCapture == useCapture && e.listener == listener;
    };
    if (std::any_of(_entries.begin(), _entries.end(), same) ||
        std::any_of(_pending.begin(), _pending.end(), same))
        return;
    Entry entry{std::string(type), listener, useCapture, priority, false};
    if (_dispatching > 0) {
        _pending.push_back(std::move(entry));
        return;
    }
    // The first entry of strictly lower priority marks the spot, so equal priorities keep the
    // order added: a new 5 put into 10, 5, 0 lands just before the 0.
    const auto at =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.priority < priority; });
    _entries.insert(at, std::move(entry));
}

void EventDispatcher::removeEventListener(std::string_view type, const EventListener& listener,
                                          bool useCapture) {
    auto match = [&](const Entry& e) {
        return e.type == type && e.useCapture == useCapture && e.listener == listener;
    };
    // The waiting list is not the one being walked, so its entries can be erased at once, even
    // during a dispatch.
    std::erase_if(_pending, match);
    for (Entry& e : _entries) {
        if (!e.removed && match(e)) {
            e.removed = true;
            _dirty = true;
        }
    }
    if (_dispatching == 0) compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    auto live = [&](const Entry& e) { return !e.removed && e.type == type; };
    return std::any_of(_entries.begin(), _entries.end(), live) ||
           std::any_of(_pending.begin(), _pending.end(), live);
}

void EventDispatcher::removeAllEventListeners() {
    _pending.clear();
    for (Entry& e : _entries) e.removed = true;
    _dirty = true;
    if (_dispatching == 0) compact();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    event.eventPhase = EventPhase::AT_TARGET;
    // Only listeners added without useCapture are reached from here.
    invokeListeners(event, false);
    return !event.isDefaultPrevented();
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    // Keeps this object alive while its own listeners run; one of them may drop the last
    // reference. (An object no Ref owns yet is left alone: holding it would free it.)
    const vudizi::Ref<EventDispatcher> hold(refCount() > 0 ? this : nullptr);
    event.currentTarget = this;
    // A listener that throws must not leave the list in its dispatching state.
    struct Depth {
        EventDispatcher& d;
        explicit Depth(EventDispatcher& owner) : d(owner) { ++d._dispatching; }
        ~Depth() {
            // Locals are destroyed in reverse order, so this runs before hold lets go of the
            // object that compact() works on.
            if (--d._dispatching == 0) d.compact();
        }
    } depth(*this);
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
        // The flag is read afresh at each step, so a listener removed by an earlier one in the
        // same walk is skipped.
        if (_entries[i].removed || _entries[i].useCapture != capturePhase || _entries[i].type != event.type)
            continue;
        const EventListener listener = _entries[i].listener;
        listener(event);
        if (event.isImmediatePropagationStopped()) break;
    }
}

void EventDispatcher::compact() {
    if (_dirty) {
        std::erase_if(_entries, [](const Entry& e) { return e.removed; });
        _dirty = false;
    }
    if (_pending.empty()) return;
    std::vector<Entry> pending;
    pending.swap(_pending);
    // Waiting entries are merged in the order they were added, by the same placing rule as in
    // addEventListener().
    for (Entry& p : pending) {
        const auto at = std::find_if(_entries.begin(), _entries.end(),
                                     [&](const Entry& e) { return e.priority < p.priority; });
        _entries.insert(at, std::move(p));
    }
}

} // namespace platform
