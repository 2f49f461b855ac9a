#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace vudizi {

class ClassInfo;

// Where reference-counted objects live: the engine's small-object cache (kit/SmallObjects.h).
[[nodiscard]] void* takeObjectBlock(std::size_t size);
void giveObjectBlock(void* block, std::size_t size) noexcept;

// Root of every engine object. The count lives in the object, so a Ref can be made from `this`
// at any time. destroy() never frees: memory goes when the last Ref lets go.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) noexcept {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    void retain() const noexcept { ++_refs; }
    void release() const noexcept {
        if (--_refs == 0) delete this;
    }
    [[nodiscard]] int32_t refCount() const noexcept { return _refs; }

    // The class record used for member lookup by name; null for classes that register none.
    [[nodiscard]] virtual const ClassInfo* classInfo() const noexcept { return nullptr; }
    // The object's text form; by default its registered class name.
    [[nodiscard]] virtual std::string toString() const;

    // Sized: the virtual destructor hands the freeing the whole object's size, which names the
    // cache's size class. Over-aligned classes and arrays go to the system as before.
    static void* operator new(std::size_t size) { return takeObjectBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { giveObjectBlock(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

private:
    mutable int32_t _refs = 0;
};

template <class T> class Ref {
public:
    using element_type = T;

    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : _p(p) { retainPtr(); }
    Ref(const Ref& o) noexcept : _p(o._p) { retainPtr(); }
    Ref(Ref&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : _p(o.get()) {
        retainPtr();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : _p(o.detach()) {}
    ~Ref() { releasePtr(); }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(_p, o._p); }
    // Hands the pointer over without releasing it; the caller takes over the count.
    [[nodiscard]] T* detach() noexcept { return std::exchange(_p, nullptr); }

    [[nodiscard]] T* get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }

    template <class U> bool operator==(const Ref<U>& o) const noexcept { return _p == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return _p == nullptr; }
    bool operator==(const T* p) const noexcept { return _p == p; }

private:
    // Qualified: a class with a member of its own named retain or release (an input's release)
    // must not hide the count's.
    void retainPtr() const noexcept {
        if (_p) _p->RefCounted::retain();
    }
    void releasePtr() const noexcept {
        if (_p) _p->RefCounted::release();
    }
    T* _p = nullptr;
};

template <class T, class U> [[nodiscard]] Ref<T> refCast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// The only way to create an engine object. The C++ constructor sets field defaults; when the
// class has a matching construct(args...), it then runs on the finished object, so the
// construction steps can call virtual setters that subclasses override.
template <class T, class... Args> [[nodiscard]] Ref<T> make(Args&&... args) {
    if constexpr (requires(T & t) { t.construct(std::forward<Args>(args)...); }) {
        Ref<T> r(new T());
        r->construct(std::forward<Args>(args)...);
        return r;
    } else {
        return Ref<T>(new T(std::forward<Args>(args)...));
    }
}

} // namespace vudizi

template <class T> struct std::hash<vudizi::Ref<T>> {
    std::size_t operator()(const vudizi::Ref<T>& r) const noexcept { return std::hash<T*>()(r.get()); }
};
