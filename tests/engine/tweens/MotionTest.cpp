/*
 * Checks the tweens that move an object along a line, a circle, a curve or a path of points,
 * mostly against coordinates worked out by hand. The static factories of VzTween put a tween into
 * the fixture's manager, and manager->update then advances it by the given number of seconds. Some
 * checks read the x and y of the tween itself and others those of the object, and the two can
 * differ: under a linear or circular motion the object runs one step behind, while under a path it
 * stands at the current position. Curve lengths are compared with a polyline sampled here, so that
 * the reference shares no formula with the engine.
 */
#include "TweenTestSupport.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPath.h"
#include "engine/core/VzPoint.h"
#include "engine/tweens/motion/CircularMotion.h"
#include "engine/tweens/motion/CubicMotion.h"
#include "engine/tweens/motion/LinearMotion.h"
#include "engine/tweens/motion/LinearPath.h"
#include "engine/tweens/motion/QuadMotion.h"
#include "engine/tweens/motion/QuadPath.h"
#include "kit/Error.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace vudizi::tweens::testing {
namespace {

using math::VzPoint;
using vztest::errorOf;
using namespace motion;

std::vector<Ref<VzPoint>> pointsOf(std::initializer_list<std::pair<double, double>> coords) {
    std::vector<Ref<VzPoint>> points;
    for (const auto& [x, y] : coords) points.push_back(make<VzPoint>(x, y));
    return points;
}

// Polyline length of the curve with many segments, as an independent reference.
double sampledQuadLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    double length = 0;
    double px = x0;
    double py = y0;
    // The polyline cuts the corners of the curve, so it can only come out too short. This many
    // steps keeps that error well below the tolerance of 1e-4 used with it.
    constexpr int steps = 200000;
    // Counting starts at 1 because px and py already hold the start point, and it includes the
    // last step so that t reaches exactly 1.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double x = u * u * x0 + 2 * u * t * x1 + t * t * x2;
        const double y = u * u * y0 + 2 * u * t * y1 + t * t * y2;
        length += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return length;
}

TEST_F(TweenTest, LinearMotionBySpeedAndItsCachedDistance) {
    const Ref<VzObject> object = make<VzObject>();
    // The final false makes the 10 a speed instead of a duration. The line from (0, 0) to (30, 40)
    // is 50 long, so it takes 50 / 10 = 5 seconds.
    const Ref<LinearMotion> t = VzTween::linearMotion(object, 0, 0, 30, 40, 10, false);
    EXPECT_EQ(t->duration, 5);
    EXPECT_EQ(t->get_distance(), 50);
    EXPECT_EQ(t->get_distance(), 50);
}

TEST_F(TweenTest, TheObjectLagsOneStepAndEndsOnTheEndPoint) {
    const Ref<VzObject> object = make<VzObject>(7, 7);
    const Ref<LinearMotion> t = VzTween::linearMotion(object, 0, 0, 8, 4, 1);
    // The tween itself passes x = 2, 4, 6 and 8 in its four steps. The object is given the
    // position of the step before, hence 0, 2, 4, but the finishing step puts it straight on the
    // end point, so 6 is never shown.
    const double expectedX[] = {0, 2, 4, 8};
    for (double x : expectedX) {
        manager->update(0.25);
        EXPECT_EQ(object->x, x);
        EXPECT_EQ(object->y, x / 2);
    }
    EXPECT_EQ(t->executions, 1);
}

TEST_F(TweenTest, AMotionRestoresTheImmovableFlagWhenItEnds) {
    // Both starting values are needed: a motion that merely cleared the flag at its end would pass
    // with false and fail with true.
    for (bool before : {false, true}) {
        const Ref<VzObject> object = make<VzObject>();
        object->set_immovable(before);
        VzTween::linearMotion(object, 0, 0, 10, 0, 1);
        EXPECT_TRUE(object->immovable);
        manager->update(1);
        EXPECT_EQ(object->immovable, before);
    }
    // Cancelling is the other way for a motion to end, and it has to release the object too,
    // although the end point was not reached.
    const Ref<VzObject> object = make<VzObject>();
    const Ref<LinearMotion> cancelled = VzTween::linearMotion(object, 0, 0, 10, 0, 1);
    cancelled->cancel();
    EXPECT_FALSE(object->immovable);
}

TEST_F(TweenTest, AMotionWithoutObjectIsRefused) {
    const std::string message = "A motion tween needs an object to move.";
    EXPECT_EQ(errorOf([] { VzTween::linearMotion(nullptr, 0, 0, 1, 1); }), message);
    EXPECT_EQ(errorOf([] { VzTween::circularMotion(nullptr, 0, 0, 1, 0, true); }), message);
    const auto points = pointsOf({{0, 0}, {1, 1}});
    EXPECT_EQ(errorOf([&] { VzTween::linearPath(nullptr, points); }), message);
    // The refusal must come before the tween is registered, or the manager would be left updating
    // a motion without an object.
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, CircularMotionStartsAboveTheCentreAndTurnsClockwiseOnScreen) {
    const Ref<VzObject> object = make<VzObject>();
    // Screen y grows downwards, so an angle of 90 puts the start at y = -10, above the centre. One
    // second out of four is a quarter turn, which clockwise leads to (10, 0).
    const Ref<CircularMotion> t = VzTween::circularMotion(object, 0, 0, 10, 90, true, 4);
    EXPECT_NEAR(t->x, 0, 1e-12);
    EXPECT_NEAR(t->y, -10, 1e-12);
    manager->update(1);
    EXPECT_NEAR(t->x, 10, 1e-12);
    EXPECT_NEAR(t->y, 0, 1e-12);
    EXPECT_NEAR(object->y, -10, 1e-12) << "the object shows the previous step";
    EXPECT_NEAR(t->get_circumference(), 20 * std::numbers::pi, 1e-12);

    const Ref<CircularMotion> bySpeed =
        VzTween::circularMotion(make<VzObject>(), 0, 0, 10, 0, false, 20 * std::numbers::pi, false);
    EXPECT_NEAR(bySpeed->duration, 1, 1e-12);
    manager->update(0.25);
    EXPECT_NEAR(bySpeed->x, 0, 1e-12);
    EXPECT_NEAR(bySpeed->y, -10, 1e-12) << "counter-clockwise on screen from the right goes up";
}

TEST_F(TweenTest, IsTweenOfAMotionNamesItsObjectAndItsTwoFields) {
    const Ref<VzObject> object = make<VzObject>();
    const Ref<LinearMotion> t = VzTween::linearMotion(object, 0, 0, 1, 1);
    EXPECT_TRUE(t->isTweenOf(object, "y"));
    EXPECT_TRUE(t->isTweenOf(object, "x"));
    EXPECT_TRUE(t->isTweenOf(object));
    EXPECT_FALSE(t->isTweenOf(object, "angle"));
    EXPECT_FALSE(t->isTweenOf(make<VzObject>()));
    // Naming one of the two fields is enough to cancel the whole motion, because a single tween
    // drives both x and y.
    VzTween::cancelTweensOf(object, std::vector<std::string>{"y"});
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, QuadAndCubicMotionsFollowTheirCurves) {
    const Ref<VzObject> object = make<VzObject>();
    const Ref<QuadMotion> quad = VzTween::quadMotion(object, 0, 0, 5, 10, 10, 0, 1);
    manager->update(0.5);
    // Halfway the weights are 0.25, 0.5 and 0.25, so x = 0.5 * 5 + 0.25 * 10 = 5 and y = 0.5 * 10
    // = 5.
    EXPECT_EQ(quad->x, 5);
    EXPECT_EQ(quad->y, 5);
    manager->update(0.5);
    EXPECT_EQ(object->x, 10);
    EXPECT_EQ(object->y, 0);

    const double length = sampledQuadLength(0, 0, 5, 10, 10, 0);
    // The speed equals the sampled length, so the duration must come out as one second if the
    // engine measures the same length.
    const Ref<QuadMotion> bySpeed = VzTween::quadMotion(make<VzObject>(), 0, 0, 5, 10, 10, 0, length, false);
    EXPECT_NEAR(bySpeed->get_distance(), length, 1e-6);
    EXPECT_NEAR(bySpeed->duration, 1, 1e-6);

    const Ref<VzObject> other = make<VzObject>();
    const Ref<CubicMotion> cubic = VzTween::cubicMotion(other, 0, 0, 0, 10, 10, 10, 10, 0, 2);
    manager->update(1);
    // Halfway the weights are 1/8, 3/8, 3/8 and 1/8, so x = 3.75 + 1.25 = 5 and y = 3.75 + 3.75 =
    // 7.5.
    EXPECT_DOUBLE_EQ(cubic->x, 5);
    EXPECT_DOUBLE_EQ(cubic->y, 7.5);
    manager->update(1);
    EXPECT_EQ(other->x, 10);
    EXPECT_EQ(other->y, 0);
}

TEST_F(TweenTest, CurveLengthsIncludingTheCasesTheClosedFormCannotTake) {
    struct Case {
        double x0, y0, x1, y1, x2, y2;
    };
    // After two ordinary curves come the degenerate ones: a control point exactly midway, one on
    // the start point, one beyond the end, and three equal points of length 0. With the control
    // point at 20 the curve runs out to 13.33 and back to 10, so its length is about 16.67 and not
    // 10.
    const Case cases[] = {
        {0, 0, 5, 10, 10, 0}, {3, -2, -7, 4, 12, 9}, {0, 0, 5, 0, 10, 0},
        {0, 0, 0, 0, 10, 0},  {0, 0, 20, 0, 10, 0},  {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(quadCurveLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2),
                    sampledQuadLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2), 1e-4)
            << c.x1 << "," << c.y1;
    }
}

TEST_F(TweenTest, LinearPathSharesItsLengthOutAmongTheSegments) {
    const Ref<VzObject> object = make<VzObject>();
    const auto points = pointsOf({{0, 0}, {3, 4}, {3, 10}});
    const Ref<LinearPath> t = VzTween::linearPath(object, points, 1);
    EXPECT_EQ(t->distance, 11);
    ASSERT_EQ(t->pointT().size(), 3u);
    EXPECT_EQ(t->pointT()[0], 0);
    // The segments are 5 and 6 long, so the middle point is reached after 5/11 of the whole time
    // and the speed stays the same on both.
    EXPECT_DOUBLE_EQ(t->pointT()[1], 5.0 / 11);
    EXPECT_EQ(t->pointT()[2], 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(object->x, 3);
    // Half of 11 is 5.5, which is 0.5 into the second segment: y = 4 + 0.5. The object is already
    // there after this step, without the lag of a linear motion.
    EXPECT_DOUBLE_EQ(object->y, 4.5);
    manager->update(0.5);
    EXPECT_EQ(object->x, 3);
    EXPECT_EQ(object->y, 10);

    const Ref<LinearPath> bySpeed = VzTween::linearPath(make<VzObject>(), points, 22, false);
    EXPECT_EQ(bySpeed->duration, 0.5);
}

TEST_F(TweenTest, ABackwardLinearPathWalksItsSegmentsInReverse) {
    const Ref<VzObject> object = make<VzObject>();
    const auto points = pointsOf({{0, 0}, {3, 4}, {3, 10}});
    TweenOptions options;
    options.type = VzTween::ONESHOT + VzTween::BACKWARD;
    // A length of 11 in 11 seconds gives one unit per second, so the times below are also
    // distances walked back from (3, 10).
    VzTween::linearPath(object, points, 11, true, options);
    // A step of no time is enough to place the object on the last point, where a backward path
    // begins.
    manager->update(0);
    EXPECT_EQ(object->x, 3);
    EXPECT_EQ(object->y, 10);
    manager->update(3);
    EXPECT_DOUBLE_EQ(object->y, 7);
    manager->update(5.5);
    // After 8.5 units 2.5 remain, which is half of the first segment of length 5, hence (1.5, 2).
    EXPECT_DOUBLE_EQ(object->x, 1.5);
    EXPECT_DOUBLE_EQ(object->y, 2);
    manager->update(2.5);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->y, 0);
}

TEST_F(TweenTest, PathPointsAndTheirErrors) {
    // The path is built directly instead of through a factory, so that it can be tried with no
    // points or too few.
    const Ref<LinearPath> linear = make<LinearPath>(nullptr, manager.get());
    EXPECT_EQ(errorOf([&] { (void)linear->getPoint(0); }), "No points have been added to the path yet.");
    linear->addPoint(0, 0);
    EXPECT_EQ(errorOf([&] { linear->setMotion(1); }), "A LinearPath must have at least 2 points to operate.");
    linear->addPoint(1, 1).addPoint(2, 2);
    EXPECT_FALSE(linear->getPoint(-1));
    // An index past the end wraps round, 4 modulo 3 being 1, while the negative index above gives
    // null.
    EXPECT_EQ(linear->getPoint(4), linear->points[1]);

    const Ref<QuadPath> quad = make<QuadPath>(nullptr, manager.get());
    EXPECT_EQ(errorOf([&] { (void)quad->getPoint(); }), "No points have been added to the path yet.");
    const std::string odd =
        "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
    // Four points are more than the minimum of three, so it is the even count that is refused
    // here.
    for (int i = 0; i < 4; ++i) quad->addPoint(i, i);
    EXPECT_EQ(errorOf([&] { quad->setMotion(1); }), odd);
    const auto four = pointsOf({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(errorOf([&] { VzTween::quadPath(make<VzObject>(), four); }), odd);
}

TEST_F(TweenTest, QuadPathSegmentsAndDirection) {
    const Ref<VzObject> object = make<VzObject>();
    const auto three = pointsOf({{0, 0}, {5, 10}, {10, 0}});
    const Ref<QuadPath> one = VzTween::quadPath(object, three, 1);
    EXPECT_EQ(one->curveT(), (std::vector<double>{0, 1}));
    manager->update(0.5);
    EXPECT_EQ(object->x, 5);
    EXPECT_EQ(object->y, 5);

    const Ref<VzObject> walker = make<VzObject>();
    // Five points make two curves that share the middle point (10, 0). Each is 10 long, which puts
    // the border between them at 0.5.
    const auto five = pointsOf({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}});
    TweenOptions options;
    options.type = VzTween::ONESHOT + VzTween::BACKWARD;
    const Ref<QuadPath> two = VzTween::quadPath(walker, five, 2, true, options);
    EXPECT_EQ(two->curveT(), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(two->distance(), 20);
    manager->update(0);
    EXPECT_EQ(walker->x, 10);
    EXPECT_EQ(walker->y, 10);
    manager->update(0.5);
    // A quarter of the 20 units has been walked back, to the middle of the second curve. After one
    // more second three quarters are done, which is the middle of the first.
    EXPECT_EQ(walker->x, 10);
    EXPECT_EQ(walker->y, 5);
    manager->update(1);
    EXPECT_EQ(walker->x, 5);
    EXPECT_EQ(walker->y, 0);
}

TEST_F(TweenTest, DestroyedPathsGiveTheirPointsBack) {
    const auto points = pointsOf({{0, 0}, {3, 4}, {3, 10}});
    const Ref<LinearPath> t = VzTween::linearPath(make<VzObject>(), points, 1);
    manager->update(0.5);
    // The pool is measured after the step, so that only the points released by clear are counted.
    // The reference t keeps the tween alive for the check of its emptied list.
    const int32_t before = VzPoint::get_pool().get_length();
    manager->clear();
    EXPECT_EQ(VzPoint::get_pool().get_length(), before + 3) << "each point once, the segment ends included";
    EXPECT_TRUE(t->points.empty());
}

} // namespace
} // namespace vudizi::tweens::testing
