/*
 * Hands out one closure per registration and routes each of them back to fire, which moves the id
 * from pending to fired and lowers the count. The pending map decides whether a call counts: a
 * closure called twice finds its id gone and only logs. The callback runs inside the call that
 * brings the count to zero.
 */
#include "source/menus/MultiCallback.h"

#include "kit/Trace.h"

namespace game {

void MultiCallback::construct(Callback newCallback, std::optional<std::string> newLogId) {
    callback = std::move(newCallback);
    logId = std::move(newLogId);
}

std::function<void()> MultiCallback::add(const std::string& id) {
    // The running count keeps equal ids apart: adding "a" twice gives "0:a" and "1:a".
    const std::string fullId = std::to_string(_length) + ":" + id;
    _length += 1;
    _numRemaining += 1;
    // The stored entry only marks the id as pending; holding the countdown from inside its own
    // map would keep it alive for ever.
    _unfired[fullId] = [] {};
    vudizi::Ref<MultiCallback> self(this);
    return [self, fullId] { self->fire(fullId); };
}

void MultiCallback::fire(const std::string& fullId) {
    const auto found = _unfired.find(fullId);
    if (found == _unfired.end()) {
        log("already fired " + fullId);
        return;
    }
    _unfired.erase(found);
    _fired.push_back(fullId);
    _numRemaining -= 1;
    log("fired " + fullId + ", " + std::to_string(_numRemaining) + " remaining");
    if (_numRemaining == 0) {
        log("all callbacks fired");
        if (callback) {
            // The copy keeps the function alive if the call replaces callback.
            const Callback call = callback;
            call();
        }
    }
}

void MultiCallback::log(const std::string& message) const {
    if (logId) vudizi::trace(*logId + ": " + message);
}

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    ids.reserve(_unfired.size());
    for (const auto& [id, fn] : _unfired) ids.push_back(id);
    return ids;
}

} // namespace game
