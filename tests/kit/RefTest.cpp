/*
 * Exercises the reference-counted pointer: construction through make, counting, release, casts and
 * comparison. The test classes write their construction and destruction to a log that the fixture
 * owns, so a test can check both that an object was freed and when.
 */
#include "kit/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::RefCounted;

namespace {

// Set only while a RefFixture test runs. Base's destructor writes through it, so a Base must be
// gone before TearDown clears it.
std::vector<std::string>* events = nullptr;

// The model's base constructors call virtual setters that subclasses override; two-phase
// construction must dispatch them to the subclass.
class Base : public RefCounted {
public:
    ~Base() override { events->push_back("freed " + name); }
    void construct(double x) {
        initVars();
        set_x(x);
    }
    virtual void initVars() { events->push_back("Base::initVars"); }
    virtual void set_x(double v) { x = v; }
    double x = 0;
    std::string name = "base";
};

class Derived : public Base {
public:
    void construct(double x, std::string n) {
        Base::construct(x);
        name = std::move(n);
    }
    void initVars() override { events->push_back("Derived::initVars"); }
    void set_x(double v) override { Base::set_x(v * 2); }
};

class Plain : public RefCounted {
public:
    explicit Plain(int v) : value(v) {}
    int value;
};

class RefFixture : public testing::Test {
protected:
    void SetUp() override { events = &log; }
    void TearDown() override { events = nullptr; }
    std::vector<std::string> log;
};

} // namespace

TEST_F(RefFixture, TwoPhaseConstructionDispatchesToSubclass) {
    Ref<Derived> d = make<Derived>(3.0, "d");
    // 3.0 reaches Derived::set_x through Base::construct and is doubled there; 3.0 would mean the
    // base setter ran.
    EXPECT_EQ(d->x, 6.0);
    EXPECT_EQ(d->name, "d");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Derived::initVars");
    // Plain has no construct method, so make must hand the 7 to its constructor.
    EXPECT_EQ(make<Plain>(7)->value, 7);
}

TEST_F(RefFixture, CountsAndFreesOnLastRelease) {
    Ref<Base> a = make<Derived>(1.0, "a");
    EXPECT_EQ(a->refCount(), 1);
    {
        Ref<Base> b = a;
        Ref<RefCounted> c = b;
        // A Ref to a base class shares the same count: a, b and c make three.
        EXPECT_EQ(a->refCount(), 3);
        Ref<Base> self(a.get()); // a Ref from a raw `this` is always valid
        EXPECT_EQ(a->refCount(), 4);
    }
    EXPECT_EQ(a->refCount(), 1);
    Ref<Base> moved = std::move(a);
    // Moving hands the reference over without a new count and leaves the source empty.
    EXPECT_FALSE(a);
    EXPECT_EQ(log.size(), 1u); // only construction so far: nothing freed
    moved = nullptr;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "freed a");
}

TEST_F(RefFixture, CastsAndCompares) {
    Ref<Base> b = make<Derived>(1.0, "x");
    Ref<RefCounted> root = b;
    EXPECT_TRUE(root == b);
    EXPECT_TRUE(vudizi::refCast<Derived>(root));
    EXPECT_FALSE(vudizi::refCast<Plain>(root));
    EXPECT_EQ(std::hash<Ref<Base>>()(b), std::hash<Base*>()(b.get()));
    Ref<Base> self = b;
    const Ref<Base>& alias = self; // through a reference, as self-assignment happens in real code
    self = alias;                  // and keeps the object
    // b, root and self hold the object; the self-assignment neither adds nor drops a reference.
    EXPECT_EQ(b->refCount(), 3);
}
