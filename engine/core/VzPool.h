#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/IVzPool.h"
#include "kit/Ref.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vudizi::util {

// Keeps small value objects for reuse so that steady frames allocate nothing. Entries at and
// beyond `_count` are stale references to objects handed out again; a later return overwrites
// them, so the array only grows to the largest number of objects ever pooled at once.
template <class T> class VzPool final : public IVzPool<T> {
    static_assert(std::is_base_of_v<IVzDestroyable, T>, "pooled types must be destroyable");

public:
    using Factory = Ref<T> (*)();

    constexpr explicit VzPool(Factory classObj = &defaultFactory) : _class(classObj) {}

    [[nodiscard]] Ref<T> get() {
        if (_count > 0) {
            --_count;
            return _pool[static_cast<std::size_t>(_count)];
        }
        return _class();
    }

    // The guarded return: an object already waiting in the pool is left alone.
    void put(const Ref<T>& obj) {
        if (!obj) return;
        const std::ptrdiff_t i = indexOf(obj.get());
        if (i >= 0 && i < _count) return;
        store(obj.get());
    }

    // The unguarded return, for types that track their own in-pool flag.
    void putUnsafe(const Ref<T>& obj) {
        if (obj) store(obj.get());
    }
    // The same from the object itself, which need not make a reference to itself to go back.
    void putUnsafe(T* obj) {
        if (obj) store(obj);
    }

    void preAllocate(int32_t numObjects) override {
        for (int32_t i = 0; i < numObjects; ++i) place(_class().get());
    }

    std::vector<Ref<T>> clear() override {
        _count = 0;
        return std::exchange(_pool, {});
    }

    [[nodiscard]] int32_t get_length() const noexcept { return _count; }

    // Every entry, accessible and stale, for inspection.
    [[nodiscard]] const std::vector<Ref<T>>& entries() const noexcept { return _pool; }

private:
    static Ref<T> defaultFactory() { return make<T>(); }

    std::ptrdiff_t indexOf(const T* obj) const noexcept {
        for (std::size_t i = 0; i < _pool.size(); ++i)
            if (_pool[i].get() == obj) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    void store(T* obj) {
        obj->destroy();
        place(obj);
    }

    // One count taken for the pool's entry and one let go of the stale one it overwrites, and
    // neither when the slot already holds the object.
    void place(T* obj) {
        const auto at = static_cast<std::size_t>(_count);
        if (at == _pool.size())
            _pool.emplace_back(obj);
        else if (_pool[at].get() != obj)
            _pool[at] = Ref<T>(obj);
        ++_count;
    }

    std::vector<Ref<T>> _pool;
    Factory _class;
    int32_t _count = 0;
};

// A pool that outlives everything: made before any code runs, so that it is whole for objects of
// static lifetime and needs no guard on each use, and never destroyed, so that objects released
// during exit may still come back to it.
template <class T> union VzStaticPool {
    VzPool<T> pool;
    constexpr VzStaticPool() : pool() {}
    ~VzStaticPool() {}
};

} // namespace vudizi::util
