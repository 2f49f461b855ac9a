/*
 * Gives each engine event its own signal object, created together with the holder so that
 * listeners can attach as soon as it exists. What a listener receives is fixed by the signal's
 * type.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/VzTypedSignal.h"

#include <cstdint>

namespace vudizi {
// A declaration is enough, as the state appears here only as the type argument of a Ref.
class VzState;
}

namespace vudizi::system::frontEnds {

// The engine-wide signals that the game object dispatches.
class SignalFrontEnd : public RefCounted {
public:
    using Signal0 = util::VzTypedSignal<void()>;
    using StateSignal = util::VzTypedSignal<void(const Ref<VzState>&)>;
    using SizeSignal = util::VzTypedSignal<void(int32_t, int32_t)>;

    // The initialisers run for each instance, so two holders never share a signal.
    Ref<Signal0> preStateSwitch = make<Signal0>();
    Ref<Signal0> postStateSwitch = make<Signal0>();
    Ref<StateSignal> preStateCreate = make<StateSignal>();
    // Listeners get two integers here, where the Signal0 members pass nothing.
    Ref<SizeSignal> gameResized = make<SizeSignal>();
    Ref<Signal0> preGameReset = make<Signal0>();
    Ref<Signal0> postGameReset = make<Signal0>();
    Ref<Signal0> preGameStart = make<Signal0>();
    Ref<Signal0> postGameStart = make<Signal0>();
    Ref<Signal0> preUpdate = make<Signal0>();
    Ref<Signal0> postUpdate = make<Signal0>();
    Ref<Signal0> preDraw = make<Signal0>();
    Ref<Signal0> postDraw = make<Signal0>();
    Ref<Signal0> focusGained = make<Signal0>();
    Ref<Signal0> focusLost = make<Signal0>();
};

} // namespace vudizi::system::frontEnds
