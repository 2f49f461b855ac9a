/*
 * Checks the numeric helpers, the angle helpers and the distance functions against fixed results.
 * Many cases sit at limits: inclusive ranges, missing bounds, NaN, infinity and the lowest
 * integer. The distance and angle functions also take part in point pooling: a weak point passed
 * in goes back to the pool during the call, while an ordinary point returned to the caller must be
 * put back by it.
 */
#include "engine/core/VzMath.h"
#include "engine/core/VzAngle.h"
#include "engine/core/VzPoint.h"
#include "kit/Error.h"
#include "platform/display/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vudizi;
using vudizi::math::VzAngle;
using vudizi::math::VzMath;
using vudizi::math::VzPoint;

TEST(VzMath, Constants) {
    // This is the smallest positive double, not the most negative one; the integer minimum below
    // is one above the lowest 32-bit value.
    EXPECT_EQ(VzMath::MIN_VALUE_FLOAT, 5e-324);
    EXPECT_EQ(VzMath::MIN_VALUE_INT, -2147483647);
    EXPECT_EQ(VzMath::MAX_VALUE_FLOAT, 1.79e+308);
}

TEST(VzMath, RoundDecimal) {
    // 1.005 * 100 is slightly under 100.5 in binary, so it rounds to 100 and gives 1. Halves go
    // upwards, 2.5 to 3 but -2.5 to -2. A negative precision still rounds to a whole number, not
    // to tens.
    struct Case {
        double value;
        int32_t precision;
        double expected;
    } cases[] = {{1.005, 2, 1}, {1234.5678, -1, 1235}, {2.5, 0, 3},
                 {-2.5, 0, -2}, {2.34567, 3, 2.346},   {-1.23456, 2, -1.23}};
    for (const Case& c : cases)
        EXPECT_EQ(VzMath::roundDecimal(c.value, c.precision), c.expected) << c.value << " @" << c.precision;
}

TEST(VzMath, BoundAndInBounds) {
    // The upper bound is applied last and wins when the two are crossed: 5 is raised to 10, then
    // cut to 0.
    EXPECT_EQ(VzMath::bound(5, 10, 0), 0);
    EXPECT_EQ(VzMath::bound(5, 10), 10);
    EXPECT_EQ(VzMath::bound(5), 5);
    // The braces leave the lower bound unset, so only the upper one applies.
    EXPECT_EQ(VzMath::bound(5, {}, 3), 3);
    EXPECT_TRUE(VzMath::inBounds(5));
    EXPECT_TRUE(VzMath::inBounds(5, 5, 5));
    EXPECT_FALSE(VzMath::inBounds(5, 6));
    EXPECT_FALSE(VzMath::inBounds(5, {}, 4));
}

TEST(VzMath, Wrap) {
    // Both ends belong to the range, so 0..359 has 360 values: -725 + 3 * 360 = 355. In 3..7 there
    // are five, and 2 wraps to 7.
    struct Case {
        int32_t value, min, max, expected;
    } cases[] = {{-1, 0, 359, 359}, {720, 0, 359, 0}, {5, 0, 0, 0}, {-725, 0, 359, 355},
                 {3, 3, 7, 3},      {8, 3, 7, 3},     {2, 3, 7, 7}, {380, 0, 350, 29}};
    for (const Case& c : cases)
        EXPECT_EQ(VzMath::wrap(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    // For 3..2 the size is 2 - 3 + 1 = 0, and the remainder by zero is reported as an error.
    try {
        (void)VzMath::wrap(1, 3, 2);
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

TEST(VzMath, SmallIntegerAndSignHelpers) {
    // The sum is held within 0 and the given maximum: 260 becomes 255, -5 becomes 0.
    EXPECT_EQ(VzMath::maxAdd(250, 10, 255), 255);
    EXPECT_EQ(VzMath::maxAdd(5, -10, 255), 0);
    EXPECT_EQ(VzMath::maxAdd(5, 1, 255), 6);
    EXPECT_EQ(VzMath::numericComparison(1, 2), -1);
    EXPECT_EQ(VzMath::numericComparison(2, 1), 1);
    // NaN is neither smaller nor larger, so it falls through to "equal".
    EXPECT_EQ(VzMath::numericComparison(NAN, 1), 0);
    // Zero counts as positive, which is why it shares a sign with 5 and not with -5.
    EXPECT_EQ(VzMath::signOf(0), 1);
    EXPECT_TRUE(VzMath::sameSign(0, 5));
    EXPECT_FALSE(VzMath::sameSign(0, -5));
    // The fraction is cut off before the test: -3.7 is taken as -3 and 2.9 as 2.
    EXPECT_TRUE(VzMath::isOdd(-3.7));
    EXPECT_TRUE(VzMath::isEven(2.9));
    EXPECT_FALSE(VzMath::isOdd(NAN)); // -2147483648 is even
    // The lowest integer has no positive counterpart in 32 bits and comes back unchanged.
    EXPECT_EQ(VzMath::absInt(-2147483647 - 1), -2147483647 - 1);
    EXPECT_EQ(VzMath::absInt(-4), 4);
    EXPECT_EQ(VzMath::maxInt(3, -4), 3);
    EXPECT_EQ(VzMath::minInt(3, -4), -4);
}

TEST(VzMath, GetDecimals) {
    EXPECT_EQ(VzMath::getDecimals(0.125), 3);
    EXPECT_EQ(VzMath::getDecimals(7), 0);
    // The sum is not exactly 0.3 in binary, yet its tiny tail is not counted as decimals.
    EXPECT_EQ(VzMath::getDecimals(0.1 + 0.2), 1);
}

TEST(VzMath, PointTestsIncludeEdges) {
    EXPECT_TRUE(VzMath::pointInCoordinates(10, 5, 0, 0, 10, 10));
    EXPECT_FALSE(VzMath::pointInCoordinates(10.5, 5, 0, 0, 10, 10));
    EXPECT_TRUE(VzMath::pointInRectangle(10, 10, platform::Rectangle(0, 0, 10, 10)));
    EXPECT_EQ(VzMath::remapToRange(5, 0, 10, 100, 200), 150);
    // A source range of zero width divides 4 by 0, which gives infinity and no error.
    EXPECT_TRUE(std::isinf(VzMath::remapToRange(5, 1, 1, 0, 1)));
}

TEST(VzMath, FastSinAndCos) {
    EXPECT_EQ(VzMath::fastSin(0), 0);
    EXPECT_NEAR(VzMath::fastSin(std::numbers::pi / 2), 1.0, 1e-9);
    EXPECT_NEAR(VzMath::fastSin(std::numbers::pi), -1.6e-10, 1e-10);
    EXPECT_NEAR(VzMath::fastCos(0), 1.0, 1e-9);
    // Folding keeps the period: 2 turns further gives the same value.
    EXPECT_NEAR(VzMath::fastSin(1 + 4 * std::numbers::pi), VzMath::fastSin(1), 1e-8);
    EXPECT_NEAR(VzMath::fastSin(-1 - 4 * std::numbers::pi), VzMath::fastSin(-1), 1e-8);
    // It is the polynomial, not the library sine.
    EXPECT_NE(VzMath::fastSin(1), std::sin(1));
    EXPECT_NEAR(VzMath::fastSin(1), std::sin(1), 2e-3);
    EXPECT_NEAR(VzMath::sinh(1), std::sinh(1), 1e-12);
}

namespace {

// Has only the position and origin that the distance functions read, so they need no real sprite.
struct FakeSprite : RefCounted {
    double x = 0, y = 0;
    Ref<VzPoint> origin = make<VzPoint>();
};

} // namespace

TEST(VzMath, DistancesUseOriginPoints) {
    Ref<FakeSprite> a = make<FakeSprite>(), b = make<FakeSprite>();
    a->origin->set(1, 1);
    b->x = 3;
    b->y = 4;
    b->origin->set(1, 1);
    // The origins are equal and cancel out, leaving 3 and 4 as the sides. A distance equal to the
    // limit counts as within only when the last argument asks for it.
    EXPECT_EQ(VzMath::distanceBetween(a, b), 5);
    EXPECT_FALSE(VzMath::isDistanceWithin(a, b, 5));
    EXPECT_TRUE(VzMath::isDistanceWithin(a, b, 5, true));
    Ref<VzPoint> target = VzPoint::weak(1, 3.9);
    // The origin puts a at (1, 1), so the true distance is 2.9; the result is cut to 2.
    EXPECT_EQ(VzMath::distanceToPoint(a, target), 2);
    EXPECT_TRUE(target->_inPool);
    EXPECT_NEAR(VzAngle::angleBetween(a, b, true), std::atan2(4, 3) * 180 / std::numbers::pi, 1e-12);
}

TEST(VzAngle, WrapAngle) {
    // Both 180 and -180 are kept as they are. For 1e9 the remainder by 360 is 280, which becomes
    // -80.
    struct Case {
        double in, out;
    } cases[] = {{540, 180},   {-190, 170},  {180, 180},
                 {-180, -180}, {725.5, 5.5}, {1e9, std::fmod(1e9, 360) - 360}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(VzAngle::wrapAngle(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(VzAngle::wrapAngle(INFINITY)));
    EXPECT_TRUE(std::isnan(VzAngle::wrapAngle(NAN)));
}

TEST(VzAngle, FacingAndConversions) {
    EXPECT_EQ(VzAngle::angleFromFacing(0x0110, true), -45);
    EXPECT_DOUBLE_EQ(VzAngle::angleFromFacing(0x0110), -std::numbers::pi / 4);
    EXPECT_EQ(VzAngle::angleFromFacing(0x0011, true), 0);
    EXPECT_EQ(VzAngle::angleFromFacing(0x1001, true), 135);
    EXPECT_EQ(VzAngle::asDegrees(std::numbers::pi), 180);
    EXPECT_EQ(VzAngle::get_TO_RAD(), std::numbers::pi / 180);

    Ref<VzPoint> polar = VzAngle::getPolarCoords(0, 5);
    EXPECT_EQ(polar->x, 5);
    // The result carries the radius in x and the angle in degrees in y: (0, 5) lies at 90.
    EXPECT_EQ(polar->y, 90);
    EXPECT_FALSE(polar->_weak);
    polar->put();
    Ref<VzPoint> given = make<VzPoint>();
    // A point passed in is filled and returned, so no pooled one is taken; 2 * cos(180 degrees) =
    // -2.
    EXPECT_EQ(VzAngle::getCartesianCoords(2, 180, given), given);
    EXPECT_DOUBLE_EQ(given->x, -2);
}
