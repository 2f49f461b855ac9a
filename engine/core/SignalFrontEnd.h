/*
 * Gathers the engine-wide signals in one object, so that listeners can subscribe in a single
 * place. Each signal is created with the object by its member initialiser, so a listener can be
 * added at once. Nothing here dispatches: when and in what order the signals fire is up to the
 * code that holds this object.
 */
#pragma once

#include "engine/core/VzSignal.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi {
class VzState;
}

namespace vudizi::system::frontEnds {

// The engine-wide signals the game object dispatches.
class SignalFrontEnd : public RefCounted {
public:
    Ref<util::VzSignal0> preStateSwitch = make<util::VzSignal0>();
    Ref<util::VzSignal0> postStateSwitch = make<util::VzSignal0>();
    // Passes the state by const reference, so a listener that keeps it must copy the Ref.
    Ref<util::VzSignal1<const Ref<VzState>&>> preStateCreate = make<util::VzSignal1<const Ref<VzState>&>>();
    Ref<util::VzSignal2<int32_t, int32_t>> gameResized = make<util::VzSignal2<int32_t, int32_t>>();
    Ref<util::VzSignal0> preGameReset = make<util::VzSignal0>();
    Ref<util::VzSignal0> postGameReset = make<util::VzSignal0>();
    Ref<util::VzSignal0> preGameStart = make<util::VzSignal0>();
    Ref<util::VzSignal0> postGameStart = make<util::VzSignal0>();
    Ref<util::VzSignal0> preUpdate = make<util::VzSignal0>();
    Ref<util::VzSignal0> postUpdate = make<util::VzSignal0>();
    Ref<util::VzSignal0> preDraw = make<util::VzSignal0>();
    Ref<util::VzSignal0> postDraw = make<util::VzSignal0>();
    Ref<util::VzSignal0> focusGained = make<util::VzSignal0>();
    Ref<util::VzSignal0> focusLost = make<util::VzSignal0>();

    // Older names of two of the signals: the same objects.
    [[nodiscard]] const Ref<util::VzSignal0>& get_stateSwitched() const noexcept { return preStateSwitch; }
    // A listener added here runs with postGameStart, not preGameStart.
    [[nodiscard]] const Ref<util::VzSignal0>& get_gameStarted() const noexcept { return postGameStart; }
};

} // namespace vudizi::system::frontEnds
