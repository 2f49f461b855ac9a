/*
 * Checks point arithmetic and the rules by which points are pooled, released and observed through
 * callbacks. All tests share one static pool, so they compare its length before and after instead
 * of expecting fixed numbers, and points taken with get are mostly put back by hand. A point moves
 * between in use, weak and pooled, and its flags record which. Subclasses take part too: a
 * callback point reports its writes and stays out of the pool, while a plain counting subclass is
 * pooled and reused.
 */
#include "engine/core/VzPoint.h"
#include "engine/core/VzCallbackPoint.h"
#include "engine/core/VzRect.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using namespace vudizi;
using vudizi::math::VzCallbackPoint;
using vudizi::math::VzPoint;
using vudizi::math::VzRect;

TEST(VzPoint, PutThenGetReusesTheObject) {
    Ref<VzPoint> p = VzPoint::get(1, 2);
    // The raw pointer stays valid after put because p still holds a reference.
    VzPoint* raw = p.get();
    p->put();
    EXPECT_TRUE(raw->_inPool);
    // The pool hands out the last point returned, and taking it clears the pooled flag and
    // overwrites the old coordinates.
    Ref<VzPoint> q = VzPoint::get(3, 4);
    EXPECT_EQ(q.get(), raw);
    EXPECT_EQ(q->x, 3);
    EXPECT_EQ(q->y, 4);
    EXPECT_FALSE(q->_inPool);
    EXPECT_FALSE(q->_weak);
    q->put();
}

TEST(VzPoint, SecondPutDoesNotPoolTwice) {
    Ref<VzPoint> p = VzPoint::get();
    const int32_t before = VzPoint::get_pool().get_length();
    p->put();
    // The first put marked the point as pooled, so this one must not store it again; two entries
    // would give one object to two users.
    p->put();
    EXPECT_EQ(VzPoint::get_pool().get_length(), before + 1);
}

TEST(VzPoint, WeakArgumentIsReleasedOnlyByTheReleasingForm) {
    Ref<VzPoint> a = VzPoint::get(0, 0);
    Ref<VzPoint> w = VzPoint::weak(1, 1);
    // The plain form releases a weak argument, whereas the form whose name ends in Weak leaves it
    // to the caller. The checks on w come before w2 is taken, since the pool may hand out the same
    // object again.
    a->addPoint(w);
    EXPECT_TRUE(w->_inPool);
    EXPECT_FALSE(w->_weak);
    Ref<VzPoint> w2 = VzPoint::weak(1, 1);
    a->addPointWeak(w2);
    EXPECT_FALSE(w2->_inPool);
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->y, 2);
    // A point taken with get is never released by an operation.
    Ref<VzPoint> owned = VzPoint::get(5, 5);
    // Both additions counted, so a is at (2, 2) and lies 3 away from (5, 5) on each axis.
    EXPECT_EQ(a->distanceTo(owned), std::hypot(3.0, 3.0));
    EXPECT_FALSE(owned->_inPool);
    w2->put();
    owned->put();
    a->put();
}

TEST(VzPoint, AngleBetween) {
    struct Case {
        // Zero points up, where y is negative, and angles grow clockwise to 180, with the left
        // side negative. The last case shows that the result is an approximation: (2, 1) gives
        // 120, while the exact angle is about 116.57.
        double x, y, expected;
    } cases[] = {{0, 0, 0},    {0, -1, 0},  {1, 0, 90},  {0, 1, 180},
                 {-1, 0, -90}, {1, 1, 135}, {1, -1, 45}, {2, 1, 120}};
    Ref<VzPoint> origin = make<VzPoint>();
    for (const Case& c : cases)
        EXPECT_NEAR(origin->angleBetween(VzPoint::weak(c.x, c.y)), c.expected, 1e-9) << c.x << "," << c.y;
}

TEST(VzPoint, RotateUsesTheFastTrigonometry) {
    Ref<VzPoint> p = make<VzPoint>(1, 0);
    p->rotate(VzPoint::weak(0, 0), 90);
    // Pins the small error of the approximate sine and cosine, so replacing them with exact
    // functions fails here. A positive angle turns the x axis towards positive y.
    EXPECT_NEAR(p->x, -3.6e-10, 1e-10);
    EXPECT_NE(p->x, 0.0);
    EXPECT_NEAR(p->y, 1.0, 1e-9);
}

TEST(VzPoint, RoundingToIntegers) {
    struct Case {
        // Ties round upwards, so 2.5 gives 3 but -2.5 gives -2. NaN turns into the lowest 32-bit
        // integer, which unlike NaN can be compared for equality.
        double in, floor, ceil, round;
    } cases[] = {{-0.5, -1, -0.0, 0},
                 {2.5, 2, 3, 3},
                 {-2.5, -3, -2, -2},
                 {NAN, -2147483648.0, -2147483648.0, -2147483648.0}};
    for (const Case& c : cases) {
        Ref<VzPoint> p = make<VzPoint>(c.in, c.in);
        EXPECT_EQ(make<VzPoint>(c.in, 0)->floor()->x, c.floor) << c.in;
        EXPECT_EQ(make<VzPoint>(c.in, 0)->ceil()->x, c.ceil) << c.in;
        EXPECT_EQ(p->round()->y, c.round) << c.in;
    }
}

TEST(VzPoint, EqualsWithinTolerance) {
    Ref<VzPoint> p = make<VzPoint>();
    // The limit lies between these two values: a difference of 1e-7 is still equal, 2e-7 is not.
    EXPECT_TRUE(p->equals(make<VzPoint>(1e-7, 0)));
    EXPECT_FALSE(p->equals(make<VzPoint>(2e-7, 0)));
}

TEST(VzPoint, TransformAndFlashCopies) {
    Ref<VzPoint> p = make<VzPoint>(1, 2);
    // Scales, then moves: x = 2 * 1 + 10 = 12 and y = 3 * 2 + 20 = 26.
    p->transform(platform::Matrix(2, 0, 0, 3, 10, 20));
    EXPECT_EQ(p->x, 12);
    EXPECT_EQ(p->y, 26);
    platform::Point f(1, 1);
    // The argument is changed in place and the point itself stays at (12, 26).
    p->addToFlash(f);
    EXPECT_EQ(f, platform::Point(13, 27));
    p->subtractFromFlash(f);
    EXPECT_EQ(f, platform::Point(1, 1));
    EXPECT_EQ(p->copyToFlash(), platform::Point(12, 26));
    Ref<VzPoint> copy = p->copyTo();
    EXPECT_FALSE(copy->_inPool);
    EXPECT_EQ(copy->x, 12);
    copy->put();
}

TEST(VzPoint, InRectIncludesEdges) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    EXPECT_TRUE(make<VzPoint>(10, 10)->inRect(*r));
    EXPECT_FALSE(make<VzPoint>(10.001, 10)->inRect(*r));
    // Bounds are inclusive on both sides, so even an area of zero size contains its own corner.
    EXPECT_TRUE(make<VzPoint>(0, 0)->inCoords(0, 0, 0, 0));
}

TEST(VzPoint, DebugTextForm) {
    // At most three decimals are kept and trailing zeros dropped; very large values appear in
    // exponent form.
    EXPECT_EQ(make<VzPoint>(10, 2.34567)->toString(), "(x: 10 | y: 2.346)");
    EXPECT_EQ(make<VzPoint>(-0.5, 1e20)->toString(), "(x: -0.5 | y: 1e+20)");
}

namespace {

// Reference counted because a callback is bound to a Ref together with a member function.
class Owner : public RefCounted {
public:
    void onX(VzPoint&) { ++xCalls; }
    void onY(VzPoint&) { ++yCalls; }
    int xCalls = 0;
    int yCalls = 0;
};

} // namespace

TEST(VzCallbackPoint, LoneXCallbackServesAllThreeWrites) {
    Ref<Owner> owner = make<Owner>();
    Ref<VzCallbackPoint> p = make<VzCallbackPoint>(VzCallbackPoint::Callback(owner, &Owner::onX));
    EXPECT_EQ(owner->xCalls, 0); // construction writes before any callback is installed
    p->set_x(1);
    EXPECT_EQ(owner->xCalls, 1);
    p->set_y(1);
    EXPECT_EQ(owner->xCalls, 2);
    // A full set makes three calls: the x write, the y write and the combined callback, with the
    // lone x callback standing in for the other two. That takes the count from 2 to 5.
    p->set(3, 4);
    EXPECT_EQ(owner->xCalls, 5);
    const int32_t before = VzPoint::get_pool().get_length();
    // A callback point is not pooled, as its next user would trigger callbacks belonging to
    // someone else.
    p->put();
    EXPECT_EQ(VzPoint::get_pool().get_length(), before);
    EXPECT_FALSE(p->_inPool);
    // Destroying drops the callbacks, so the write below leaves the count at 5.
    p->destroy();
    p->set(0, 0);
    EXPECT_EQ(owner->xCalls, 5);
}

TEST(VzCallbackPoint, SeparateCallbacks) {
    Ref<Owner> owner = make<Owner>();
    Ref<VzCallbackPoint> p = make<VzCallbackPoint>(VzCallbackPoint::Callback(owner, &Owner::onX),
                                                   VzCallbackPoint::Callback(owner, &Owner::onY));
    p->add(1, 1); // coordinate writes only
    EXPECT_EQ(owner->xCalls, 1);
    EXPECT_EQ(owner->yCalls, 1);
    p->set(2, 2); // then the XY callback, which defaults to X
    EXPECT_EQ(owner->xCalls, 3);
    EXPECT_EQ(owner->yCalls, 2);
    p->destroy();
}

TEST(VzPoint, SteadyGetPutReusesThePool) {
    Ref<VzPoint> warm = VzPoint::get();
    // Makes sure that the pool holds a point, so the loop need not construct one.
    warm->put();
    // Counts slots and not available points, because a slot stays in place after its point is
    // taken.
    const std::size_t slots = VzPoint::get_pool().entries().size();
    VzPoint* first = nullptr;
    for (int i = 0; i < 100000; ++i) {
        Ref<VzPoint> p = VzPoint::get(i, i);
        if (!first) first = p.get();
        ASSERT_EQ(p.get(), first);
        p->put();
    }
    EXPECT_EQ(VzPoint::get_pool().entries().size(), slots);
}

namespace {
// A point of a subclass that only counts its writes, unlike a callback point, goes into the pool
// like any other.
class CountingPoint : public VzPoint {
public:
    // The base version goes on to write x through the virtual setter, so one set raises both
    // counters.
    VzPoint* set(double x_, double y_) override {
        ++sets;
        return VzPoint::set(x_, y_);
    }
    double set_x(double value) override {
        ++xWrites;
        return VzPoint::set_x(value);
    }
    int sets = 0;
    int xWrites = 0;
};
} // namespace

// Taking a plain point skips its setters; a point of a subclass in the pool still sees them.
TEST(VzPoint, GetSetsAPooledSubclassThroughItsSetters) {
    Ref<CountingPoint> counting = make<CountingPoint>();
    counting->sets = counting->xWrites = 0; // construction's own set
    counting->put();
    ASSERT_TRUE(counting->_inPool);
    // The counting point was returned last and is therefore the one handed out here.
    Ref<VzPoint> p = VzPoint::get(3, 4);
    ASSERT_EQ(p.get(), counting.get());
    EXPECT_EQ(counting->sets, 1);
    EXPECT_EQ(counting->xWrites, 1);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 4);
    EXPECT_FALSE(p->_inPool);

    Ref<VzPoint> plain = VzPoint::get(5, 6);
    // Through a reference typeid reports the dynamic type, so a subclass point would not pass as a
    // plain one.
    const VzPoint& plainRef = *plain;
    EXPECT_EQ(typeid(plainRef), typeid(VzPoint));
    EXPECT_EQ(plain->x, 5);
    EXPECT_EQ(plain->y, 6);
    EXPECT_FALSE(plain->_inPool);
    plain->put();
    // The counting point stays out of the pool, so that no later test takes it.
}

TEST(VzPoint, MembersByNameGoThroughTheSetters) {
    Ref<Owner> owner = make<Owner>();
    Ref<VzCallbackPoint> p = make<VzCallbackPoint>(VzCallbackPoint::Callback(owner, &Owner::onX));
    ASSERT_EQ(p->classInfo()->name(), "vudizi.math.VzCallbackPoint");
    // Writing by name must run set_x and not store into the field directly, which the callback
    // count below proves.
    EXPECT_TRUE(setField(*p, "x", Dynamic(4.5)));
    EXPECT_EQ(p->x, 4.5);
    EXPECT_EQ(owner->xCalls, 1);
    EXPECT_EQ(getField(*p, "y").asFloat(), 0);
    // The registry has to return the very same class object, as the addresses are compared.
    EXPECT_EQ(ClassInfo::byName("vudizi.math.VzPoint"), &VzPoint::staticClass());
    p->destroy();
}
