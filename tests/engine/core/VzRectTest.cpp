/*
 * Checks the geometry, pooling and by-name access of the rectangle, and the exactness of the
 * matrix quarter turns. Rectangles come from get() or weak(), which use a shared pool, or from
 * make(). The pool outlives a single test, so pool lengths are compared with a value read just
 * before rather than with a fixed number. A weak object returns to the pool when a method takes it
 * as an argument, yet a Ref held by the test still lets its flags be read afterwards.
 */
#include "engine/core/VzRect.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzPoint.h"
#include "platform/display/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vudizi;
using vudizi::math::VzMatrix;
using vudizi::math::VzPoint;
using vudizi::math::VzRect;

namespace {

// Compares doubles exactly, so callers need expected values that the arithmetic reaches without
// rounding error.
void expectRect(const Ref<VzRect>& r, double x, double y, double w, double h) {
    EXPECT_EQ(r->x, x);
    EXPECT_EQ(r->y, y);
    EXPECT_EQ(r->width, w);
    EXPECT_EQ(r->height, h);
}

} // namespace

TEST(VzRect, PoolReuseAndDoublePut) {
    Ref<VzRect> r = VzRect::get(1, 2, 3, 4);
    VzRect* raw = r.get();
    const int32_t before = VzRect::get_pool().get_length();
    r->put();
    // The second put must change nothing. Otherwise the pool would hold the same object twice and
    // later hand it to two owners.
    r->put();
    EXPECT_EQ(VzRect::get_pool().get_length(), before + 1);
    Ref<VzRect> again = VzRect::get(5, 6, 7, 8);
    EXPECT_EQ(again.get(), raw);
    expectRect(again, 5, 6, 7, 8);
    EXPECT_FALSE(again->_inPool);
    again->put();
}

TEST(VzRect, OverlapIsStrictAndContainsIncludesEdges) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    // The second rectangle starts at x = 10, where the first ends, so they only touch. Starting at
    // 9.5 gives a shared strip 0.5 wide, which counts.
    EXPECT_FALSE(r->overlaps(VzRect::weak(10, 0, 5, 5)));
    EXPECT_TRUE(r->overlaps(VzRect::weak(9.5, 0, 5, 5)));
    EXPECT_TRUE(r->containsPoint(VzPoint::weak(10, 10)));
    EXPECT_FALSE(r->containsPoint(VzPoint::weak(10, 10.5)));
}

TEST(VzRect, WeakArgumentsGoBack) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    Ref<VzRect> w = VzRect::weak(1, 1, 1, 1);
    EXPECT_TRUE(r->overlaps(w));
    EXPECT_TRUE(w->_inPool);
    Ref<VzPoint> p1 = VzPoint::weak(0, 0), p2 = VzPoint::weak(3, -4);
    // The corner is the smaller value on each axis, min(0, 3) = 0 and min(0, -4) = -4, and the
    // size is the absolute difference, 3 by 4.
    r->fromTwoPoints(p1, p2);
    EXPECT_TRUE(p1->_inPool);
    EXPECT_TRUE(p2->_inPool);
    expectRect(r, 0, -4, 3, 4);
    // copyTo releases the target itself when it is weak.
    Ref<VzRect> target = VzRect::weak();
    r->copyTo(target);
    EXPECT_TRUE(target->_inPool);
}

TEST(VzRect, Intersection) {
    Ref<VzRect> a = make<VzRect>(0, 0, 10, 10);
    Ref<VzRect> hit = a->intersection(VzRect::weak(5, 5, 10, 10));
    expectRect(hit, 5, 5, 5, 5);
    hit->put();
    Ref<VzRect> result = make<VzRect>(1, 2, 3, 4);
    // Touching edges give no intersection, and the passed result then keeps its old 1, 2, 3, 4
    // instead of being cleared.
    a->intersection(make<VzRect>(10, 0, 5, 5), result);
    expectRect(result, 1, 2, 3, 4);
    a->intersection(make<VzRect>(0, 10, 5, 5), result);
    expectRect(result, 1, 2, 3, 4);
}

TEST(VzRect, UnionAndPoints) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    // The edges become left 0, top -5, right max(10, 15) = 15 and bottom max(10, 5) = 10, hence a
    // height of 15.
    r->unionRect(VzRect::weak(5, -5, 10, 10));
    expectRect(r, 0, -5, 15, 15);
    r->unionWithPoint(VzPoint::weak(-2, 20));
    expectRect(r, -2, -5, 17, 25);
    // NaN must spread into the result. A plain less-than comparison could silently drop it.
    r->unionRect(make<VzRect>(NAN, 0, 1, 1));
    EXPECT_TRUE(std::isnan(r->x));
    EXPECT_TRUE(std::isnan(r->width));
}

TEST(VzRect, EdgeProperties) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    // Setting an edge holds the opposite one still: the right edge stays at 10, so the width
    // shrinks to 8.
    r->set_left(2);
    expectRect(r, 2, 0, 8, 10);
    r->set_right(4);
    expectRect(r, 2, 0, 2, 10);
    r->set_top(3);
    expectRect(r, 2, 3, 2, 7);
    r->set_bottom(5);
    expectRect(r, 2, 3, 2, 2);
    EXPECT_EQ(r->get_right(), 4);
    EXPECT_EQ(r->get_bottom(), 5);
}

TEST(VzRect, IsEmptyOnlyForZero) {
    EXPECT_TRUE(make<VzRect>(0, 0, 0, 5)->get_isEmpty());
    EXPECT_FALSE(make<VzRect>(0, 0, -1, 5)->get_isEmpty());
}

TEST(VzRect, RoundingEqualsAndText) {
    Ref<VzRect> r = make<VzRect>(-0.5, 2.5, 1.4, -1.5);
    r->round();
    // Halves round upwards, also below zero: -0.5 gives 0, 2.5 gives 3 and -1.5 gives -1.
    expectRect(r, 0, 3, 1, -1);
    // Equality has a tolerance: a difference of 1e-7 passes, while 2e-7 does not.
    EXPECT_TRUE(r->equals(make<VzRect>(1e-7, 3, 1, -1)));
    EXPECT_FALSE(r->equals(make<VzRect>(0, 3, 1, -1 + 2e-7)));
    EXPECT_EQ(make<VzRect>(1, 2, 3.14159, 4)->toString(), "(x: 1 | y: 2 | w: 3.142 | h: 4)");
    platform::Rectangle f = r->copyToFlash();
    EXPECT_EQ(f.height, -1);
    EXPECT_EQ(make<VzRect>()->copyFromFlash({1, 2, 3, 4})->width, 3);
}

TEST(VzMatrix, QuarterTurnsAreExact) {
    struct Case {
        VzMatrix m;
        double a, b, c, d;
    } cases[] = {{VzMatrix().rotateByPositive90(), 0, 1, -1, 0},
                 {VzMatrix().rotateByNegative90(), 0, -1, 1, 0},
                 {VzMatrix().rotateBy180(), -1, 0, 0, -1}};
    for (const Case& c : cases) {
        // Computing the turn with cos(pi / 2) in floating point would leave a tiny remainder
        // instead of 0, which these exact comparisons would catch.
        EXPECT_EQ(c.m.a, c.a);
        EXPECT_EQ(c.m.b, c.b);
        EXPECT_EQ(c.m.c, c.c);
        EXPECT_EQ(c.m.d, c.d);
        EXPECT_EQ(c.m.tx, 0);
        EXPECT_EQ(c.m.ty, 0);
    }
    VzMatrix m(1, 2, 3, 4, 5, 6);
    VzMatrix turned = m;
    turned.rotateByPositive90();
    // The arguments are cosine, then sine: 0 and 1 describe the same quarter turn as
    // rotateByPositive90.
    m.rotateWithTrig(0, 1);
    EXPECT_EQ(static_cast<platform::Matrix>(turned), static_cast<platform::Matrix>(m));
    EXPECT_EQ(m.transformX(1, 1), m.a + m.c + m.tx);
    EXPECT_EQ(m.transformY(1, 1), m.b + m.d + m.ty);
}

TEST(VzRect, MembersByName) {
    Ref<VzRect> r = make<VzRect>(0, 0, 10, 10);
    // Writing by name goes through the setter, so the width follows. isEmpty below refuses the
    // write and reports false.
    EXPECT_TRUE(setField(*r, "left", Dynamic(2.0)));
    expectRect(r, 2, 0, 8, 10);
    EXPECT_EQ(getField(*r, "right").asFloat(), 10);
    EXPECT_FALSE(setField(*r, "isEmpty", Dynamic(true)));
    EXPECT_EQ(r->classInfo()->shortName(), "VzRect");
}
