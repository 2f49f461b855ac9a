#include "engine/core/VzTimer.h"

#include "engine/core/VzTimerManager.h"

#include <cmath>
#include <cstdlib>

namespace vudizi::util {

Ref<VzTimerManager> VzTimer::globalManager;

VzTimer::VzTimer() = default;
VzTimer::~VzTimer() = default;

void VzTimer::construct() { manager = globalManager; }

void VzTimer::construct(const Ref<VzTimerManager>& timerManager) {
    manager = timerManager ? timerManager : globalManager;
}

VzTimer* VzTimer::start(double newTime, Callback callback, int32_t newLoops) {
    if (manager && !_inManager) {
        manager->add(Ref<VzTimer>(this));
        _inManager = true;
    }
    time = std::abs(newTime);
    loops = newLoops == INT32_MIN ? INT32_MAX : std::abs(newLoops);
    active = true;
    finished = false;
    onComplete = std::move(callback);
    _timeCounter = 0;
    _loopsCounter = 0;
    return this;
}

VzTimer* VzTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    return start(newTime, onComplete, loops);
}

void VzTimer::cancel() {
    finished = true;
    active = false;
    if (manager && _inManager) {
        manager->remove(Ref<VzTimer>(this));
        _inManager = false;
    }
}

void VzTimer::update(double elapsed) {
    _timeCounter += elapsed;
    // A time of 0 (or one that cannot be counted down) completes one loop per update: the
    // counter would never drop below it, and unlimited loops would never end.
    const bool countable = time > 0 && std::isfinite(time);
    while (_timeCounter >= time && active && !finished) {
        _timeCounter = countable ? _timeCounter - time : 0;
        _loopsCounter++;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        if (!countable) break;
    }
}

void VzTimer::onLoopFinished() {
    if (finished) cancel();
    if (onComplete) {
        // Held for the call: the callback may drop the last other reference to this timer.
        const Ref<VzTimer> keep(this);
        const Callback callback = onComplete;
        callback(*this);
    }
}

void VzTimer::destroy() { onComplete = nullptr; }

} // namespace vudizi::util
