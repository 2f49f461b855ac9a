/*
 * Checks how game objects move, overlap and push each other apart. An object keeps its position
 * before the step in last; update stores it there and then integrates velocity, and separation
 * uses the difference between the two to decide who moved into whom and how far to push back.
 * Several tests skip the update and set both positions directly. The integration is also compared
 * bit by bit with a plain reference version, because objects at rest may take a shorter path.
 */
#include "engine/core/VzObject.h"
#include "engine/core/VzCallbackPoint.h"
#include "engine/core/VzG.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/core/VzVelocity.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace vudizi;
using math::VzPoint;

namespace {

// The screen tests rely on the 640 by 480 size and on the default camera, so both are set up
// afresh before each test.
class VzObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        VzG::width = 640;
        VzG::height = 480;
        VzG::cameras->reset();
    }
    void TearDown() override { VzG::staticInit(); }
};

// An object that moved from `from` to `to` in the latest step.
Ref<VzObject> moved(double fromX, double fromY, double toX, double toY, double w = 10, double h = 10) {
    // The object is built at its end position and last is then moved back, so the difference reads
    // as this step's movement without any update.
    auto o = make<VzObject>(toX, toY, w, h);
    o->last->set(fromX, fromY);
    return o;
}

} // namespace

TEST_F(VzObjectTest, ComputeVelocityTable) {
    struct Case {
        double v, a, d, m, elapsed, expected;
    };
    const Case cases[] = {
        {10, 0, 100, 0, 0.05, 5},    // drag slows
        {5, 0, 100, 0, 0.05, 0},     // and stops at zero, never past it
        {-5, 0, 100, 0, 0.05, 0},    // from either side
        {10, 50, 100, 0, 0.1, 15},   // drag does nothing while accelerating
        {0, 1000, 0, 20, 0.1, 20},   // the limit clamps
        {0, -1000, 0, 20, 0.1, -20}, // on both sides
        {0, 1e6, 0, 0, 0.1, 1e5},    // 0 means no limit
    };
    // In numbers: 10 - 100 * 0.05 = 5; 10 + 50 * 0.1 = 15 with the drag ignored; 1000 * 0.1 = 100
    // is cut to the limit of 20.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VzVelocity::computeVelocity(c.v, c.a, c.d, c.m, c.elapsed), c.expected)
            << c.v << " " << c.a << " " << c.d;
}

TEST_F(VzObjectTest, MidpointIntegrationFromRest) {
    auto o = make<VzObject>(0, 0, 10, 10);
    o->acceleration->set(100, 0);
    o->angularAcceleration = 100;
    o->update(0.1);
    // Velocity gains 100 * 0.1 = 10, but the position moves with the value halfway through the
    // step, 5 * 0.1 = 0.5. The angle follows the same rule.
    EXPECT_DOUBLE_EQ(o->velocity->x, 10);
    EXPECT_DOUBLE_EQ(o->x, 0.5);
    EXPECT_DOUBLE_EQ(o->angularVelocity, 10);
    EXPECT_DOUBLE_EQ(o->angle, 0.5);
    EXPECT_DOUBLE_EQ(o->last->x, 0);
    o->set_moves(false);
    // With moves off the position stands still, yet last is still brought up to date, so the
    // object shows no movement in the next collision check.
    o->update(0.1);
    EXPECT_DOUBLE_EQ(o->x, 0.5);
    EXPECT_DOUBLE_EQ(o->last->x, 0.5);
}

namespace {
// One axis of the midpoint integration on plain numbers: what every object must step to, at
// rest or moving, to the bit.
struct AxisStep {
    double position, velocity;
};
AxisStep integrated(double position, double velocity, double acceleration, double drag, double max,
                    double elapsed) {
    // Half of the velocity change. From rest with acceleration 100 over 0.1 the full change is 10,
    // so delta is 5.
    const double delta =
        0.5 * (VzVelocity::computeVelocity(velocity, acceleration, drag, max, elapsed) - velocity);
    velocity += delta;
    position += velocity * elapsed;
    // The second half comes after the position step; adding it earlier would move the object with
    // the final velocity instead of the middle one.
    velocity += delta;
    return {position, velocity};
}
// An ordinary comparison would take -0.0 for +0.0 and would call two NaN values different, hiding
// just the cases tested here.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
} // namespace

// Objects at rest take a shorter path; a signed zero or a NaN anywhere must come out as the
// integration makes it.
TEST_F(VzObjectTest, ObjectsAtRestStepToTheSameBitsAsTheIntegration) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double step = 1.0 / 120;
    struct Case {
        double position, velocity, acceleration, drag, elapsed;
    };
    // Infinity belongs here because a zero velocity times an infinite step is NaN, so even a
    // resting object must not simply keep its position.
    const Case cases[] = {
        {3, 0, 0, 0, step},     // at rest
        {-0.0, 0, 0, 0, step},  // -0.0 plus +0.0 is +0.0
        {-0.0, 0, 0, 0, -step}, // -0.0 plus -0.0 stays -0.0
        {3, -0.0, 0, 0, step},  // a -0.0 velocity comes out +0.0
        {3, 0, -0.0, 0, step},  // -0.0 acceleration
        {3, 0, 0, -0.0, step},  // -0.0 drag
        {3, 0, 0, 0, nan},      // the step is not a number
        {nan, 0, 0, 0, step},   // neither is the position
        {3, 0, 0, 40, step},    // drag alone: nothing to slow
        {3, 0, 60, 0, step},    // accelerating from rest
        {3, 5, 0, 0, step},     // moving
        {3, 0, 0, 0, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        // The loop sets no speed limit on the object, so 10000 has to agree with the limit a new
        // object starts with.
        const AxisStep expected =
            integrated(c.position, c.velocity, c.acceleration, c.drag, 10000, c.elapsed);
        // Axis 0 is x, 1 is y and 2 is the angle; each has its own code path in the object and
        // gets every case.
        for (int axis = 0; axis < 3; ++axis) {
            auto o = make<VzObject>(0, 0, 10, 10);
            if (axis == 0) {
                o->set_x(c.position);
                o->velocity->set_x(c.velocity);
                o->acceleration->set_x(c.acceleration);
                o->drag->set_x(c.drag);
            } else if (axis == 1) {
                o->set_y(c.position);
                o->velocity->set_y(c.velocity);
                o->acceleration->set_y(c.acceleration);
                o->drag->set_y(c.drag);
            } else {
                o->set_angle(c.position);
                o->angularVelocity = c.velocity;
                o->angularAcceleration = c.acceleration;
                o->angularDrag = c.drag;
            }
            o->update(c.elapsed);
            const double position = axis == 0 ? o->x : axis == 1 ? o->y : o->angle;
            const double velocity = axis == 0   ? o->velocity->x
                                    : axis == 1 ? o->velocity->y
                                                : o->angularVelocity;
            EXPECT_TRUE(sameBits(position, expected.position))
                << "axis " << axis << ": " << position << " for " << expected.position << " (case "
                << c.position << ", " << c.velocity << ", " << c.acceleration << ", " << c.drag << ", "
                << c.elapsed << ")";
            EXPECT_TRUE(sameBits(velocity, expected.velocity))
                << "axis " << axis << ": velocity " << velocity << " for " << expected.velocity;
            // An axis left at rest moves as the integration moves it (by 0 times the step).
            const double rested = integrated(0, 0, 0, 0, 10000, c.elapsed).position;
            // Looks at y when x was under test, and at x otherwise. With a NaN step even this
            // untouched axis has to become NaN.
            EXPECT_TRUE(sameBits(axis == 0 ? o->y : o->x, rested));
        }
    }
}

// A velocity point that sees its writes is written as often at rest as in motion, and a setter
// that changes the velocity under the step gets the step's last half added as in motion.
TEST_F(VzObjectTest, AtRestTheVelocityStillSeesItsWritesAndTheSettersChanges) {
    int writes = 0;
    auto o = make<VzObject>(0, 0, 10, 10);
    // Replaces the velocity with a point that calls back on each write, so a shortcut that skips
    // the writes would be noticed.
    o->velocity = make<math::VzCallbackPoint>(Delegate<void(VzPoint&)>::lambda([&](VzPoint&) { ++writes; }));
    o->update(1.0 / 120);
    // Two half steps on each of the two axes make four writes.
    EXPECT_EQ(writes, 4);
    EXPECT_TRUE(sameBits(o->x, 0.0));

    class Nudged : public VzObject {
    public:
        double set_x(double value) override {
            // The position setter can run before the velocity point exists, hence the test for
            // null.
            if (velocity) velocity->set_x(-0.0);
            return VzObject::set_x(value);
        }
    };
    // The subclass declares no constructor with arguments, so the object is made empty and then
    // given its position and size.
    auto nudged = make<Nudged>();
    nudged->construct(0, 0, 10, 10);
    nudged->update(1.0 / 120);
    // The integration's last half step, +0.0, turns the -0.0 the setter wrote into +0.0.
    EXPECT_TRUE(sameBits(nudged->velocity->x, 0.0)) << nudged->velocity->x;
}

TEST_F(VzObjectTest, OverlapEdgesAreStrictAndPointsCountTheirLeftAndTopEdges) {
    auto a = make<VzObject>(0, 0, 10, 10);
    auto touchingEdge = make<VzObject>(10, 0, 10, 10);
    auto inside = make<VzObject>(9, 9, 10, 10);
    // a ends at 10, exactly where the other begins: sharing an edge is no overlap, while starting
    // at 9 is.
    EXPECT_FALSE(a->overlaps(touchingEdge.get()));
    EXPECT_TRUE(a->overlaps(inside.get()));
    // Tests as if a stood at x = 5, covering 5 to 15, without moving it.
    EXPECT_TRUE(a->overlapsAt(5, 0, touchingEdge.get()));
    struct Case {
        double x, y;
        bool inside;
    };
    // The right and bottom edges lie outside, so a point on the border of two adjacent objects
    // belongs to just one of them.
    for (const Case& c : {Case{0, 0, true}, Case{9.99, 5, true}, Case{10, 5, false}, Case{5, 10, false}})
        EXPECT_EQ(a->overlapsPoint(VzPoint::weak(c.x, c.y)), c.inside) << c.x << "," << c.y;

    auto g = make<group::VzGroup>();
    g->add(touchingEdge);
    // A group overlaps as soon as one member does; the touching object alone is not enough.
    EXPECT_FALSE(a->overlaps(g.get()));
    g->add(inside);
    EXPECT_TRUE(a->overlaps(g.get()));
}

TEST_F(VzObjectTest, SeparationTable) {
    struct Case {
        const char* what;
        // object1 from -> to, object2 from -> to (x only), flags
        double from1, to1, from2, to2;
        bool immovable1, immovable2;
        int32_t allow2;
        bool separated;
        double x1, x2;
    };
    // The objects are 10 wide. In the first case they cover 4..14 and 12..22, an overlap of 2, so
    // each gives way by 1, to 3 and 13. In the last case object2 cannot move, so object1 takes the
    // full 2. The deep case would need a push of 14 after a movement of only 4, and is left alone.
    const Case cases[] = {
        {"head-on, both movable, shared out", 0, 4, 16, 12, false, false, VzObject::ANY, true, 3, 13},
        {"same movement is no overlap", 3, 5, 13, 15, false, false, VzObject::ANY, false, 5, 15},
        {"too deep to resolve", 0, 4, 0, 0, false, false, VzObject::ANY, false, 4, 0},
        {"side not allowed", 0, 4, 16, 12, false, false, VzObject::RIGHT, false, 4, 12},
        {"both immovable", 0, 4, 16, 12, true, true, VzObject::ANY, false, 4, 12},
        {"only object2 immovable", 0, 4, 12, 12, false, true, VzObject::ANY, true, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The y values stay 0 on both sides, so nothing moves vertically and only the x axis can
        // separate the pair.
        auto o1 = moved(c.from1, 0, c.to1, 0);
        auto o2 = moved(c.from2, 0, c.to2, 0);
        o1->set_immovable(c.immovable1);
        o2->set_immovable(c.immovable2);
        o2->allowCollisions = c.allow2;
        EXPECT_EQ(VzObject::separate(o1.get(), o2.get()), c.separated);
        EXPECT_DOUBLE_EQ(o1->x, c.x1);
        EXPECT_DOUBLE_EQ(o2->x, c.x2);
        // Touching flags are set only when the pair was really separated, on the side where each
        // object was hit: right for the first, left for the second.
        EXPECT_EQ(o1->isTouching(VzObject::RIGHT), c.separated);
        EXPECT_EQ(o2->justTouched(VzObject::LEFT), c.separated);
    }
}

TEST_F(VzObjectTest, HeadOnEqualMassesWithoutElasticityStop) {
    auto o1 = moved(0, 0, 4, 0);
    auto o2 = moved(16, 0, 12, 0);
    o1->velocity->set(10, 0);
    o2->velocity->set(-10, 0);
    // The velocities of 10 and -10 cancel out with equal masses, and without elasticity nothing
    // bounces back.
    ASSERT_TRUE(VzObject::separate(o1.get(), o2.get()));
    EXPECT_DOUBLE_EQ(o1->velocity->x, 0);
    EXPECT_DOUBLE_EQ(o2->velocity->x, 0);
}

TEST_F(VzObjectTest, AnObjectLandingOnAMovingPlatformIsCarried) {
    // Falls 4 in this step, its bottom edge going from -2 to 2, while the platform's top lies at
    // 0. The overlap of 2 is taken from the falling object alone because the platform is
    // immovable, so it ends at y = -10.
    auto falling = moved(5, -12, 5, -8);
    auto platform = moved(0, 0, 3, 0, 40, 10);
    platform->set_immovable(true);
    ASSERT_TRUE(VzObject::separate(falling.get(), platform.get()));
    EXPECT_DOUBLE_EQ(falling->y, -10);
    // Carried along by the platform's own movement in this step: 5 + 3 = 8.
    EXPECT_DOUBLE_EQ(falling->x, 8);
    EXPECT_TRUE(falling->isTouching(VzObject::FLOOR));
    EXPECT_TRUE(platform->isTouching(VzObject::CEILING));

    auto noDrag = moved(5, -12, 5, -8);
    // Switching this flag off keeps the landing but not the sideways carry, so x stays at 5.
    noDrag->collisonXDrag = false;
    auto platform2 = moved(0, 0, 3, 0, 40, 10);
    platform2->set_immovable(true);
    ASSERT_TRUE(VzObject::separate(noDrag.get(), platform2.get()));
    EXPECT_DOUBLE_EQ(noDrag->x, 5);
}

TEST_F(VzObjectTest, ScreenPositionFloorsBeforeTheScroll) {
    auto o = make<VzObject>(10.7, 3.2, 5, 5);
    o->pixelPerfectPosition = true;
    VzG::camera->scroll->set(0.5, 0);
    const Ref<VzPoint> p = o->getScreenPosition();
    // 10.7 is floored to 10 and then loses the scroll of 0.5. Flooring after the scroll would give
    // 10 instead.
    EXPECT_DOUBLE_EQ(p->x, 9.5);
    EXPECT_DOUBLE_EQ(p->y, 3);
    p->put();
    // With a factor of 0 the camera's scroll no longer shifts the object, so its own position
    // decides whether it is visible.
    o->scrollFactor->set(0, 0);
    EXPECT_TRUE(o->isOnScreen());
    // At -5 with a width of 5 the right edge is exactly 0, which counts as off screen.
    o->set_x(-5);
    EXPECT_FALSE(o->isOnScreen());
}

TEST_F(VzObjectTest, CollideSeparatesOverlappingPairsOfAGroup) {
    auto g = make<group::VzGroup>();
    auto o1 = moved(0, 0, 4, 0);
    auto o2 = moved(16, 0, 12, 0);
    auto far = moved(100, 100, 100, 100);
    g->add(o1);
    g->add(o2);
    g->add(far);
    int32_t notified = 0;
    // Passing the same group twice checks its members against each other. Only the first two
    // overlap, so the callback runs once, and both are pushed apart as in the separation table.
    EXPECT_TRUE(VzG::collide(g.get(), g.get(), [&](VzBasic*, VzBasic*) { notified++; }));
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(o1->x, 3);
    EXPECT_FALSE(VzG::overlap(o1.get(), far.get()));
}

TEST_F(VzObjectTest, ResetHurtAndDestroy) {
    auto o = make<VzObject>(1, 2, 3, 4);
    o->velocity->set(5, 5);
    o->kill();
    // Brings the killed object back, sets last to the new position so that the jump does not read
    // as movement, and clears the velocity.
    o->reset(7, 8);
    EXPECT_TRUE(o->exists);
    EXPECT_DOUBLE_EQ(o->last->x, 7);
    EXPECT_DOUBLE_EQ(o->velocity->x, 0);
    o->hurt(0.5);
    EXPECT_TRUE(o->alive);
    // The first hit of 0.5 leaves the object alive and this second one uses up its health.
    o->hurt(0.5);
    EXPECT_FALSE(o->alive);
    o->destroy();
    EXPECT_EQ(o->velocity, nullptr);
    // The velocity point is already gone here, so both the second destroy and the update have to
    // cope with an object that has lost its parts.
    o->destroy();
    o->update(0.1);
}

TEST_F(VzObjectTest, VelocityFromAngleAndAccelerationFromAngle) {
    // The angle is in degrees: at 90 the whole speed goes into y. The cosine is not exactly zero
    // in floating point, so x is compared with a tolerance.
    const Ref<VzPoint> v = VzVelocity::velocityFromAngle(90, 10);
    EXPECT_NEAR(v->x, 0, 1e-12);
    EXPECT_NEAR(v->y, 10, 1e-12);
    v->put();
    auto o = make<VzObject>();
    o->velocity->set(3, 4);
    // Here the angle is in radians. The last argument, false, keeps the present velocity; leaving
    // it out, as in the later call, resets the velocity to zero.
    VzVelocity::accelerateFromAngle(o, M_PI, 100, 50, false);
    EXPECT_DOUBLE_EQ(o->velocity->x, 3);
    EXPECT_NEAR(o->acceleration->x, -100, 1e-12);
    // The limit is a size without direction: it stays +50 although the acceleration points to
    // -100.
    EXPECT_NEAR(o->maxVelocity->x, 50, 1e-12);
    EXPECT_NEAR(o->maxVelocity->y, 0, 1e-12);
    VzVelocity::accelerateFromAngle(o, 0, 100, 50);
    EXPECT_DOUBLE_EQ(o->velocity->x, 0);
}
