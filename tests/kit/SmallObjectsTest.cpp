/*
 * Tests the block cache that small reference-counted objects are made from, first through caches
 * of the test's own and then through the shared engine cache behind make. take and give must be
 * called with sizes of the same 16-byte class, since the size alone picks the list. The lists
 * belong to the thread that first uses them, so several tests begin with a take and give to claim
 * them. Counters for held and reused blocks show which path a block took.
 */
#include "kit/SmallObjects.h"
#include "kit/Ref.h"
#include "kit/Sanitizers.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::RefCounted;
using vudizi::SmallObjects;

namespace {

// A cache of the test's own, emptied whatever the test does.
struct OwnCache {
    SmallObjects cache;
    explicit OwnCache(std::size_t capBytes, bool enabled = true) : cache(capBytes, enabled) {}
    // Trimming reaches only the blocks the cache holds, so a test must still give back what it
    // took.
    ~OwnCache() { cache.trim(); }
};

class Pair : public RefCounted {
public:
    double a = 1;
    double b = 2;
};

// Its 3000 bytes put it over 2048, the largest size with a class.
class Wide : public RefCounted {
public:
    char bytes[3000] = {};
};

class alignas(64) Lined : public RefCounted {
public:
    double value = 0;
};

} // namespace

struct SizeClassCase {
    std::size_t size;
    std::size_t index;
};

class SmallObjectsSizeClass : public testing::TestWithParam<SizeClassCase> {};

TEST_P(SmallObjectsSizeClass, MapsSizesOntoSixteenByteClasses) {
    // A class spans 16 bytes and includes its upper end: 32 is in class 1 and 33 in class 2. Size
    // 0 shares class 0, and sizes over 2048 map to CLASSES.
    EXPECT_EQ(SmallObjects::classOf(GetParam().size), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallObjectsSizeClass,
                         testing::Values(SizeClassCase{0, 0}, SizeClassCase{1, 0}, SizeClassCase{16, 0},
                                         SizeClassCase{17, 1}, SizeClassCase{32, 1}, SizeClassCase{33, 2},
                                         SizeClassCase{2047, 127}, SizeClassCase{2048, 127},
                                         SizeClassCase{2049, SmallObjects::CLASSES},
                                         SizeClassCase{1u << 20, SmallObjects::CLASSES}));

TEST(SmallObjects, ABlockGivenBackServesTheNextTakeOfItsClassOnly) {
    OwnCache own(1 << 20);
    void* block = own.cache.take(100);
    own.cache.give(block, 100);
    EXPECT_EQ(own.cache.heldBlocks(), 1u);
    // 100 bytes round up to seven steps of 16, which is 112.
    EXPECT_EQ(own.cache.heldBytes(), 112u) << "held whole, at its class's size";
    void* other = own.cache.take(120); // the next class up
    EXPECT_NE(other, block);
    EXPECT_EQ(own.cache.reusedBlocks(), 0u);
    void* again = own.cache.take(97); // 97 to 112 share the class
    EXPECT_EQ(again, block);
    EXPECT_EQ(own.cache.reusedBlocks(), 1u);
    EXPECT_EQ(own.cache.heldBlocks(), 0u);
    own.cache.give(other, 120);
    own.cache.give(again, 97);
}

TEST(SmallObjects, HeldBlocksComeBackLastInFirstOut) {
    OwnCache own(1 << 20);
    void* first = own.cache.take(48);
    void* second = own.cache.take(48);
    own.cache.give(first, 48);
    own.cache.give(second, 48);
    // The block given back last is taken first, so the order is the reverse of the two gives.
    EXPECT_EQ(own.cache.take(48), second);
    EXPECT_EQ(own.cache.take(48), first);
    own.cache.give(first, 48);
    own.cache.give(second, 48);
}

TEST(SmallObjects, EachClassKeepsNoMoreThanItsCap) {
    OwnCache own(64 * 100); // room for 100 blocks of 64 bytes, under the floor for 16 bytes
    // The cap is the byte budget divided by the class size: 6400 / 64 is 100, and 6400 / 16 is
    // 400.
    EXPECT_EQ(own.cache.capOf(64), 100u);
    EXPECT_EQ(own.cache.capOf(16), 400u);
    // 6400 / 2048 would allow only 3 blocks, so the minimum applies instead. A size without a
    // class keeps none.
    EXPECT_EQ(own.cache.capOf(2048), SmallObjects::MIN_KEPT);
    EXPECT_EQ(own.cache.capOf(4096), 0u);
    std::vector<void*> blocks;
    // All 150 are taken before the first is given back; otherwise one block would go round and the
    // cap would never be reached.
    for (int i = 0; i < 150; ++i) blocks.push_back(own.cache.take(64));
    for (void* block : blocks) own.cache.give(block, 64);
    EXPECT_EQ(own.cache.heldBlocks(), 100u) << "the other 50 went back to the system";
    own.cache.trim();
    EXPECT_EQ(own.cache.heldBlocks(), 0u);
    EXPECT_EQ(own.cache.heldBytes(), 0u);
}

TEST(SmallObjects, LargeBlocksADisabledCacheAndOtherThreadsBypassTheLists) {
    OwnCache own(1 << 20);
    own.cache.give(own.cache.take(8), 8); // this thread owns the lists now
    ASSERT_EQ(own.cache.heldBlocks(), 1u);

    own.cache.give(own.cache.take(SmallObjects::LARGEST + 1), SmallObjects::LARGEST + 1);
    EXPECT_EQ(own.cache.heldBlocks(), 1u);

    // The join comes before the count is read, so the two threads never use the cache at the same
    // moment.
    std::thread([&] {
        void* block = own.cache.take(8);
        EXPECT_NE(block, nullptr);
        own.cache.give(block, 8);
    }).join();
    EXPECT_EQ(own.cache.heldBlocks(), 1u) << "another thread's block never enters the lists";

    // A disabled cache still hands out and accepts blocks; it just holds none.
    OwnCache off(1 << 20, false);
    off.cache.give(off.cache.take(8), 8);
    EXPECT_EQ(off.cache.heldBlocks(), 0u);
}

// An object made on a worker thread and released on the engine's joins the engine's lists; the
// next object of its size class may be the largest the class serves.
TEST(SmallObjects, ABlockFromAnotherThreadServesTheWholeSizeClass) {
    OwnCache own(1 << 20);
    own.cache.give(own.cache.take(8), 8); // this thread owns the lists now
    // Empties the lists but leaves them with this thread, so the one block held later can only be
    // the worker's.
    own.cache.trim();
    void* fromWorker = nullptr;
    std::thread([&] { fromWorker = own.cache.take(97); }).join();
    ASSERT_NE(fromWorker, nullptr);
    // Given back as 97 bytes, the block is filed with the class that serves up to 112. It must
    // therefore have been allocated at the full 112, even though the worker's take bypassed the
    // lists.
    own.cache.give(fromWorker, 97);
    ASSERT_EQ(own.cache.heldBlocks(), 1u);
    void* reused = own.cache.take(112);
    EXPECT_EQ(reused, fromWorker);
    EXPECT_GE(malloc_usable_size(reused), 112u);
    std::memset(reused, 0xA5, 112); // AddressSanitizer reports a short block here
    own.cache.give(reused, 112);
}

TEST(SmallObjects, EngineObjectsAreMadeInTheEngineCacheExceptUnderAddressSanitizer) {
    EXPECT_EQ(SmallObjects::engine().enabled(), !vudizi::ADDRESS_SANITIZER);
    if (vudizi::ADDRESS_SANITIZER) GTEST_SKIP() << "AddressSanitizer sees every object freed";
    // Kept only to compare addresses; the object it points to is gone once the inner scope ends.
    const void* first = nullptr;
    {
        Ref<Pair> pair = make<Pair>();
        first = pair.get();
    }
    Ref<Pair> again = make<Pair>();
    EXPECT_EQ(again.get(), first) << "the freed block served the next object of its size";
    // The reused memory held an earlier Pair, so the fields must come from a fresh construction.
    EXPECT_EQ(again->a, 1);
    EXPECT_EQ(again->b, 2);
}

TEST(SmallObjects, LargeAndOverAlignedObjectsStillWork) {
    // The engine cache is shared with other tests, so the count is compared with its value here
    // and not with zero.
    const std::size_t held = SmallObjects::engine().heldBlocks();
    {
        Ref<Wide> wide = make<Wide>();
        wide->bytes[2999] = 7;
        EXPECT_EQ(wide->bytes[2999], 7);
    }
    EXPECT_EQ(SmallObjects::engine().heldBlocks(), held) << "a block over the largest class is freed";
    for (int i = 0; i < 4; ++i) {
        // Released at the end of every round, so later rounds also check the alignment after
        // memory has been freed.
        Ref<Lined> lined = make<Lined>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lined.get()) % 64, 0u);
    }
}

namespace {
// Let go of during exit, after the test's statics are torn down.
struct LateHolder {
    std::vector<Ref<Pair>> pairs;
    ~LateHolder() { pairs.clear(); }
};
} // namespace

// The holder is built before the loop's first make, and statics are destroyed in reverse order.
// Its last ten Pairs are thus released after any static first built inside the loop. Exit code 3
// shows that the child process got through its exit without crashing.
TEST(SmallObjectsDeathTest, ObjectsReleasedDuringExitFindTheCacheWhole) {
    EXPECT_EXIT(
        {
            static LateHolder holder;
            for (int i = 0; i < 1000; ++i) holder.pairs.push_back(make<Pair>());
            holder.pairs.resize(10); // the cache holds some, exit releases the rest
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}
