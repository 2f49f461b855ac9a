/*
 * Checks a sprite class through its visible state: sizes, offsets, shared graphics, colour,
 * clipping, motion, culling and teardown. The drawing tests mostly follow one path: a sprite is
 * tied to a new camera, drawn, and the transforms queued on that camera are read back as plain
 * numbers, so no pixels have to be rasterised. Quads pile up on a camera across draws, which is
 * why tests that count or compare them take a fresh camera or allow for earlier ones. Tests of
 * rest and idle paths compare a sprite with a twin or with hand-run arithmetic, down to the bits
 * where the sign of zero matters.
 */
#include "engine/core/VzTypedGroup.h"
#include "engine/core/VzVelocity.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "kit/ClassInfo.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzCameraList;
using vudizi::VzSprite;
using vudizi::math::VzRect;

namespace vztest {
namespace {

class VzSpriteTest : public SpriteTest {
protected:
    // Flattens the camera's queued quads into one array per quad, in the order a, b, c, d, tx, ty,
    // so index 4 is the horizontal translation. The cast drops queued items of other types, so the
    // size of the result is a count of drawn quads and an empty result means that none were
    // queued.
    static std::vector<std::array<double, 6>> quads(const vudizi::VzCamera& cam) {
        std::vector<std::array<double, 6>> out;
        for (auto* item : items(cam)) {
            auto* q = dynamic_cast<vudizi::graphics::tile::VzDrawQuadsItem*>(item);
            if (!q) continue;
            // The bound is written as i + 6 because size() is unsigned: size() - 6 would wrap
            // around for an empty list. With 12 values i takes 0 and 6.
            for (std::size_t i = 0; i + 6 <= q->transforms.size(); i += 6)
                out.push_back({q->transforms[i], q->transforms[i + 1], q->transforms[i + 2],
                               q->transforms[i + 3], q->transforms[i + 4], q->transforms[i + 5]});
        }
        return out;
    }
    // Replaces the sprite's camera list with a list of one, so that what quads() finds on this
    // camera is all that the sprite draws.
    static void onlyOn(VzSprite& sprite, const Ref<vudizi::VzCamera>& cam) {
        sprite.set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
    }
};

TEST_F(VzSpriteTest, SetGraphicSizeAndUpdateHitbox) {
    struct Case {
        double width, height;
        double scaleX, scaleY;
    };
    // On a 200 by 50 graphic a side of zero or less takes the scale of the other side: width 100
    // gives 100 / 200 = 0.5 for both, and height 25 gives 25 / 50 = 0.5 for both. If neither side
    // is positive the scale stays 1. Two positive sides scale separately, 400 / 200 = 2 and 25 /
    // 50 = 0.5.
    const std::vector<Case> cases = {
        {100, 0, 0.5, 0.5}, {0, 0, 1, 1}, {-3, 0, 1, 1}, {-3, 25, 0.5, 0.5}, {400, 25, 2, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto sprite = make<VzSprite>();
        sprite->makeGraphic(200, 50);
        sprite->setGraphicSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(sprite->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(sprite->scale->y, c.scaleY);
        EXPECT_EQ(sprite->width, 200) << "the hitbox stays until updateHitbox";
    }
    auto sprite = make<VzSprite>(5, 6);
    sprite->makeGraphic(200, 50);
    sprite->setGraphicSize(100);
    // The hitbox becomes the scaled size, 100 by 25. The offset is half of what the frame lost,
    // (200 - 100) / 2 = 50 and (50 - 25) / 2 = 12.5, while the origin stays at the centre of the
    // unscaled frame.
    sprite->updateHitbox();
    EXPECT_EQ(sprite->width, 100);
    EXPECT_EQ(sprite->height, 25);
    EXPECT_EQ(sprite->offset->x, 50);
    EXPECT_EQ(sprite->offset->y, 12.5);
    EXPECT_EQ(sprite->origin->x, 100);
    EXPECT_EQ(sprite->origin->y, 25);
    // Setting the hitbox by hand leaves the offsets alone until centerOffsets runs. They become
    // (200 - 20) / 2 = 90 and (50 - 10) / 2 = 20, and the true argument adds them to the position,
    // 5 + 90 = 95 and 6 + 20 = 26, so the picture does not jump.
    sprite->set_width(20);
    sprite->set_height(10);
    sprite->centerOffsets(true);
    EXPECT_EQ(sprite->offset->x, 90);
    EXPECT_EQ(sprite->offset->y, 20);
    EXPECT_EQ(sprite->x, 95);
    EXPECT_EQ(sprite->y, 26);
}

TEST_F(VzSpriteTest, LoadGraphicSizesFrames) {
    struct Case {
        int sheetW, sheetH;
        bool animated;
        int w, h;
        int frames, frameW, frameH;
    };
    // Without animation the requested size is ignored and the sheet is one frame. With animation a
    // zero height copies the width: 64 by 32 at width 16 gives 4 columns by 2 rows, 8 frames. A
    // zero width comes out equal to the sheet's height: 32 wide and 8 high gives 2 by 4, again 8.
    // A frame larger than the sheet keeps its requested size and counts as one.
    const std::vector<Case> cases = {
        {400, 100, true, 0, 0, 4, 100, 100},     {400, 100, false, 50, 50, 1, 400, 100},
        {300, 150, true, 150, 150, 2, 150, 150}, {64, 32, true, 16, 0, 8, 16, 16},
        {64, 32, true, 0, 8, 8, 32, 8},          {40, 40, true, 100, 100, 1, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheetW << "x" << c.sheetH << " animated " << c.animated);
        auto sprite = make<VzSprite>();
        sprite->loadGraphic(bitmap(c.sheetW, c.sheetH), c.animated, c.w, c.h);
        EXPECT_EQ(sprite->numFrames, c.frames);
        EXPECT_EQ(sprite->frameWidth, c.frameW);
        EXPECT_EQ(sprite->frameHeight, c.frameH);
        EXPECT_EQ(sprite->width, c.frameW);
        EXPECT_EQ(sprite->origin->x, c.frameW / 2.0);
    }
    auto sprite = make<VzSprite>(1, 2);
    sprite->makeGraphic(4, 4);
    auto before = sprite->frames;
    sprite->loadGraphic("no/such/asset.png");
    EXPECT_EQ(sprite->frames, before) << "an unknown source leaves the sprite as it was";
}

TEST_F(VzSpriteTest, MakeGraphicKeysAndSharing) {
    auto a = make<VzSprite>();
    a->makeGraphic(10, 20, 0xFFFF0000);
    ASSERT_TRUE(a->graphic);
    // The default key is the size followed by the colour as a signed 32-bit number, so 0xFFFF0000
    // reads as -65536 and opaque white as -1. Equal size and colour therefore meet in one shared
    // graphic.
    EXPECT_EQ(a->graphic->key, "10x20:-65536");
    EXPECT_EQ(a->graphic->get_useCount(), 1);
    auto b = make<VzSprite>();
    b->makeGraphic(10, 20, 0xFFFF0000);
    EXPECT_EQ(b->graphic, a->graphic);
    EXPECT_EQ(a->graphic->get_useCount(), 2);
    // The fourth argument asks for a graphic of its own, even though one of the same size and
    // colour already exists.
    auto c = make<VzSprite>();
    c->makeGraphic(10, 20, 0xFFFF0000, true);
    EXPECT_NE(c->graphic, a->graphic);
    auto keyed = make<VzSprite>();
    keyed->makeGraphic(3, 3, 0xFFFFFFFF, false, std::string("mine"));
    EXPECT_EQ(keyed->graphic->key, "mine");
    auto white = make<VzSprite>();
    white->makeGraphic(2, 2);
    EXPECT_EQ(white->graphic->key, "2x2:-1");
    // This extra reference keeps the graphic reachable but is not part of the use count, which
    // follows the sprites: two before b is destroyed, one after.
    auto shared = a->graphic;
    b->destroy();
    EXPECT_EQ(shared->get_useCount(), 1) << "destroy gives the graphic back";
}

TEST_F(VzSpriteTest, AlphaColorAndColorTransform) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(4, 4);
    // Alpha is clamped to 0 through 1 and the setter returns the clamped value, so 1.5 gives 1 and
    // -1 gives 0.
    EXPECT_EQ(sprite->set_alpha(1.5), 1);
    EXPECT_EQ(sprite->alpha, 1);
    sprite->set_alpha(-1);
    EXPECT_EQ(sprite->alpha, 0);
    EXPECT_TRUE(sprite->useColorTransform);
    sprite->set_alpha(0.5);
    // The mark is cleared by hand, so a setter that did not stop on an equal value would show by
    // setting it again.
    sprite->dirty = false;
    sprite->set_alpha(0.5);
    EXPECT_FALSE(sprite->dirty) << "the same alpha changes nothing";
    sprite->set_alpha(1);
    EXPECT_FALSE(sprite->useColorTransform);
    // All multipliers are still 1 here, yet the transform is on: the test is on the whole colour
    // value with its top byte, not on the resulting multipliers.
    sprite->set_color(0xFFFFFFFF);
    EXPECT_TRUE(sprite->useColorTransform) << "an alpha byte counts as a tint";
    EXPECT_EQ(sprite->colorTransform.redMultiplier, 1);
    EXPECT_EQ(sprite->colorTransform.alphaMultiplier, 1);
    sprite->set_color(0x00FF8000);
    EXPECT_DOUBLE_EQ(sprite->colorTransform.greenMultiplier, 128 / 255.0);
    EXPECT_EQ(sprite->colorTransform.blueMultiplier, 0);
    // The first four arguments are the red, green, blue and alpha multipliers, the last four their
    // offsets. Red 0.5 * 255 = 127.5 rounds to 0x80 in the colour, and alpha 2 is clamped to 1 on
    // the sprite.
    sprite->setColorTransform(0.5, 1, 1, 2, 10, 0, 0, 0);
    EXPECT_EQ(static_cast<int32_t>(sprite->color), 0x80FFFF);
    EXPECT_EQ(sprite->alpha, 1);
    EXPECT_EQ(sprite->colorTransform.alphaMultiplier, 2) << "the transform keeps the multipliers as given";
    EXPECT_EQ(sprite->colorTransform.redOffset, 10);
    EXPECT_TRUE(sprite->useColorTransform);
    sprite->setColorTransform(1, 1, 1, 1, 0, 0, 0, 5);
    EXPECT_TRUE(sprite->useColorTransform) << "an offset alone turns the transform on";
}

TEST_F(VzSpriteTest, ClipRectRoundsTheCallersRectangleAndClipsTheFrame) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(20, 20);
    // Each field is rounded on its own, halves upward: 0.4 to 0, 0.5 to 1, 10.5 to 11 and 9.49 to
    // 9. The setter writes the results into the rectangle it was given, so a caller that goes on
    // using that object sees the rounded values.
    auto rect = VzRect::get(0.4, 0.5, 10.5, 9.49);
    sprite->set_clipRect(rect);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 1);
    EXPECT_EQ(rect->width, 11);
    EXPECT_EQ(rect->height, 9);
    EXPECT_EQ(sprite->get_drawnFrame()->get_frame()->width, 11);
    EXPECT_EQ(sprite->get_drawnFrame()->get_frame()->height, 9);
    // The rectangle starts at 40, beyond the 20 by 20 frame, so nothing overlaps and the drawn
    // frame becomes an empty one instead of one with a negative size.
    sprite->set_clipRect(VzRect::get(40, 40, 5, 5));
    EXPECT_EQ(sprite->get_drawnFrame()->type, vudizi::graphics::frames::VzFrameType::EMPTY);
    auto cam = camera();
    onlyOn(*sprite, cam);
    sprite->draw();
    EXPECT_TRUE(quads(*cam).empty()) << "a frame clipped away draws nothing";
    sprite->set_clipRect(nullptr);
    EXPECT_EQ(sprite->get_drawnFrame()->get_frame()->width, 20);
}

TEST_F(VzSpriteTest, FacingSelectsRegisteredFlips) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(4, 4);
    sprite->setFacingFlip(vudizi::VzObject::LEFT, true, false);
    sprite->set_facing(vudizi::VzObject::LEFT);
    EXPECT_TRUE(sprite->flipX);
    sprite->set_facing(vudizi::VzObject::UP);
    EXPECT_EQ(sprite->facing, vudizi::VzObject::UP);
    EXPECT_TRUE(sprite->flipX) << "a facing without a pair changes only facing";
    // The last argument is the animation's own horizontal flip. Adding the animation has no effect
    // on checkFlipX until it plays; then the two flips are combined as an exclusive or, and true
    // with true gives false.
    sprite->animation->add("mirror", std::vector<int>{0}, 1, true, true);
    EXPECT_TRUE(sprite->checkFlipX());
    sprite->animation->play("mirror");
    EXPECT_FALSE(sprite->checkFlipX()) << "the animation's flip cancels the sprite's";
}

TEST_F(VzSpriteTest, DrawMatrixComposition) {
    struct Case {
        const char* label;
        double x, y, offsetX, offsetY, scaleX, scaleY, angle;
        bool flipX;
        double scrollX, scrollY;
        std::array<double, 6> expected;
    };
    // The frame is moved by minus its origin (4, 4), scaled, turned, then moved to position -
    // offset - scroll + origin. Plain scaling gives -4 * 2 + 10 + 4 = 6. In the last case the
    // corner (-4, -4) scales to (-8, -4), turns to (4, -8) and lands at (8, -4); turning before
    // scaling would give other numbers. A mirrored frame maps x to 8 - x, hence 10 + 8 = 18.
    const std::vector<Case> cases = {
        {"plain", 10, 20, 0, 0, 1, 1, 0, false, 0, 0, {1, 0, 0, 1, 10, 20}},
        {"offset and scroll", 10, 20, 3, 5, 1, 1, 0, false, 2, 1, {1, 0, 0, 1, 5, 14}},
        {"scale about the centre", 10, 20, 0, 0, 2, 1, 0, false, 0, 0, {2, 0, 0, 1, 6, 20}},
        {"quarter turn", 10, 20, 0, 0, 1, 1, 90, false, 0, 0, {0, 1, -1, 0, 18, 20}},
        {"mirrored", 10, 20, 0, 0, 1, 1, 0, true, 0, 0, {-1, 0, 0, 1, 18, 20}},
        {"turn after scale", 0, 0, 0, 0, 2, 1, 90, false, 0, 0, {0, 2, -1, 0, 8, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        cam->scroll->set(c.scrollX, c.scrollY);
        auto sprite = make<VzSprite>(c.x, c.y);
        sprite->makeGraphic(8, 8);
        onlyOn(*sprite, cam);
        sprite->offset->set(c.offsetX, c.offsetY);
        sprite->scale->set(c.scaleX, c.scaleY);
        sprite->set_angle(c.angle);
        sprite->set_flipX(c.flipX);
        sprite->draw();
        auto drawn = quads(*cam);
        ASSERT_EQ(drawn.size(), 1u);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(drawn[0][i], c.expected[i], 1e-9) << "component " << i;
    }
}

// Each change after an idle draw, to an input of the sprite or to the numbers of its own drawn
// frame under the same frame object, must draw where a sprite given all the changes at once
// draws: a draw that kept anything of the last one would show the sprite where it was.
TEST_F(VzSpriteTest, AStillSpriteDrawsAtItsNewPlaceWhenAnInputChangesAfterAnIdleDraw) {
    // The order is part of the test, since the changes pile up: the flip is turned on and then
    // off, and the angle goes to 30 and back to 0, so leaving a state is checked as well as
    // entering it. The tile matrix entry is written directly, with no setter that could announce
    // the change.
    const std::vector<void (*)(VzSprite&)> changes = {
        [](VzSprite& s) { s.set_x(14.5); },
        [](VzSprite& s) { s.origin->set(1, 2); },
        [](VzSprite& s) { s.scale->set(2, 0.5); },
        [](VzSprite& s) { s.set_angle(30); },
        [](VzSprite& s) { s.set_y(-0.0); },
        [](VzSprite& s) { s.set_flipX(true); },
        [](VzSprite& s) { s.set_flipX(false); },
        [](VzSprite& s) { (*s.get_drawnFrame()->tileMatrix)[4] = 3; },
        [](VzSprite& s) { s.set_pixelPerfectRender(true); },
        [](VzSprite& s) { s.set_angle(0); },
        [](VzSprite& s) { s.offset->set(0.25, 0); },
    };
    // A new camera for each call keeps earlier quads out of the result. The size check does not
    // stop the lambda, so an empty list returns zeros instead of reading a missing element.
    const auto drawnOnce = [&](VzSprite& sprite) {
        auto cam = camera();
        onlyOn(sprite, cam);
        sprite.draw();
        auto drawn = quads(*cam);
        EXPECT_EQ(drawn.size(), 1u);
        return drawn.empty() ? std::array<double, 6>{} : drawn[0];
    };
    auto still = gridSprite(2);
    still->setPosition(10, 20);
    drawnOnce(*still);
    for (std::size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE("after change " + std::to_string(k));
        // Two draws without a change come first, so the sprite is truly idle, and any shortcut for
        // idle sprites is in use, when the next change arrives.
        const auto before = drawnOnce(*still);
        EXPECT_EQ(drawnOnce(*still), before);
        changes[k](*still);
        auto fresh = gridSprite(2);
        fresh->setPosition(10, 20);
        // The fresh sprite replays changes 0 through k before its first draw, so it can hold
        // nothing from an earlier one. For k = 2 it gets the new x, the origin and the scale.
        for (std::size_t j = 0; j <= k; ++j) changes[j](*fresh);
        const auto expected = drawnOnce(*fresh);
        const auto drawn = drawnOnce(*still);
        // Bits are compared because == treats -0.0 and 0.0 as equal, and one of the changes sets y
        // to -0.0.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(drawn[i]), std::bit_cast<uint64_t>(expected[i]))
                << "component " << i << ": " << drawn[i] << " for " << expected[i];
    }
}

// An axis at rest takes a shorter path; a -0.0 anywhere in a sprite's motion, or on a coordinate,
// must take the whole integration, whose sums turn the sign, and a subclass's setter is called
// at rest as in motion.
TEST_F(VzSpriteTest, AStillSpriteStepsToTheIntegrationsBitsAndAMinusZeroTakesTheWholeStep) {
    constexpr double step = 1.0 / 120;
    // Ordinary comparison cannot tell -0.0 from 0.0, and that sign is what separates the two paths
    // here.
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    const std::vector<std::pair<const char*, void (*)(VzSprite&)>> cases = {
        {"at rest", [](VzSprite&) {}},
        {"-0.0 velocity x", [](VzSprite& s) { s.velocity->set_x(-0.0); }},
        {"-0.0 velocity y", [](VzSprite& s) { s.velocity->set_y(-0.0); }},
        {"-0.0 angular velocity", [](VzSprite& s) { s.angularVelocity = -0.0; }},
        {"-0.0 acceleration", [](VzSprite& s) { s.acceleration->set_x(-0.0); }},
        {"-0.0 drag", [](VzSprite& s) { s.drag->set_y(-0.0); }},
        {"-0.0 position", [](VzSprite& s) { s.set_x(-0.0); }},
    };
    for (const auto& [label, prepare] : cases) {
        SCOPED_TRACE(label);
        auto sprite = gridSprite(1);
        sprite->setPosition(3, 4);
        prepare(*sprite);
        // The integration of each axis on plain numbers, as its general path makes it.
        const auto axis = [](double& position, double& velocity, double acceleration, double drag,
                             double max) {
            // Half of the velocity change is applied before the move and half after, so the
            // position advances at the mean velocity. If computeVelocity turned 8 into 10, delta
            // would be 1, the move would use 9 and the velocity would end at 10. Velocity and
            // position are references and are updated in place.
            const double delta =
                0.5 *
                (vudizi::VzVelocity::computeVelocity(velocity, acceleration, drag, max, step) - velocity);
            velocity += delta;
            position += velocity * step;
            velocity += delta;
        };
        // The inputs are copied and integrated before update runs, because update overwrites the
        // same fields on the sprite.
        double x = sprite->x, vx = sprite->velocity->x, y = sprite->y, vy = sprite->velocity->y;
        double angle = sprite->angle, va = sprite->angularVelocity;
        axis(angle, va, sprite->angularAcceleration, sprite->angularDrag, sprite->maxAngular);
        axis(x, vx, sprite->acceleration->x, sprite->drag->x, sprite->maxVelocity->x);
        axis(y, vy, sprite->acceleration->y, sprite->drag->y, sprite->maxVelocity->y);
        sprite->update(step);
        EXPECT_EQ(bits(sprite->x), bits(x));
        EXPECT_EQ(bits(sprite->y), bits(y));
        EXPECT_EQ(bits(sprite->angle), bits(angle));
        EXPECT_EQ(bits(sprite->velocity->x), bits(vx));
        EXPECT_EQ(bits(sprite->velocity->y), bits(vy));
        EXPECT_EQ(bits(sprite->angularVelocity), bits(va));
    }
    // The general path's mark: a -0.0 velocity leaves the step as +0.0.
    auto minusZero = gridSprite(1);
    // The difference of the two zero velocities is +0.0, and -0.0 + 0.0 is +0.0, so the sums clear
    // the sign. A shortcut that skipped them would leave -0.0 behind.
    minusZero->velocity->set_x(-0.0);
    minusZero->update(step);
    EXPECT_EQ(bits(minusZero->velocity->x), bits(0.0));

    // Counts the calls to the virtual setter, then passes the value on so that the sprite still
    // moves as usual.
    class Counted : public VzSprite {
    public:
        int writes = 0;
        double set_x(double value) override {
            ++writes;
            return VzSprite::set_x(value);
        }
    };
    auto counted = make<Counted>();
    counted->construct(3, 4);
    // Construction may itself place the sprite through set_x, so the count restarts here and
    // covers the update alone.
    counted->writes = 0;
    counted->update(step);
    EXPECT_EQ(counted->writes, 1);
}

// A group reads ahead of the sprite it runs: destroyed sprites, whose frames, points and
// animations are gone, sit among live ones, and the live ones still step and draw as alone.
TEST_F(VzSpriteTest, AGroupStepsAndDrawsItsLiveSpritesAmongDestroyedOnes) {
    auto cam = camera();
    // Builds identical sprites that move, spin and animate at once, so a live sprite and its twin
    // differ in no input and any difference after stepping comes from the group.
    const auto running = [](double x) {
        auto sprite = gridSprite(4);
        sprite->animation->add("run", std::vector<int>{0, 1, 2, 3}, 30);
        sprite->animation->play("run");
        sprite->setPosition(x, 5);
        sprite->velocity->set(12, 0);
        sprite->angularVelocity = 90;
        return sprite;
    };
    auto group = vudizi::make<vudizi::group::VzTypedGroup<VzSprite>>();
    // Each live sprite of the group and its twin stepped on its own.
    std::vector<std::pair<Ref<VzSprite>, Ref<VzSprite>>> live;
    // Indices 1, 4 and 7 are destroyed after they were added, so they stay in the group between
    // live neighbours. The other six are kept with a twin that is not in the group.
    for (int i = 0; i < 9; ++i) {
        auto sprite = running(10.0 * i);
        group->add(sprite);
        if (i % 3 == 1)
            sprite->destroy();
        else
            live.emplace_back(sprite, running(10.0 * i));
    }
    // Six steps of 0.05 make 0.3 seconds: each live sprite moves about 12 * 0.3 = 3.6 pixels and
    // turns about 27 degrees.
    for (int step = 0; step < 6; ++step) {
        group->update(0.05);
        for (const auto& [sprite, twin] : live) twin->update(0.05);
    }
    for (const auto& [sprite, twin] : live) {
        EXPECT_EQ(sprite->x, twin->x);
        EXPECT_EQ(sprite->angle, twin->angle);
        EXPECT_EQ(sprite->animation->frameIndex, twin->animation->frameIndex);
    }
    // Guards the comparisons above, which would also hold if no animation had advanced in either
    // sprite.
    EXPECT_NE(live.front().first->animation->frameIndex, 0);
    group->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
    group->draw();
    EXPECT_EQ(quads(*cam).size(), live.size());
}

TEST_F(VzSpriteTest, PixelPerfectFlooring) {
    struct Case {
        bool position;
        std::optional<bool> render;
        double tx;
    };
    // Position 10.75 is floored to 10 when either the sprite's position flag or its render setting
    // asks for it. With the flag off and no render setting the fraction survives.
    for (const auto& c :
         std::vector<Case>{{true, std::nullopt, 10}, {false, std::nullopt, 10.75}, {false, true, 10}}) {
        auto cam = camera();
        auto sprite = make<VzSprite>(10.75, 0);
        sprite->makeGraphic(8, 8);
        onlyOn(*sprite, cam);
        sprite->pixelPerfectPosition = c.position;
        sprite->set_pixelPerfectRender(c.render);
        sprite->draw();
        auto drawn = quads(*cam);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][4], c.tx);
    }
}

TEST_F(VzSpriteTest, CullingEdges) {
    struct Case {
        const char* label;
        double x;
        double angle;
        double baked;
        bool drawn;
    };
    // A 100 by 100 sprite on a 320 by 180 camera at scroll 0; rotated sprites are tested with a square of
    // side 100 * sqrt 2 about their centre.
    const std::vector<Case> cases = {
        {"left edge in", -99, 0, 0, true},
        {"left edge out", -100, 0, 0, false},
        {"right edge in", 319, 0, 0, true},
        {"right edge out", 320, 0, 0, false},
        {"rotated corner reach", -120, 45, 0, true},
        {"rotated just out", -121, 45, 0, false},
        {"baked rotation uses the box", -100, 45, 22.5, false},
    };
    // The tests are strict at the edges: at -99 one column is inside, at -100 the box ends exactly
    // on 0 and is out. Turned by 45 degrees the half side is about 70.71 around x + 50, so -120
    // reaches 0.71 and -121 reaches -0.29. With a baked angle the plain box from -100 to 0 is
    // used, although the larger square would reach 20.71.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        auto sprite = make<VzSprite>(c.x, 40);
        sprite->makeGraphic(100, 100);
        onlyOn(*sprite, cam);
        sprite->set_angle(c.angle);
        sprite->bakedRotationAngle = c.baked;
        // The query and the draw are checked against the same expectation, so they cannot drift
        // apart unnoticed.
        EXPECT_EQ(sprite->isOnScreen(cam.get()), c.drawn);
        sprite->draw();
        EXPECT_EQ(quads(*cam).size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(VzSpriteTest, CamerasThatCannotShowTheSpriteAreSkipped) {
    auto hidden = camera();
    hidden->set_visible(false);
    auto gone = camera();
    gone->set_exists(false);
    auto shown = camera();
    auto sprite = make<VzSprite>(5, 5);
    sprite->makeGraphic(8, 8);
    sprite->set_cameras(std::make_shared<VzCameraList>(VzCameraList{hidden, gone, shown}));
    sprite->draw();
    EXPECT_TRUE(quads(*hidden).empty());
    EXPECT_TRUE(quads(*gone).empty());
    EXPECT_EQ(quads(*shown).size(), 1u);
    // The shown camera still holds the quad of the first draw, so a count of one afterwards means
    // that this draw added nothing. The dirty mark also survives it, leaving the pending work for
    // a later draw.
    sprite->set_alpha(0);
    sprite->dirty = true;
    sprite->draw();
    EXPECT_EQ(quads(*shown).size(), 1u) << "alpha 0 draws nothing";
    EXPECT_TRUE(sprite->dirty);
}

TEST_F(VzSpriteTest, ASpriteWithoutAnyFrameDrawsTheEngineDefaultImage) {
    auto cam = camera();
    auto sprite = make<VzSprite>();
    onlyOn(*sprite, cam);
    sprite->draw();
    ASSERT_TRUE(sprite->graphic);
    EXPECT_EQ(sprite->graphic->key, VzSprite::DEFAULT_IMAGE);
    EXPECT_EQ(quads(*cam).size(), 1u);
    // Taking the frames away also lets go of the graphic, which the sprite would otherwise keep
    // without anything to show from it.
    sprite->set_frames(nullptr);
    EXPECT_FALSE(sprite->graphic);
}

TEST_F(VzSpriteTest, BlitFramePixelsCarryFlipsAndColourAndRepaintOnlyWhenDirty) {
    // These flags are shared by the whole engine and are set before the sprite loads, since they
    // decide whether it keeps a painted copy of its frame.
    vudizi::VzG::renderTile = false;
    vudizi::VzG::renderBlit = true;
    auto sheet = bitmap(2, 1, 0);
    sheet->setPixel32(0, 0, 0xFFFF0000u);
    sheet->setPixel32(1, 0, 0xFF0000FFu);
    auto sprite = make<VzSprite>();
    sprite->loadGraphic(sheet);
    EXPECT_TRUE(sprite->useFramePixels);
    ASSERT_TRUE(sprite->framePixels);
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0), 0xFFFF0000u);
    // The flip brings the sheet's blue pixel from x = 1 to x = 0. Colour and alpha are checked
    // apart: half of 255 is 127.5, so a tolerance of 1 accepts either rounding.
    sprite->set_flipX(true);
    sprite->set_alpha(0.5);
    sprite->drawFrame();
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0) & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_NEAR(static_cast<double>(sprite->framePixels->getPixel32(0, 0) >> 24), 127.5, 1);
    const auto* painted = sprite->framePixels.get();
    // Writing to the sheet does not mark the sprite dirty, so the next drawFrame keeps the old
    // blue. The forced call reads the sheet again and shows the green, still flipped to x = 0.
    sheet->setPixel32(1, 0, 0xFF00FF00u);
    sprite->drawFrame();
    EXPECT_EQ(sprite->framePixels.get(), painted) << "a clean sprite keeps its pixels";
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0) & 0x00FFFFFFu, 0x0000FFu);
    sprite->drawFrame(true);
    EXPECT_EQ(sprite->framePixels.get(), painted) << "the same size is painted in place";
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0) & 0x00FFFFFFu, 0x00FF00u);
}

TEST_F(VzSpriteTest, MembersByNameForTweens) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(4, 4);
    EXPECT_TRUE(vudizi::setField(*sprite, "color", vudizi::Dynamic(static_cast<int32_t>(0xFF00FF00))));
    EXPECT_EQ(static_cast<int32_t>(sprite->color), static_cast<int32_t>(0xFF00FF00));
    EXPECT_TRUE(sprite->useColorTransform) << "writes by name go through the setter";
    EXPECT_TRUE(vudizi::setField(*sprite, "alpha", vudizi::Dynamic(3.0)));
    EXPECT_EQ(sprite->alpha, 1);
    // Reading by name hands back the sprite's own point, not a copy, so changing its members
    // changes the sprite's scale.
    auto scale = vudizi::getField(*sprite, "scale");
    ASSERT_TRUE(scale.isObject());
    EXPECT_EQ(scale.getObjectAs<vudizi::math::VzPoint>(), sprite->scale.get());
}

TEST_F(VzSpriteTest, CloneSharesFramesAndAnimations) {
    auto sprite = gridSprite(4);
    sprite->animation->add("a", std::vector<int>{1, 2}, 10);
    sprite->animation->play("a");
    auto copy = sprite->clone();
    EXPECT_EQ(copy->frames, sprite->frames);
    EXPECT_EQ(copy->animation->get_name(), "a");
    // The clone counts as a second user of the graphic, so destroying one of the two leaves it in
    // use by the other.
    EXPECT_EQ(copy->graphic->get_useCount(), 2);
}

// The teardown hints follow the sprite's pointers (its controller's entries, its frame copy's
// helpers): in every state a retired sprite can be in, they read only what is alive and leave the
// sprite as it was.
TEST_F(VzSpriteTest, TeardownHintsFollowOnlyLiveHelpersAndChangeNothing) {
    auto bare = make<VzSprite>();
    auto playing = namedSprite({"a0", "a1", "b0"});
    // The second argument is matched against the start of the frame names: "a" collects a0 and a1,
    // which is the count of two checked at the end, and "b" collects b0.
    playing->animation->addByPrefix("a", "a");
    playing->animation->addByPrefix("b", "b");
    playing->animation->play("a");
    auto destroyed = gridSprite(2);
    destroyed->destroy();
    auto emptied = gridSprite(2);
    emptied->set_frames(nullptr);
    for (const Ref<VzSprite>& sprite : {bare, playing, destroyed, emptied}) {
        const auto* frameBefore = sprite->frame.get();
        const auto* copyBefore = sprite->get_drawnFrame().get();
        // All stages run on the same sprite with no teardown between them, so each must cope with
        // whatever state the sprite is in, including missing frames and helpers that are already
        // gone.
        for (int32_t stage = 0; stage <= 3; ++stage) sprite->prefetchTeardown(stage);
        EXPECT_EQ(sprite->frame.get(), frameBefore);
        EXPECT_EQ(sprite->get_drawnFrame().get(), copyBefore);
    }
    EXPECT_EQ(playing->animation->get_name(), "a");
    EXPECT_EQ(playing->animation->get_curAnim()->get_numFrames(), 2);
    // A real teardown must still work after the hints. The sprite that was destroyed earlier is
    // left out.
    for (const Ref<VzSprite>& sprite : {bare, playing, emptied}) sprite->destroy();
}

} // namespace
} // namespace vztest

namespace vztest {
namespace {

TEST_F(VzSpriteTest, LoadRotatedGraphicBuildsAndReusesTheSheet) {
    struct Case {
        bool autoBuffer;
        const char* keyEnd;
        int side;
        double width, offset;
    };
    // The key joins the given name, the number of rotations and the buffer flag, so the two
    // variants do not share a sheet. With the buffer a frame is 48 wide, more than the 32 pixel
    // square's diagonal of about 45.3; the hitbox stays 32 and the offset centres it, (48 - 32) /
    // 2 = 8.
    for (const auto& c : std::vector<Case>{{false, ":16:false", 32, 32, 0}, {true, ":16:true", 48, 32, 8}}) {
        SCOPED_TRACE(c.keyEnd);
        auto image = bitmap(32, 32);
        auto sprite = make<VzSprite>();
        sprite->loadRotatedGraphic(image, 16, -1, false, c.autoBuffer, std::string("brush"));
        EXPECT_DOUBLE_EQ(sprite->bakedRotationAngle, 22.5);
        EXPECT_EQ(sprite->frameWidth, c.side);
        EXPECT_EQ(sprite->frameHeight, c.side);
        ASSERT_TRUE(sprite->graphic);
        EXPECT_EQ(sprite->graphic->key, std::string("brush") + c.keyEnd);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->offset->x, c.offset);
        EXPECT_TRUE(sprite->animation->get_prerotated());
        // Sixteen rotations are 360 / 16 = 22.5 degrees apart, so 45 degrees is frame 2.
        sprite->set_angle(45);
        EXPECT_EQ(sprite->animation->frameIndex, 2) << "the angle picks the sheet frame at once";
        auto again = make<VzSprite>();
        again->loadRotatedGraphic(image, 16, -1, false, c.autoBuffer, std::string("brush"));
        EXPECT_EQ(again->graphic, sprite->graphic);
    }
    auto tall = make<VzSprite>();
    EXPECT_THROW(tall->loadRotatedGraphic(bitmap(4, 8), 16, 0), vudizi::Error);
}

TEST_F(VzSpriteTest, StampWritesIntoTheSharedGraphic) {
    auto target = make<VzSprite>();
    // Both sprites use the key "board" and so share one graphic, which is why a stamp on the first
    // is visible through the second. The 2 by 2 brush at (3, 4) covers x 3 and 4, so (5, 4) stays
    // black.
    target->makeGraphic(8, 8, 0xFF000000, false, std::string("board"));
    auto other = make<VzSprite>();
    other->makeGraphic(8, 8, 0xFF000000, false, std::string("board"));
    auto brush = make<VzSprite>();
    brush->makeGraphic(2, 2, 0xFFFF0000);
    target->set_pixelPerfectRender(true);
    target->stamp(brush.get(), 3, 4);
    EXPECT_EQ(other->get_pixels()->getPixel32(3, 4), 0xFFFF0000u);
    EXPECT_EQ(other->get_pixels()->getPixel32(5, 4), 0xFF000000u);
    // A sprite without a graphic has no pixels to write into, and stamp reports that with an
    // error.
    auto empty = make<VzSprite>();
    EXPECT_THROW(empty->stamp(brush.get()), vudizi::Error);
}

TEST_F(VzSpriteTest, PixelsOverlapPointReadsAlphaAgainstTheMask) {
    auto sheet = bitmap(4, 4, 0x80FFFFFFu);
    auto sprite = make<VzSprite>(10, 10);
    sprite->loadGraphic(sheet);
    auto cam = camera();
    struct Case {
        double x, y;
        int mask;
        bool hit;
    };
    // A point hits when its alpha is at least the mask: 128 fails against 255 and passes against
    // 128. Left of the sprite at x = 9 even mask 0 misses. At x = 14 the local coordinate is 4,
    // one past the last column: the point still counts as inside but reads alpha 0, so it passes
    // mask 0 and fails mask 1.
    for (const auto& c : std::vector<Case>{{11, 11, 0xFF, false},
                                           {11, 11, 128, true},
                                           {9, 11, 0, false},
                                           {14, 11, 0, true},
                                           {14, 11, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mask " << c.mask);
        EXPECT_EQ(sprite->pixelsOverlapPoint(vudizi::math::VzPoint::get(c.x, c.y), c.mask, cam.get()), c.hit);
    }
}

} // namespace
} // namespace vztest
