/*
 * Advances the listed timers by the elapsed game time, then runs the callbacks of those that
 * completed a loop. Counting and calling are separate passes, because a callback may start or
 * cancel timers and so change the list. The preStateSwitch signal empties the list through clear.
 */
#include "engine/core/VzTimerManager.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"

namespace vudizi::util {

void VzTimerManager::construct() {
    _timers.clear();
    set_visible(false);
    if (VzG::signals) VzG::signals->preStateSwitch->add(Delegate<void()>(this, &VzTimerManager::clear));
}

void VzTimerManager::add(const Ref<VzTimer>& timer) { _timers.push_back(timer); }

void VzTimerManager::remove(const Ref<VzTimer>& timer) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i] != timer) continue;
        // Fills the gap with the last timer instead of shifting, so order is not kept: removing A
        // from A, B, C leaves C, B.
        _timers[i] = std::move(_timers.back());
        _timers.pop_back();
        return;
    }
}

void VzTimerManager::clear() {
    // A dropped timer is no longer listed, so a later start must list it again.
    for (const Ref<VzTimer>& timer : _timers) timer->_inManager = false;
    _timers.clear();
}

void VzTimerManager::completeAll() {
    _completing.clear();
    // Timers with 0 loops never finish and would trap the loop below.
    for (const Ref<VzTimer>& timer : _timers)
        if (timer->loops > 0 && timer->active) _completing.push_back(timer);
    for (std::size_t i = 0; i < _completing.size(); ++i) {
        const Ref<VzTimer> timer = _completing[i];
        while (!timer->finished) {
            // Passing exactly the time left completes one loop per pass, so a timer with three
            // loops left calls back three times.
            timer->update(timer->get_timeLeft());
            timer->onLoopFinished();
        }
    }
    _completing.clear();
}

void VzTimerManager::forEach(const std::function<void(VzTimer&)>& function) {
    for (std::size_t i = 0; i < _timers.size(); ++i) function(*_timers[i]);
}

void VzTimerManager::update(double elapsed) {
    _loopedTimers.clear();
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        VzTimer& timer = *_timers[i];
        if (!timer.active || timer.finished || timer.time < 0) continue;
        const int32_t before = timer._loopsCounter;
        timer.update(elapsed);
        // Listed once however many loops passed: with a time of 1, a step of 2.5 counts two loops
        // but gives one callback.
        if (before != timer._loopsCounter) _loopedTimers.push_back(_timers[i]);
    }
    for (std::size_t i = 0; i < _loopedTimers.size(); ++i) {
        const Ref<VzTimer> timer = std::move(_loopedTimers[i]);
        timer->onLoopFinished();
    }
    _loopedTimers.clear();
}

void VzTimerManager::destroy() {
    clear();
    _timers.shrink_to_fit();
    if (VzG::signals) VzG::signals->preStateSwitch->remove(Delegate<void()>(this, &VzTimerManager::clear));
    VzBasic::destroy();
}

} // namespace vudizi::util
