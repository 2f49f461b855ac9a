/*
 * Delegates are built from free functions, members and lambdas, then called and compared. Equality
 * depends on the function and, for members, on the target object too, while a lambda delegate
 * equals only its own copies. The last test checks that a delegate holds a counted reference to
 * its target.
 */
#include "kit/Delegate.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;

namespace {

int doubled(int v) { return v * 2; }
int tripled(int v) { return v * 3; }

class Listener : public RefCounted {
public:
    int onHit(int v) { return v + offset; }
    // Has the same signature as onHit, so two delegates on one object can differ in the method
    // alone.
    int onMiss(int v) { return v - offset; }
    virtual int onBeat(int v) { return v; }
    int offset = 10;
};

class LoudListener : public Listener {
public:
    int onBeat(int v) override { return v * 100; }
};

} // namespace

TEST(Delegate, CallsAndComparesByWhatItCalls) {
    using D = Delegate<int(int)>;
    Ref<Listener> a = make<Listener>();
    Ref<Listener> b = make<Listener>();
    EXPECT_EQ(D(&doubled)(4), 8);
    EXPECT_EQ(D(a, &Listener::onHit)(1), 11);

    EXPECT_EQ(D(&doubled), D(&doubled));
    EXPECT_FALSE(D(&doubled) == D(&tripled));
    // A Ref and a raw pointer to the same object give equal delegates, since the target's identity
    // is what counts.
    EXPECT_EQ(D(a, &Listener::onHit), D(a.get(), &Listener::onHit));
    EXPECT_FALSE(D(a, &Listener::onHit) == D(a, &Listener::onMiss));
    EXPECT_FALSE(D(a, &Listener::onHit) == D(b, &Listener::onHit));
    EXPECT_TRUE(D() == nullptr);
    // A null function pointer leaves the delegate empty, so it tests as false.
    EXPECT_FALSE(static_cast<bool>(D(static_cast<int (*)(int)>(nullptr))));

    const D l1 = D::lambda([](int v) { return v; });
    const D copy = l1;
    EXPECT_EQ(l1, copy);
    EXPECT_FALSE(l1 == D::lambda([](int v) { return v; }));
}

TEST(Delegate, VirtualMembersDispatchAndTargetsStayAlive) {
    Delegate<int(int)> d;
    {
        Ref<Listener> loud = make<LoudListener>();
        d = Delegate<int(int)>(loud, &Listener::onBeat);
        // One reference is the local Ref and the other is held by the delegate, which keeps the
        // object alive after the block.
        EXPECT_EQ(loud->refCount(), 2);
    }
    EXPECT_EQ(d(2), 200); // the target outlived its last outside reference
}
