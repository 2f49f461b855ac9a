#pragma once

#include "kit/Ref.h"

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vudizi {

template <class Signature> class Delegate;

// A listener that can be compared, so that signals and timers can remove it by identity:
// (target object, member function) and free functions compare by what they call; a lambda
// compares equal only to copies of the same Delegate. A ref-counted target is kept alive while
// the delegate holds it, as a collected runtime would; its destroy() is what breaks cycles.
template <class R, class... A> class Delegate<R(A...)> {
public:
    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}

    Delegate(R (*fn)(A...)) noexcept {
        if (!fn) return;
        std::memcpy(_fn, &fn, sizeof fn);
        _thunk = &freeThunk;
    }

    template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
    Delegate(T* target, M member) noexcept {
        static_assert(sizeof(M) <= sizeof(_fn), "member pointer too large");
        if (!target || !member) return;
        _target = const_cast<std::remove_const_t<T>*>(target);
        if constexpr (std::is_base_of_v<RefCounted, T>) _keep = Ref<const RefCounted>(target);
        std::memcpy(_fn, &member, sizeof member);
        _thunk = &memberThunk<std::remove_const_t<T>, M>;
    }

    template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
    Delegate(const Ref<T>& target, M member) noexcept : Delegate(target.get(), member) {}

    // Any callable; equal only to copies of this delegate.
    template <class F> [[nodiscard]] static Delegate lambda(F&& fn) {
        Delegate d;
        auto holder = std::make_shared<std::function<R(A...)>>(std::forward<F>(fn));
        d._target = holder.get();
        d._callable = std::move(holder);
        d._thunk = &callableThunk;
        return d;
    }

    R operator()(A... args) const { return _thunk(*this, std::forward<A>(args)...); }

    explicit operator bool() const noexcept { return _thunk != nullptr; }
    [[nodiscard]] const void* target() const noexcept { return _target; }

    bool operator==(const Delegate& o) const noexcept {
        return _thunk == o._thunk && _target == o._target && std::memcmp(_fn, o._fn, sizeof _fn) == 0;
    }
    bool operator==(std::nullptr_t) const noexcept { return _thunk == nullptr; }

private:
    using Thunk = R (*)(const Delegate&, A...);

    static R freeThunk(const Delegate& d, A... args) {
        R (*fn)(A...);
        std::memcpy(&fn, d._fn, sizeof fn);
        return fn(std::forward<A>(args)...);
    }

    template <class T, class M> static R memberThunk(const Delegate& d, A... args) {
        M member;
        std::memcpy(&member, d._fn, sizeof member);
        return std::invoke(member, static_cast<T*>(d._target), std::forward<A>(args)...);
    }

    static R callableThunk(const Delegate& d, A... args) {
        return (*static_cast<std::function<R(A...)>*>(d._target))(std::forward<A>(args)...);
    }

    Thunk _thunk = nullptr;
    void* _target = nullptr;
    alignas(void*) unsigned char _fn[2 * sizeof(void*)] = {};
    Ref<const RefCounted> _keep;
    std::shared_ptr<void> _callable;
};

} // namespace vudizi
