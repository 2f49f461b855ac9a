/*
 * Runs a state's update and drawing together with those of the one substate it may have open.
 * openSubState() and closeSubState() only record a request; tryUpdate() carries it out through
 * resetSubState(), after the state's own update and before the substate's. draw() puts the
 * substate over the state, and destroy() takes an open substate down with its parent.
 */
#include "engine/game/VzState.h"

#include "engine/core/VzG.h"
#include "engine/game/VzSubState.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/InputFrontEnd.h"

namespace vudizi {

const ClassInfo& VzState::staticClass() {
    static const ClassInfo& info = ClassInfo::define<VzState>("vudizi.VzState", &group::typedGroupClassInfo())
                                       .field("persistentUpdate", &VzState::persistentUpdate)
                                       .field("persistentDraw", &VzState::persistentDraw)
                                       .field("destroySubStates", &VzState::destroySubStates)
                                       .done();
    return info;
}

VzState::VzState() = default;
VzState::~VzState() = default;

void VzState::construct(int32_t maxSize) { VzTypedGroup::construct(maxSize); }

void VzState::create() {}

// A later request replaces one not yet carried out. Passing null closes the open substate and
// opens nothing.
void VzState::openSubState(const Ref<VzSubState>& requested) {
    _requestSubStateReset = true;
    _requestedSubState = requested;
}

void VzState::closeSubState() { _requestSubStateReset = true; }

bool VzState::switchTo(const Ref<VzState>&) { return true; }

void VzState::onResize(int32_t, int32_t) {}

util::VzColor VzState::get_bgColor() const {
    return VzG::cameras ? VzG::cameras->get_bgColor() : util::VzColor::BLACK;
}

util::VzColor VzState::set_bgColor(util::VzColor color) {
    if (VzG::cameras) VzG::cameras->set_bgColor(color);
    return color;
}

// Built on first use; until then resetSubState() finds it null and skips the dispatch.
const Ref<VzState::SubStateSignal>& VzState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened = make<SubStateSignal>();
    return _subStateOpened;
}

const Ref<VzState::SubStateSignal>& VzState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed = make<SubStateSignal>();
    return _subStateClosed;
}

void VzState::tryUpdate(double elapsed) {
    if (persistentUpdate || !subState) update(elapsed);
    if (_requestSubStateReset) {
        // Cleared before the reset, so that a flag raised again by a callback stays set for the
        // next tryUpdate().
        _requestSubStateReset = false;
        resetSubState();
    }
    // Held for the call: a substate that closes its parent's chain must not vanish under it.
    if (Ref<VzSubState> open = subState) open->tryUpdate(elapsed);
}

void VzState::resetSubState() {
    if (Ref<VzSubState> closing = subState) {
        if (closing->closeCallback) closing->closeCallback();
        if (_subStateClosed) _subStateClosed->dispatch1(closing);
        if (destroySubStates) closing->destroy();
    }

    // Taken after the closing callbacks have run, so a substate requested by one of them is opened
    // here.
    subState = std::move(_requestedSubState);
    _requestedSubState = nullptr;

    if (Ref<VzSubState> opening = subState) {
        if (!persistentUpdate && VzG::inputs) VzG::inputs->onStateSwitch();
        opening->_parentState = this;
        // With destroySubStates off, a closed substate can be opened again; _created keeps
        // create() to the first opening.
        if (!opening->_created) {
            opening->_created = true;
            opening->create();
        }
        if (opening->openCallback) opening->openCallback();
        if (_subStateOpened) _subStateOpened->dispatch1(opening);
    }
}

void VzState::draw() {
    if (persistentDraw || !subState) VzTypedGroup::draw();
    if (Ref<VzSubState> open = subState) open->draw();
}

void VzState::destroy() {
    if (_subStateOpened) _subStateOpened->destroy();
    if (_subStateClosed) _subStateClosed->destroy();
    if (Ref<VzSubState> open = subState) {
        open->destroy();
        subState = nullptr;
    }
    VzTypedGroup::destroy();
}

} // namespace vudizi
