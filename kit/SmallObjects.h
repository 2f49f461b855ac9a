#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vudizi {

// Blocks of engine objects kept for reuse, one free list per 16-byte size class. A screen that
// rebuilds thousands of sprites at once frees them and takes as many again moments later; taking
// them back from a list skips the system allocator's slow paths (merging and splitting chunks).
//
// Every block is the system allocator's own, held whole: a held block still counts as heap in
// use, and one given back past a list's cap, or from a thread that is not the owner, goes
// straight to the system. Only the first thread to take a block (the engine's) uses the lists.
// The cache has no destructor, so objects released during exit still find it whole.
class SmallObjects {
public:
    static constexpr std::size_t GRAIN = 16;
    // Larger blocks are rare and the system serves them well enough.
    static constexpr std::size_t LARGEST = 2048;
    static constexpr std::size_t CLASSES = LARGEST / GRAIN;

    // `capBytes` bounds what each size class keeps (at least `MIN_KEPT` blocks of it).
    explicit constexpr SmallObjects(std::size_t capBytes, bool enabled = true) noexcept
        : _capBytes(capBytes), _enabled(enabled) {}

    // Room for `size` bytes, aligned for any fundamental type; throws std::bad_alloc as new does.
    [[nodiscard]] void* take(std::size_t size);
    // Gives back a block taken with the same size.
    void give(void* block, std::size_t size) noexcept;
    // Returns every held block to the system.
    void trim() noexcept;

    [[nodiscard]] std::size_t heldBlocks() const noexcept;
    // Takes served from the lists so far, not from the system.
    [[nodiscard]] uint64_t reusedBlocks() const noexcept { return _reused; }
    [[nodiscard]] std::size_t heldBytes() const noexcept;
    // The most blocks a size class keeps.
    [[nodiscard]] std::size_t capOf(std::size_t size) const noexcept;
    // Index of the size class serving `size` bytes; CLASSES for sizes no class serves.
    [[nodiscard]] static constexpr std::size_t classOf(std::size_t size) noexcept {
        return size == 0 ? 0 : size > LARGEST ? CLASSES : (size - 1) / GRAIN;
    }
    [[nodiscard]] bool enabled() const noexcept { return _enabled; }

    // The cache every reference-counted object is made in: off under AddressSanitizer, which
    // must see each object's memory freed to catch a use after it.
    [[nodiscard]] static SmallObjects& engine() noexcept;

    static constexpr std::size_t MIN_KEPT = 64;

private:
    struct Free {
        Free* next;
    };
    struct List {
        Free* head = nullptr;
        uint32_t count = 0;
    };

    [[nodiscard]] bool onOwner() noexcept;

    List _lists[CLASSES] = {};
    uint64_t _reused = 0;
    std::size_t _capBytes;
    bool _enabled;
    // The owning thread's marker address (kit/SmallObjects.cpp); 0 until the first take.
    std::atomic<uintptr_t> _owner{0};
};

} // namespace vudizi
