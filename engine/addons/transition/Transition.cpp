/*
 * Wraps a single transition effect in a sub-state: createEffect picks the effect from the
 * description, and start, setStatus and the finish callback are passed on to it. Without an effect
 * those calls do nothing.
 */
#include "engine/addons/transition/Transition.h"

#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionEffect.h"
#include "engine/addons/transition/TransitionFade.h"
#include "engine/addons/transition/TransitionTiles.h"

namespace vudizi::addons::transition {

Transition::Transition() = default;
Transition::~Transition() = default;

void Transition::construct(const Ref<TransitionData>& data) {
    VzSubState::construct(0);
    _effect = createEffect(data);
    // Null data or a type such as "none" ends here, leaving an empty sub-state.
    if (!_effect) return;
    _effect->scrollFactor->set(0, 0);
    add(_effect);
}

Ref<TransitionEffect> Transition::createEffect(const Ref<TransitionData>& data) {
    if (!data) return nullptr;
    if (data->type == "fade") return make<TransitionFade>(data);
    if (data->type == "tiles") return make<TransitionTiles>(data);
    return nullptr;
}

void Transition::update(double elapsed) {
    VzSubState::update(elapsed);
    // The local reference keeps the effect alive through its update even if something that update
    // triggers clears _effect.
    if (const Ref<TransitionEffect> effect = _effect) effect->update(elapsed);
}

void Transition::destroy() {
    VzSubState::destroy();
    // A timer started by delayThenFinish may still hold the effect, so its callback is dropped
    // before this state lets go of it.
    if (_effect) _effect->finishCallback = nullptr;
    _effect = nullptr;
}

void Transition::start(int32_t status) {
    if (_effect) _effect->start(status);
}

void Transition::setStatus(int32_t status) {
    if (_effect) _effect->setStatus(status);
}

Delegate<void()> Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : nullptr;
}

Delegate<void()> Transition::set_finishCallback(Delegate<void()> callback) {
    if (!_effect) return nullptr;
    _effect->finishCallback = std::move(callback);
    return _effect->finishCallback;
}

} // namespace vudizi::addons::transition
