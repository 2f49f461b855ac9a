#include "engine/core/VzPool.h"

#include <gtest/gtest.h>

using namespace vudizi;
using vudizi::util::VzPool;

namespace {

class Item : public RefCounted, public util::IVzDestroyable {
public:
    void destroy() override { ++destroyed; }
    int destroyed = 0;
};

} // namespace

TEST(VzPool, EmptyPoolConstructsEveryTime) {
    VzPool<Item> pool;
    Ref<Item> a = pool.get();
    Ref<Item> b = pool.get();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(VzPool, HandsBackTheMostRecentlyReturnedFirst) {
    VzPool<Item> pool;
    Ref<Item> a = make<Item>(), b = make<Item>();
    pool.put(a);
    pool.put(b);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(VzPool, GuardedPutStoresAndDestroysOnce) {
    VzPool<Item> pool;
    Ref<Item> x = make<Item>();
    pool.put(x);
    pool.put(x);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(x->destroyed, 1);
}

TEST(VzPool, ObjectInTheStalePartIsStoredAgain) {
    VzPool<Item> pool;
    Ref<Item> x = make<Item>();
    pool.put(x);
    Ref<Item> taken = pool.get();
    ASSERT_EQ(taken, x);
    ASSERT_EQ(pool.entries().size(), 1u); // still there, stale
    pool.put(x);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(x->destroyed, 2);
    EXPECT_EQ(pool.entries().size(), 1u); // the stale slot was overwritten
}

TEST(VzPool, PutUnsafeDoesNotSearch) {
    VzPool<Item> pool;
    Ref<Item> x = make<Item>();
    pool.putUnsafe(x);
    pool.putUnsafe(x);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(x->destroyed, 2);
}

TEST(VzPool, NullIsIgnored) {
    VzPool<Item> pool;
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool.entries().empty());
}

TEST(VzPool, PreAllocateAndClear) {
    VzPool<Item> pool;
    pool.preAllocate(0);
    pool.preAllocate(-2);
    EXPECT_EQ(pool.get_length(), 0);
    pool.preAllocate(3);
    EXPECT_EQ(pool.get_length(), 3);
    EXPECT_EQ(pool.entries()[0]->destroyed, 0);

    std::vector<Ref<Item>> old = pool.clear();
    EXPECT_EQ(pool.get_length(), 0);
    ASSERT_EQ(old.size(), 3u);
    Ref<Item> fresh = pool.get();
    for (const auto& o : old) EXPECT_NE(o, fresh);
}

// A return writes its slot without disturbing the counts of anything else: the object gains the
// pool's hold, and a stale entry it overwrites lets go of its own, even when it is the same one.
TEST(VzPool, ReturnsKeepTheHoldCounts) {
    struct Case {
        const char* name;
        bool sameStaleObject;
    };
    for (const Case c : {Case{"over a stale other", false}, Case{"over its own stale entry", true}}) {
        SCOPED_TRACE(c.name);
        VzPool<Item> pool;
        Ref<Item> stale = make<Item>();
        pool.putUnsafe(stale);
        Ref<Item> taken = pool.get(); // the slot still holds it
        ASSERT_EQ(taken, stale);
        ASSERT_EQ(stale->refCount(), 3); // stale, taken, the slot
        taken = nullptr;
        Ref<Item> back = c.sameStaleObject ? stale : make<Item>();
        const int32_t before = back->refCount();
        pool.putUnsafe(back.get());
        ASSERT_EQ(pool.get_length(), 1);
        EXPECT_EQ(pool.entries()[0], back);
        if (c.sameStaleObject) {
            EXPECT_EQ(back->refCount(), before);
        } else {
            EXPECT_EQ(back->refCount(), before + 1);
            EXPECT_EQ(stale->refCount(), 1); // the pool let go of it
        }
        EXPECT_EQ(back->destroyed, c.sameStaleObject ? 2 : 1);
    }
}

// Made before any code runs and never destroyed, a static pool is whole at every use.
TEST(VzPool, StaticPoolStartsEmpty) {
    static util::VzStaticPool<Item> statics;
    EXPECT_EQ(statics.pool.get_length(), 0);
    Ref<Item> x = make<Item>();
    statics.pool.putUnsafe(x);
    EXPECT_EQ(statics.pool.get(), x);
    statics.pool.clear();
}
