/*
 * Holds the part of an effect's life that does not depend on its look: start records the state to
 * end in, delayThenFinish waits on a timer, and onFinish marks the end and calls the callback.
 */
#include "engine/addons/transition/TransitionEffect.h"

#include "engine/addons/transition/TransitionData.h"
#include "engine/core/VzTimer.h"

namespace vudizi::addons::transition {

TransitionEffect::TransitionEffect() = default;
TransitionEffect::~TransitionEffect() = default;

void TransitionEffect::construct(const Ref<TransitionData>& data) {
    _finalDelayTime = 0;
    finished = false;
    _started = false;
    _data = data;
    group::VzSpriteGroup::construct();
}

void TransitionEffect::start(int32_t status) {
    _started = true;
    // IN ends FULL; every other status ends EMPTY.
    _endStatus = status == EffectStatus::IN ? EffectStatus::FULL : EffectStatus::EMPTY;
}

void TransitionEffect::setStatus(int32_t) {}

void TransitionEffect::delayThenFinish() {
    // The timer's function holds this reference, so the effect still exists when the delay runs
    // out.
    const Ref<TransitionEffect> self(this);
    make<util::VzTimer>()->start(
        _finalDelayTime, [self](util::VzTimer& timer) { self->onFinish(timer); }, 1);
}

void TransitionEffect::onFinish(util::VzTimer&) {
    // Set before the callback runs, so the callback already sees the effect as finished.
    finished = true;
    if (!finishCallback) return;
    // Cleared before the call: the callback may switch state and so destroy this effect.
    const Delegate<void()> callback = std::move(finishCallback);
    finishCallback = nullptr;
    callback();
}

void TransitionEffect::destroy() {
    group::VzSpriteGroup::destroy();
    finishCallback = nullptr;
}

} // namespace vudizi::addons::transition
