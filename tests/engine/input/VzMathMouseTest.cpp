/*
 * Checks the math, angle and velocity helpers that work from the mouse, a touch, another object or
 * a point. Tests that need the mouse place it on the stage and run a frame, then compare the
 * results with numbers worked out by hand. Several scroll the camera to tell screen positions from
 * world positions. Angles and speeds use a y axis that points down.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/core/VzAngle.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzVelocity.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzTouch.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Error.h"

#include <cmath>
#include <numbers>

namespace vudizi {
namespace {

using math::VzAngle;
using math::VzMath;
using math::VzPoint;
using math::VzRect;

class VzMathMouseTest : public vztest::InputHarness {
protected:
    // Puts the mouse at a screen position; with the camera scrolled its world position differs.
    void mouseAt(double x, double y) {
        // The stage only holds the position; the mouse takes it over during the frame, so both
        // calls are needed before reading it.
        stage->setMousePosition(x, y);
        frame(10);
    }
    static Ref<VzSprite> sprite(double x, double y, double originX = 0, double originY = 0) {
        auto s = make<VzSprite>(x, y);
        s->origin->set(originX, originY);
        return s;
    }
};

TEST_F(VzMathMouseTest, MouseInRectUsesScreenOrFlooredWorldPosition) {
    // With a scroll of 100 the mouse at screen x 50 is at world x 150. The same rectangle from 0
    // to 50 therefore contains it by screen position but not by world position.
    VzG::camera->scroll->set(100, 0);
    mouseAt(50, 20);
    ASSERT_EQ(VzG::mouse->screenX, 50);
    ASSERT_EQ(VzG::mouse->x, 150);
    const struct {
        double x, y, w, h;
        bool world, inside;
    } cases[] = {
        {0, 0, 50, 20, false, true}, // edges count
        {51, 0, 10, 30, false, false},
        {140, 10, 10, 10, true, true}, // world position 150, 20 on the far corner
        {0, 0, 50, 20, true, false},
        {150.5, 0, 10, 30, true, false},
    };
    for (const auto& c : cases) {
        const Ref<VzRect> r = VzRect::get(c.x, c.y, c.w, c.h);
        EXPECT_EQ(VzMath::mouseInVzRect(c.world, r), c.inside) << c.x << ", " << c.y << " world " << c.world;
        // The rectangle came from get(), so it is given back once the check is done with it.
        r->put();
    }
    // Without a rectangle there is no limit, so the mouse counts as inside.
    EXPECT_TRUE(VzMath::mouseInVzRect(false, nullptr));
}

TEST_F(VzMathMouseTest, DistanceToMouseFromTheOriginPoint) {
    VzG::camera->scroll->set(500, 500); // screen positions only
    mouseAt(30, 40);
    const struct {
        double x, y, ox, oy;
        int32_t distance;
        double within;
        bool strict, inclusive;
    } cases[] = {
        {0, 0, 0, 0, 50, 50, false, true},    {0, 0, 0, 0, 50, 50.5, true, true},
        {10, 10, 2, 2, 33, 33.3, true, true}, // 18, 28 away: 33.29
        {30, 40, 0, 0, 0, 0, false, true},    {60, 80, 0, 0, 50, 51, true, true},
    };
    // The distance is a whole number: from 12, 12 to 30, 40 is 33.29, reported as 33. The limit
    // itself is outside by default and inside when the last argument is true, as the first case
    // shows with 50 against 50.
    for (const auto& c : cases) {
        const auto s = sprite(c.x, c.y, c.ox, c.oy);
        EXPECT_EQ(VzMath::distanceToMouse(s), c.distance) << c.x << ", " << c.y;
        EXPECT_EQ(VzMath::isDistanceToMouseWithin(s, c.within), c.strict) << c.x << ", " << c.y;
        EXPECT_EQ(VzMath::isDistanceToMouseWithin(s, c.within, true), c.inclusive) << c.x << ", " << c.y;
    }
}

TEST_F(VzMathMouseTest, AngleToMouseFromTheScreenPosition) {
    mouseAt(100, 100);
    const struct {
        double x, y, scrollX;
        double degrees;
    } cases[] = {
        {0, 100, 0, 0},
        {100, 200, 0, -90},
        {200, 0, 0, 135},
        // Scrolled 100 to the right, the object at world x 200 is on screen at 100.
        {200, 0, 100, 90},
    };
    // The mouse stays at screen 100, 100 and only the object's screen position moves with the
    // scroll. An object below the mouse gives -90, because up is negative; one at 200, 0 has the
    // mouse 100 to the left and 100 down, which gives 135.
    for (const auto& c : cases) {
        VzG::camera->scroll->set(c.scrollX, 0);
        const auto o = make<VzObject>(c.x, c.y);
        EXPECT_NEAR(VzAngle::angleBetweenMouse(o, true), c.degrees, 1e-9) << c.x << ", " << c.y;
        // Without the flag the angle is in radians.
        EXPECT_NEAR(VzAngle::angleBetweenMouse(o), c.degrees * std::numbers::pi / 180, 1e-12);
    }
    EXPECT_EQ(VzAngle::angleBetweenMouse(Ref<VzObject>()), 0);
}

TEST_F(VzMathMouseTest, NoMouseIsAClearError) {
    const auto s = sprite(0, 0);
    // No frame may run after this, since the loop would meet the missing mouse; the helpers are
    // called directly.
    VzG::mouse = nullptr;
    EXPECT_THROW((void)VzMath::distanceToMouse(s), Error);
    EXPECT_THROW((void)VzMath::mouseInVzRect(true, VzRect::get(0, 0, 1, 1)), Error);
    EXPECT_THROW((void)VzAngle::angleBetweenMouse(s), Error);
    // A null sprite gives 0 even without a mouse, so the object is checked before the mouse is
    // needed.
    EXPECT_EQ(VzAngle::angleBetweenMouse(Ref<VzSprite>()), 0);
}

TEST_F(VzMathMouseTest, MoveAndAccelerateTowardsMouse) {
    mouseAt(100, 0);
    // Aimed by the screen position, timed by the distance from the origin point (90 px here).
    const auto s = sprite(0, 0, 10, 0);
    // Without further arguments the speed is 60 pixels per second.
    VzVelocity::moveTowardsMouse(s);
    EXPECT_DOUBLE_EQ(s->velocity->x, 60);
    EXPECT_NEAR(s->velocity->y, 0, 1e-12);
    // A time in milliseconds replaces the speed: 90 px in 2000 ms is 45 per second, whatever the
    // 60 says.
    VzVelocity::moveTowardsMouse(s, 60, 2000);
    EXPECT_DOUBLE_EQ(s->velocity->x, 45);
    VzVelocity::moveTowardsMouse(s, 60, 7000); // 12.857 truncated
    EXPECT_DOUBLE_EQ(s->velocity->x, 12);

    mouseAt(0, 100);
    // A start value other than zero shows that accelerating clears the old velocity.
    s->velocity->set(5, 5);
    VzVelocity::accelerateTowardsMouse(s, 200, 80);
    EXPECT_EQ(s->velocity->x, 0);
    EXPECT_EQ(s->velocity->y, 0);
    EXPECT_NEAR(s->acceleration->x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(s->acceleration->y, 200);
    EXPECT_NEAR(s->maxVelocity->x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(s->maxVelocity->y, 80);
}

TEST_F(VzMathMouseTest, MoveAndAccelerateTowardsTouch) {
    const auto touch = make<input::VzTouch>(0, 0, 1);
    touch->setXY(-30, 40);
    ASSERT_EQ(touch->screenX, -30);
    const auto s = sprite(0, 0);
    // The touch is 50 px away along -0.6, 0.8, so a speed of 100 splits into -60 and 80.
    VzVelocity::moveTowardsTouch(s, touch, 100);
    EXPECT_DOUBLE_EQ(s->velocity->x, -60);
    EXPECT_DOUBLE_EQ(s->velocity->y, 80);
    VzVelocity::moveTowardsTouch(s, touch, 100, 500); // 50 px in half a second
    EXPECT_DOUBLE_EQ(s->velocity->x, -60);
    EXPECT_DOUBLE_EQ(s->velocity->y, 80);

    // The maximum is kept per axis without a sign: -20 along -0.6, 0.8 gives 12 and -16, stored as
    // 12 and 16. The acceleration keeps its direction.
    VzVelocity::accelerateTowardsTouch(s, touch, 10, -20);
    EXPECT_EQ(s->velocity->x, 0);
    EXPECT_DOUBLE_EQ(s->acceleration->x, -6);
    EXPECT_DOUBLE_EQ(s->acceleration->y, 8);
    EXPECT_DOUBLE_EQ(s->maxVelocity->x, 12);
    EXPECT_DOUBLE_EQ(s->maxVelocity->y, 16);
}

TEST_F(VzMathMouseTest, MoveTowardsObjectAndPointTimedByDistance) {
    // Equal origins shift both ends alike, so the way is still 30, 40.
    const auto source = sprite(0, 0, 5, 5);
    const auto dest = sprite(30, 40, 5, 5);
    VzVelocity::moveTowardsObject(source, dest, 60, 500); // 50 px in half a second
    EXPECT_DOUBLE_EQ(source->velocity->x, 60);
    EXPECT_DOUBLE_EQ(source->velocity->y, 80);
    // Measured from the origin point at 5, 5, the target lies 30 px to the left, which takes one
    // second at 30.
    VzVelocity::moveTowardsPoint(source, VzPoint::weak(-25, 5), 60, 1000);
    EXPECT_DOUBLE_EQ(source->velocity->x, -30);
    EXPECT_NEAR(source->velocity->y, 0, 1e-12);
}

// Directions combine as flags. A diagonal keeps the length at 10, about 7.07 on each axis, and
// RIGHT wins when LEFT is set as well.
TEST_F(VzMathMouseTest, VelocityFromFacing) {
    const struct {
        int32_t facing;
        double x, y;
    } cases[] = {
        {VzObject::RIGHT, 10, 0},
        {VzObject::LEFT, -10, 0},
        {VzObject::UP, 0, -10},
        {VzObject::DOWN | VzObject::LEFT, -10 / std::numbers::sqrt2, 10 / std::numbers::sqrt2},
        {VzObject::LEFT | VzObject::RIGHT, 10, 0},
    };
    const auto s = sprite(0, 0);
    for (const auto& c : cases) {
        s->facing = c.facing;
        const Ref<VzPoint> v = VzVelocity::velocityFromFacing(s, 10);
        EXPECT_NEAR(v->x, c.x, 1e-12) << c.facing;
        EXPECT_NEAR(v->y, c.y, 1e-12) << c.facing;
        v->put();
    }
}

} // namespace
} // namespace vudizi
