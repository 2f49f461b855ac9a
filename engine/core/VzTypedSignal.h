#pragma once

#include "engine/core/VzSignal.h"

namespace vudizi::util {

namespace detail {
template <class F> struct SignalOfArity;
template <> struct SignalOfArity<void()> { using type = VzSignal0; };
template <class A1> struct SignalOfArity<void(A1)> { using type = VzSignal1<A1>; };
template <class A1, class A2> struct SignalOfArity<void(A1, A2)> { using type = VzSignal2<A1, A2>; };
template <class A1, class A2, class A3> struct SignalOfArity<void(A1, A2, A3)> {
    using type = VzSignal3<A1, A2, A3>;
};
template <class A1, class A2, class A3, class A4> struct SignalOfArity<void(A1, A2, A3, A4)> {
    using type = VzSignal4<A1, A2, A3, A4>;
};
} // namespace detail

// The signal type users name, after the listener's signature: VzTypedSignal<void(int, int)> is
// a VzSignal2<int, int>. Create one with make<VzTypedSignal<...>>().
template <class F> using VzTypedSignal = typename detail::SignalOfArity<F>::type;

} // namespace vudizi::util
