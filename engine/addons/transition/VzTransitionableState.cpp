#include "engine/addons/transition/VzTransitionableState.h"

#include "engine/addons/transition/EffectStatus.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/core/VzG.h"
#include "kit/Delegate.h"

namespace vudizi::addons::transition {

Ref<TransitionData> VzTransitionableState::defaultTransIn;
Ref<TransitionData> VzTransitionableState::defaultTransOut;
bool VzTransitionableState::skipNextTransIn = false;
bool VzTransitionableState::skipNextTransOut = false;

namespace {
// A type that makes no transition would leave the handshake with nothing to finish it: as
// written, "fade" and "tiles" make one and any other type crashed the state. It is none here.
bool makesTransition(const Ref<TransitionData>& data) {
    return data && (data->type == "fade" || data->type == "tiles");
}
} // namespace

const ClassInfo& VzTransitionableState::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzTransitionableState>("vudizi.addons.transition.VzTransitionableState",
                                                 &VzState::staticClass())
            .field("transOutFinished", &VzTransitionableState::transOutFinished)
            .field("_exiting", &VzTransitionableState::_exiting)
            .prop("hasTransIn", &VzTransitionableState::get_hasTransIn, nullptr)
            .prop("hasTransOut", &VzTransitionableState::get_hasTransOut, nullptr)
            .done();
    return info;
}

void VzTransitionableState::staticInit() {
    defaultTransIn = nullptr;
    defaultTransOut = nullptr;
    skipNextTransIn = false;
    skipNextTransOut = false;
}

VzTransitionableState::VzTransitionableState() = default;
VzTransitionableState::~VzTransitionableState() = default;

void VzTransitionableState::construct(const Ref<TransitionData>& newTransIn,
                                      const Ref<TransitionData>& newTransOut) {
    transOutFinished = false;
    _exiting = false;
    transIn = newTransIn;
    transOut = newTransOut;
    if (!transIn && defaultTransIn) transIn = defaultTransIn;
    if (!transOut && defaultTransOut) transOut = defaultTransOut;
    VzState::construct();
}

// The descriptions are usually the shared defaults: dropped, never destroyed.
void VzTransitionableState::destroy() {
    // A leaving transition that was skipped switches before the sub-state is opened; the base
    // destroys only an open one, and the pending one would keep this state alive.
    if (_requestedSubState && _requestedSubState != subState) {
        const Ref<VzSubState> pending = std::move(_requestedSubState);
        _requestedSubState = nullptr;
        pending->destroy();
    }
    VzState::destroy();
    transIn = nullptr;
    transOut = nullptr;
    _onExit = nullptr;
    _cover = nullptr;
}

void VzTransitionableState::create() {
    VzState::create();
    transitionIn();
}

void VzTransitionableState::openSubState(const Ref<VzSubState>& requested) {
    if (_exiting && requested.get() != _cover) {
        // Ended as a closed one would be, though it was never opened.
        if (requested && destroySubStates) requested->destroy();
        return;
    }
    VzState::openSubState(requested);
}

bool VzTransitionableState::switchTo(const Ref<VzState>& nextState) {
    if (!get_hasTransOut()) return true;
    if (!_exiting) transitionToState(nextState);
    return transOutFinished;
}

void VzTransitionableState::transitionToState(const Ref<VzState>& nextState) {
    _exiting = true;
    transitionOut([nextState] { VzG::switchState(nextState); });
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

void VzTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    const Ref<Transition> trans = createTransition(transIn);
    trans->setStatus(EffectStatus::FULL);
    openSubState(trans);
    trans->set_finishCallback(Delegate<void()>(this, &VzTransitionableState::finishTransIn));
    trans->start(EffectStatus::OUT);
}

void VzTransitionableState::transitionOut(std::function<void()> onExit) {
    _onExit = std::move(onExit);
    if (!get_hasTransOut()) {
        if (_onExit) _onExit();
        return;
    }
    const Ref<Transition> trans = createTransition(transOut);
    trans->setStatus(EffectStatus::EMPTY);
    _cover = trans.get();
    openSubState(trans);
    trans->set_finishCallback(Delegate<void()>(this, &VzTransitionableState::finishTransOut));
    trans->start(EffectStatus::IN);
}

Ref<Transition> VzTransitionableState::createTransition(const Ref<TransitionData>& data) const {
    if (!makesTransition(data)) return nullptr;
    return make<Transition>(data);
}

void VzTransitionableState::finishTransIn() { closeSubState(); }

void VzTransitionableState::finishTransOut() {
    transOutFinished = true;
    if (!_exiting) closeSubState();
    if (_onExit) {
        // A copy runs: the switch it asks for may come back here.
        const std::function<void()> onExit = _onExit;
        onExit();
    }
}

bool VzTransitionableState::get_hasTransIn() const { return makesTransition(transIn); }

bool VzTransitionableState::get_hasTransOut() const { return makesTransition(transOut); }

} // namespace vudizi::addons::transition
