/*
 * Gives the shared signal base a typed entry point for zero to four arguments. A call to a
 * dispatch method passes its arguments unchanged to the base's dispatchAll. Going the other way,
 * get_dispatch wraps that same method as a Listener, so one signal can be handed to another of the
 * same argument types as a listener and pass its events on.
 */
#pragma once

#include "engine/core/VzBaseSignal.h"

namespace vudizi::util {

// The concrete signals, one per dispatch arity; each adds only its own dispatch.
class VzSignal0 : public VzBaseSignal<> {
public:
    void dispatch0() { dispatchAll(); }
    [[nodiscard]] Listener get_dispatch() override { return Listener(this, &VzSignal0::dispatch0); }
};

template <class A1> class VzSignal1 : public VzBaseSignal<A1> {
public:
    using Listener = typename VzBaseSignal<A1>::Listener;
    // The base depends on a template parameter, so the call needs this-> and Listener has to be
    // named again above; unqualified lookup would not find either.
    void dispatch1(A1 a1) { this->dispatchAll(a1); }
    [[nodiscard]] Listener get_dispatch() override { return Listener(this, &VzSignal1::dispatch1); }
};

template <class A1, class A2> class VzSignal2 : public VzBaseSignal<A1, A2> {
public:
    using Listener = typename VzBaseSignal<A1, A2>::Listener;
    void dispatch2(A1 a1, A2 a2) { this->dispatchAll(a1, a2); }
    [[nodiscard]] Listener get_dispatch() override { return Listener(this, &VzSignal2::dispatch2); }
};

template <class A1, class A2, class A3> class VzSignal3 : public VzBaseSignal<A1, A2, A3> {
public:
    using Listener = typename VzBaseSignal<A1, A2, A3>::Listener;
    void dispatch3(A1 a1, A2 a2, A3 a3) { this->dispatchAll(a1, a2, a3); }
    [[nodiscard]] Listener get_dispatch() override { return Listener(this, &VzSignal3::dispatch3); }
};

template <class A1, class A2, class A3, class A4> class VzSignal4 : public VzBaseSignal<A1, A2, A3, A4> {
public:
    using Listener = typename VzBaseSignal<A1, A2, A3, A4>::Listener;
    void dispatch4(A1 a1, A2 a2, A3 a3, A4 a4) { this->dispatchAll(a1, a2, a3, a4); }
    [[nodiscard]] Listener get_dispatch() override { return Listener(this, &VzSignal4::dispatch4); }
};

} // namespace vudizi::util
