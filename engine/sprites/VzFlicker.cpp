/*
 * Blinks objects with a looping timer and a static map from each object to its running effect.
 * flicker takes an effect from the pool, starts it and binds it; the timer then calls
 * flickerProgress, which toggles visibility and finishes on the last loop. Stopping, finishing and
 * state switches all pass through releaseToPool, which unbinds the object.
 */
#include "engine/sprites/VzFlicker.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzTimer.h"
#include "kit/Numbers.h"

#include <vector>

namespace vudizi::effects {

util::VzPool<VzFlicker>& VzFlicker::get_pool() {
    static util::VzPool<VzFlicker> pool;
    return pool;
}

std::unordered_map<const VzObject*, Ref<VzFlicker>>& VzFlicker::boundObjects() {
    static std::unordered_map<const VzObject*, Ref<VzFlicker>> bound;
    return bound;
}

Ref<VzFlicker> VzFlicker::flicker(const Ref<VzObject>& object, double duration, double interval,
                                  bool endVisibility, bool forceRestart, Callback completionCallback,
                                  Callback progressCallback) {
    if (!object) return nullptr;
    if (isFlickering(object.get())) {
        // The running effect is returned unchanged, and the new settings and callbacks are
        // dropped.
        if (!forceRestart) return boundObjects()[object.get()];
        stopFlickering(object.get());
    }
    if (interval <= 0) interval = VzG::elapsed;

    listenForStateSwitch();
    Ref<VzFlicker> effect = get_pool().get();
    effect->start(object, duration, interval, endVisibility, std::move(completionCallback),
                  std::move(progressCallback));
    boundObjects()[object.get()] = effect;
    return effect;
}

bool VzFlicker::isFlickering(const VzObject* object) { return boundObjects().contains(object); }

void VzFlicker::stopFlickering(const VzObject* object) {
    const auto it = boundObjects().find(object);
    if (it == boundObjects().end()) return;
    // A reference of its own, because stop erases the map entry that it points to.
    const Ref<VzFlicker> effect = it->second;
    effect->stop();
}

void VzFlicker::start(const Ref<VzObject>& newObject, double newDuration, double newInterval,
                      bool newEndVisibility, Callback newCompletionCallback, Callback newProgressCallback) {
    object = newObject;
    duration = newDuration;
    interval = newInterval;
    endVisibility = newEndVisibility;
    completionCallback = std::move(newCompletionCallback);
    progressCallback = std::move(newProgressCallback);
    timer = make<util::VzTimer>();
    // An interval of 0 (a step of length 0) counts as one loop per step.
    const int32_t loops = interval > 0 ? num::truncInt(duration / interval) : 0;
    // A duration of 1 at 0.04 gives 25 loops. With duration 0 the count is 0, flickerProgress
    // never takes its finishing branch, and the effect lasts until stopped or released.
    timer->start(
        interval, [this](util::VzTimer& t) { flickerProgress(t); }, loops);
}

void VzFlicker::stop() {
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    releaseToPool();
}

void VzFlicker::releaseToPool() {
    const Ref<VzFlicker> keep(this);
    if (timer) {
        timer->cancel();
        timer->onComplete = nullptr;
    }
    if (object) {
        const auto it = boundObjects().find(object.get());
        // Erases only its own entry, never that of another effect bound to the same object.
        if (it != boundObjects().end() && it->second.get() == this) boundObjects().erase(it);
    }
    get_pool().put(keep);
}

void VzFlicker::flickerProgress(util::VzTimer& t) {
    const Ref<VzFlicker> keep(this);
    if (!object) return;
    object->set_visible(!object->visible);
    if (progressCallback) progressCallback(*this);
    // The progress callback may have ended this effect and cleared the object.
    if (!object) return;
    if (t.loops > 0 && t.get_elapsedLoops() == t.loops) {
        object->set_visible(endVisibility);
        if (completionCallback) completionCallback(*this);
        if (object) releaseToPool();
    }
}

void VzFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

void VzFlicker::releaseAll() {
    // Copied first, since releaseToPool erases from the map and would break the loop over it.
    // Unlike stop, this does not make the objects visible again.
    std::vector<Ref<VzFlicker>> running;
    running.reserve(boundObjects().size());
    for (const auto& [object, effect] : boundObjects()) running.push_back(effect);
    for (const Ref<VzFlicker>& effect : running) effect->releaseToPool();
}

void VzFlicker::listenForStateSwitch() {
    if (!VzG::signals) return;
    const Delegate<void()> listener(&VzFlicker::releaseAll);
    if (!VzG::signals->preStateSwitch->has(listener)) VzG::signals->preStateSwitch->add(listener);
}

} // namespace vudizi::effects
