/*
 * Checks the vector functions, which take the vector they work on by reference and often change it
 * in place. Expected values are small enough to work out by hand, and unusual input such as zero,
 * parallel or infinite vectors is tested beside the normal cases. Some tests also follow the pool:
 * arguments made with weak are put back by the call that uses them, while other points are
 * returned with put.
 */
#include "engine/core/VzVector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vudizi;
using vudizi::math::VzPoint;
using vudizi::math::VzVector;

namespace {

// Points whose release is under test are made with VzVector::weak instead.
Ref<VzPoint> vec(double x, double y) { return VzVector::_new(x, y); }

void expectPoint(const Ref<VzPoint>& p, double x, double y, const char* what) {
    // NaN compares unequal to everything, so a near check would always fail. An expected NaN in x
    // therefore stands for both parts, and y is ignored.
    if (std::isnan(x)) {
        EXPECT_TRUE(std::isnan(p->x) && std::isnan(p->y)) << what << ": " << p->x << "," << p->y;
        return;
    }
    EXPECT_NEAR(p->x, x, 1e-12) << what;
    EXPECT_NEAR(p->y, y, 1e-12) << what;
}

} // namespace

TEST(VzVector, ZeroTestsAndLength) {
    EXPECT_EQ(VzVector::EPSILON_SQUARED, 9.999999999999998e-15);
    // The limit applies to each part, not to the length: the squared length here is 1.62e-14,
    // above EPSILON_SQUARED, yet the vector counts as zero. At exactly 1e-7 it no longer does.
    EXPECT_TRUE(VzVector::isZero(*vec(9e-8, -9e-8)));
    EXPECT_FALSE(VzVector::isZero(*vec(1e-7, 0)));
    Ref<VzPoint> tiny = vec(9e-8, 0);
    // A vector that counts as zero has no usable direction, so it is left as it is.
    VzVector::normalize(*tiny);
    EXPECT_EQ(tiny->x, 9e-8);

    Ref<VzPoint> v = vec(3, 4);
    EXPECT_EQ(VzVector::get_length(*v), 5);
    VzVector::set_length(*v, 10);
    expectPoint(v, 6, 8, "length 10");
    Ref<VzPoint> z = vec(0, 0);
    VzVector::set_length(*z, 10);
    expectPoint(z, 0, 0, "zero stays zero");
    VzVector::truncate(*v, 5);
    expectPoint(v, 3, 4, "truncate");
    EXPECT_TRUE(VzVector::isNormalized(*vec(0.6, 0.8)));
    EXPECT_TRUE(VzVector::isNormalized(*VzVector::normalize(*vec(5, 5)).toVector()));
}

TEST(VzVector, AnglesAndNormals) {
    EXPECT_EQ(VzVector::get_degrees(*vec(0, 1)), 90);
    EXPECT_EQ(VzVector::get_degrees(*vec(-1, 0)), 180);
    EXPECT_EQ(VzVector::get_degrees(*vec(0, 0)), 0);
    Ref<VzPoint> v = vec(2, 0);
    // Only the direction changes; the length of 2 is kept.
    VzVector::set_degrees(*v, 90);
    expectPoint(v, 0, 2, "degrees 90");
    expectPoint(VzVector::rightNormal(*vec(1, 0)), 0, 1, "right normal");
    expectPoint(VzVector::leftNormal(*vec(1, 0)), 0, -1, "left normal");
    Ref<VzPoint> r = vec(1, 0);
    VzVector::rotateByDegrees(*r, 90);
    expectPoint(r, std::cos(M_PI / 2), 1, "exact rotation");
    Ref<VzPoint> t = vec(1, 0);
    // Sine 1 and cosine 0 turn by 90 degrees. With the two swapped, the vector would stay at (1,
    // 0).
    VzVector::rotateWithTrig(*t, 1, 0); // sine first
    expectPoint(t, 0, 1, "rotateWithTrig");
    VzVector::zero(*t);
    expectPoint(t, 0, 0, "zero");
}

TEST(VzVector, SignOfSides) {
    Ref<VzPoint> o = vec(0, 0);
    EXPECT_EQ(VzVector::sign(*o, vec(1, 0), vec(0, 1)), 1);
    // Swapping the two points flips the sign; the next line has all three points on one line,
    // which gives 0.
    EXPECT_EQ(VzVector::sign(*o, vec(0, 1), vec(1, 0)), -1);
    EXPECT_EQ(VzVector::sign(*o, vec(1, 1), vec(2, 2)), 0);
}

TEST(VzVector, Intersections) {
    struct Case {
        const char* name;
        // The vector v starts at point a and w starts at point b. In the first case (0, 0) + 2 *
        // (1, 0) and (2, -1) + 1 * (0, 1) meet at (2, 0), so t1 is 2 and t2 is 1.
        double vx, vy, ax, ay, bx, by, wx, wy;
        // When set, the hit must lie within both vectors. That rejects t1 = 2, while v = (4, 0)
        // reaches the same point at t1 = 0.5.
        bool bounded;
        double x, y;
    } cases[] = {
        {"lines", 1, 0, 0, 0, 2, -1, 0, 1, false, 2, 0},
        {"parallel lines", 1, 0, 0, 0, 2, -1, 2, 0, false, NAN, NAN},
        {"segment too short, t1 = 2", 1, 0, 0, 0, 2, -1, 0, 1, true, NAN, NAN},
        {"segments", 4, 0, 0, 0, 2, -1, 0, 2, true, 2, 0},
        {"end point t2 = 1 counts", 4, 0, 0, 0, 2, -1, 0, 1, true, 2, 0},
        {"start point t1 = 0 does not", 1, 0, 0, 0, 0, -1, 0, 2, true, NAN, NAN},
    };
    for (const Case& c : cases) {
        Ref<VzPoint> v = vec(c.vx, c.vy);
        Ref<VzPoint> hit =
            c.bounded
                ? VzVector::findIntersectionInBounds(*v, vec(c.ax, c.ay), vec(c.bx, c.by), vec(c.wx, c.wy))
                : VzVector::findIntersection(*v, vec(c.ax, c.ay), vec(c.bx, c.by), vec(c.wx, c.wy));
        expectPoint(hit, c.x, c.y, c.name);
        hit->put();
    }
}

TEST(VzVector, RatioReleasesWeakArgumentsEvenWhenParallel) {
    Ref<VzPoint> v = vec(1, 0);
    Ref<VzPoint> a = VzVector::weak(0, 0), b = VzVector::weak(2, -1), w = VzVector::weak(2, 0);
    // Parallel vectors have no ratio, but this early way out must still release the three
    // arguments, or the pool would lose them.
    EXPECT_TRUE(std::isnan(VzVector::ratio(*v, a, b, w)));
    EXPECT_TRUE(a->_inPool);
    EXPECT_TRUE(b->_inPool);
    EXPECT_TRUE(w->_inPool);
    Ref<VzPoint> a2 = VzVector::weak(0, 0), b2 = VzVector::weak(2, -1), w2 = VzVector::weak(0, 1);
    // This variant releases nothing, so the caller puts the points back itself.
    EXPECT_EQ(VzVector::ratioWeak(*v, *a2, *b2, *w2), 2);
    EXPECT_FALSE(a2->_inPool);
    a2->put();
    b2->put();
    w2->put();
}

TEST(VzVector, Bounces) {
    Ref<VzPoint> v = vec(1, 1);
    // The dot product with the normal is -1, and taking away twice that along the normal turns (1,
    // 1) into (1, -1).
    VzVector::bounce(*v, vec(0, -1));
    expectPoint(v, 1, -1, "bounce");
    Ref<VzPoint> f0 = vec(1, 1);
    // The last argument scales the part along the surface: 0 removes the x part and 1 keeps it
    // whole.
    VzVector::bounceWithFriction(*f0, vec(0, -1), 1, 0);
    expectPoint(f0, 0, -1, "no friction");
    Ref<VzPoint> f1 = vec(1, 1);
    Ref<VzPoint> normal = VzVector::weak(0, -1);
    VzVector::bounceWithFriction(*f1, normal, 1, 1);
    expectPoint(f1, 1, -1, "full friction");
    EXPECT_TRUE(normal->_inPool);
}

TEST(VzVector, ProductsAndDistances) {
    Ref<VzPoint> v = vec(3, 4);
    EXPECT_EQ(VzVector::dotProduct(*v, vec(1, 2)), 11);
    EXPECT_EQ(VzVector::crossProductLength(*v, vec(1, 2)), 2);
    EXPECT_EQ(VzVector::perpProduct(*v, vec(1, 2)), -2);
    // The argument is first brought to length 1, so (0, 10) counts as (0, 1) and the result is 4,
    // not 40.
    EXPECT_EQ(VzVector::dotProdWithNormalizing(*v, vec(0, 10)), 4);
    EXPECT_TRUE(VzVector::isPerpendicular(*v, vec(-4, 3)));
    EXPECT_TRUE(VzVector::isParallel(*v, vec(6, 8)));
    EXPECT_EQ(VzVector::dist(*v, vec(0, 0)), 5);
    EXPECT_EQ(VzVector::distSquared(*v, vec(0, 0)), 25);
    EXPECT_NEAR(VzVector::degreesBetween(*vec(1, 0), vec(0, 5)), 90, 1e-12);
    // A zero vector has no angle, and the division by its length gives NaN. Projecting onto it
    // further down does the same.
    EXPECT_TRUE(std::isnan(VzVector::radiansBetween(*v, vec(0, 0))));
    expectPoint(VzVector::projectTo(*v, vec(2, 0)), 3, 0, "project");
    EXPECT_TRUE(std::isnan(VzVector::projectTo(*v, vec(0, 0))->x));
    EXPECT_FALSE(VzVector::isValid(*vec(INFINITY, 0)));
    EXPECT_FALSE(VzVector::isValid(*vec(0, NAN)));
    EXPECT_TRUE(VzVector::isValid(*v));
    Ref<VzPoint> n = VzVector::negateNew(*v);
    expectPoint(n, -3, -4, "negateNew");
    // The result is not a weak point and stays out of the pool until the caller puts it back.
    EXPECT_FALSE(n->_inPool);
    n->put();
    // Compares addresses: both classes must share one pool object, not have two alike.
    EXPECT_EQ(&VzVector::get_pool(), &VzPoint::get_pool());
}
