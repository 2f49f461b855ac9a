#include "kit/SmallObjects.h"

#include "kit/Sanitizers.h"

#include <new>

namespace vudizi {

namespace {

constexpr std::size_t classBytes(std::size_t index) noexcept { return (index + 1) * SmallObjects::GRAIN; }

// A few megabytes a size class: a screen's worth of sprites, not a leak's.
constexpr std::size_t ENGINE_CAP_BYTES = std::size_t{8} << 20;

// Constant-initialised and never destroyed (no destructor runs for it), so it is whole before
// the first static constructor and after the last static destructor.
constinit SmallObjects engineCache{ENGINE_CAP_BYTES, !ADDRESS_SANITIZER};

} // namespace

SmallObjects& SmallObjects::engine() noexcept { return engineCache; }

namespace {
// One per thread: its address tells the threads apart, and needs no call to find.
thread_local char threadMarker;
} // namespace

bool SmallObjects::onOwner() noexcept {
    const auto self = reinterpret_cast<uintptr_t>(&threadMarker);
    uintptr_t owner = _owner.load(std::memory_order_relaxed);
    if (owner == self) return true;
    if (owner != 0) return false;
    return _owner.compare_exchange_strong(owner, self, std::memory_order_relaxed);
}

void* SmallObjects::take(std::size_t size) {
    const std::size_t index = classOf(size);
    // A disabled cache never lists a block, so each is exactly as large as asked (what lets
    // AddressSanitizer see a write past an object's end).
    if (index == CLASSES || !_enabled) return ::operator new(size);
    // Whole class-sized even off the owner's thread: a block taken on another thread may be
    // given back on the owner's and serve the largest object of its class there.
    if (!onOwner()) return ::operator new(classBytes(index));
    List& list = _lists[index];
    if (Free* block = list.head) {
        list.head = block->next;
        --list.count;
        ++_reused;
        return block;
    }
    return ::operator new(classBytes(index));
}

void SmallObjects::give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t index = classOf(size);
    if (index == CLASSES || !_enabled || !onOwner()) {
        ::operator delete(block);
        return;
    }
    List& list = _lists[index];
    if (list.count >= capOf(size)) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<Free*>(block);
    freed->next = list.head;
    list.head = freed;
    ++list.count;
}

void SmallObjects::trim() noexcept {
    for (List& list : _lists) {
        while (Free* block = list.head) {
            list.head = block->next;
            ::operator delete(block);
        }
        list.count = 0;
    }
}

std::size_t SmallObjects::heldBlocks() const noexcept {
    std::size_t held = 0;
    for (const List& list : _lists) held += list.count;
    return held;
}

std::size_t SmallObjects::heldBytes() const noexcept {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < CLASSES; ++i) bytes += _lists[i].count * classBytes(i);
    return bytes;
}

std::size_t SmallObjects::capOf(std::size_t size) const noexcept {
    const std::size_t index = classOf(size);
    if (index == CLASSES) return 0;
    const std::size_t fits = _capBytes / classBytes(index);
    return fits > MIN_KEPT ? fits : MIN_KEPT;
}

} // namespace vudizi
