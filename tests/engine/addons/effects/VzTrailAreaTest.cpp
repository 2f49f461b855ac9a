/*
 * Checks a sprite that paints the members of its group into a pixel buffer, where earlier paints
 * stay behind and fade. Calls to draw drive it: after a set number of them the buffer is faded and
 * the members are painted again. That update is also when a buffer replaced by a resize becomes
 * the sprite's picture. The tests therefore count draws and read the buffer directly instead of
 * the screen.
 */
#include "engine/addons/effects/VzTrailArea.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using vudizi::addons::effects::VzTrailArea;

namespace {

class TrailAreaTest : public vztest::SpriteTest {
protected:
    // A 4 by 4 opaque red sprite at (x, y).
    static Ref<VzSprite> block(double x, double y) { return make<VzSprite>(x, y, bitmap(4, 4, 0xFFFF0000u)); }
    // Coordinates are those of the buffer, not of the world. The shift leaves the top byte of the
    // ARGB value, so 0x7FFF0000 gives 0x7F.
    static uint32_t alphaAt(const VzTrailArea& area, int x, int y) {
        return area.get_areaPixels()->getPixel32(x, y) >> 24;
    }
};

} // namespace

TEST_F(TrailAreaTest, DefaultAreaCoversTheGame) {
    auto area = make<VzTrailArea>();
    ASSERT_TRUE(area->get_areaPixels());
    EXPECT_EQ(area->get_areaPixels()->width(), VzG::width);
    EXPECT_EQ(area->get_areaPixels()->height(), VzG::height);
    EXPECT_EQ(area->get_width(), VzG::width);
    EXPECT_EQ(area->get_height(), VzG::height);
    EXPECT_EQ(area->x, 0);
    EXPECT_EQ(area->y, 0);
    EXPECT_EQ(area->get_areaPixels()->getPixel32(10, 10), 0u) << "transparent";
    EXPECT_EQ(area->get_pixels(), area->get_areaPixels()) << "the buffer is the sprite's picture";
    EXPECT_DOUBLE_EQ(area->alphaMultiplier, 0.8);
    EXPECT_EQ(area->delay, 2);
}

TEST_F(TrailAreaTest, BufferUpdatesEveryDelayDraws) {
    // A delay of 2 paints on the second and fourth draw, a delay of 3 on the third. A delay of 0
    // behaves like 1.
    struct Case {
        int delay;
        std::vector<bool> paints; // per draw: whether the member's image appears
    } cases[] = {{2, {false, true, false, true}},
                 {1, {true, true, true}},
                 {0, {true, true}},
                 {3, {false, false, true}}};
    for (const auto& c : cases) {
        auto area = make<VzTrailArea>(0, 0, 40, 40, 0.8, c.delay);
        auto member = block(10, 10);
        area->add(member);
        for (std::size_t i = 0; i < c.paints.size(); ++i) {
            // Wiping the buffer before each draw means that a visible pixel must come from that
            // very draw. The reset has to leave the draw counter alone, or a delay of 2 would
            // never be reached.
            area->resetTrail();
            area->draw();
            EXPECT_EQ(alphaAt(*area, 11, 11) != 0, c.paints[i]) << "delay " << c.delay << " draw " << i;
        }
    }
}

// A member painted once keeps its colour while its alpha is multiplied at every later update.
TEST_F(TrailAreaTest, OldImagesFadeGeometrically) {
    // The area starts at (5, 5), so the member at (15, 15) covers 10..13 in the buffer and (11,
    // 11) lies inside it.
    auto area = make<VzTrailArea>(5, 5, 40, 40, 0.5, 1);
    auto member = block(15, 15);
    area->add(member);
    area->draw();
    EXPECT_EQ(area->get_areaPixels()->getPixel32(11, 11), 0xFFFF0000u) << "drawn at its place in the area";
    EXPECT_EQ(alphaAt(*area, 9, 9), 0u);
    member->set_exists(false);
    // Halving 255 and dropping the fraction gives 127, 63 and 31; the tolerance of 1 allows for
    // other rounding.
    const uint32_t expected[] = {0x7F, 0x3F, 0x1F};
    for (uint32_t alpha : expected) {
        area->draw();
        EXPECT_NEAR(double(alphaAt(*area, 11, 11)), double(alpha), 1)
            << "a hidden member leaves no new image";
        EXPECT_EQ(area->get_areaPixels()->getPixel32(11, 11) & 0xFFFFFF, 0xFF0000u);
    }
}

TEST_F(TrailAreaTest, SimpleAndTransformedPaint) {
    for (bool simple : {true, false}) {
        // A multiplier of 1 and a delay of 1 take fading and waiting out of the picture: the first
        // draw paints at full strength.
        auto area = make<VzTrailArea>(0, 0, 40, 40, 1, 1, simple);
        auto member = block(10, 10);
        member->scale->set(2, 2);
        area->add(member);
        area->draw();
        // Scaled about its centre (2, 2): the transformed paint covers 8..15, the plain copy 10..13.
        EXPECT_EQ(alphaAt(*area, 8, 8) != 0, !simple) << simple;
        EXPECT_EQ(alphaAt(*area, 15, 15) != 0, !simple) << simple;
        EXPECT_NE(alphaAt(*area, 12, 12), 0u) << simple;
    }
}

TEST_F(TrailAreaTest, SizeChanges) {
    auto area = make<VzTrailArea>();
    const auto original = area->get_areaPixels();
    area->setSize(0, 0);
    EXPECT_EQ(area->get_areaPixels(), original) << "0 stands for the game size it already has";

    area->setSize(200, 100);
    ASSERT_NE(area->get_areaPixels(), original);
    EXPECT_EQ(area->get_areaPixels()->width(), 200);
    EXPECT_EQ(area->get_areaPixels()->height(), 100);
    EXPECT_EQ(area->get_width(), 200);
    EXPECT_EQ(area->get_pixels(), original) << "shown from the next buffer update";
    // The default delay is 2, so it takes the second draw to reach the buffer update that swaps
    // the picture.
    area->draw();
    area->draw();
    EXPECT_EQ(area->get_pixels(), area->get_areaPixels());

    // A negative size stands for the game size, as 0 does. Changing the height alone must keep the
    // width of 200.
    area->set_height(-5);
    EXPECT_EQ(area->get_height(), VzG::height);
    EXPECT_EQ(area->get_areaPixels()->width(), 200);
    EXPECT_EQ(area->get_areaPixels()->height(), VzG::height);
}

TEST_F(TrailAreaTest, DestroyReleasesTheGroupAndBuffer) {
    auto area = make<VzTrailArea>(0, 0, 20, 20);
    auto member = block(0, 0);
    area->add(member);
    auto pending = area->get_pixels();
    // No draw follows the resize, so the new buffer is not yet the sprite's picture and destroy
    // has to dispose of it separately.
    area->setSize(30, 30);
    auto buffer = area->get_areaPixels();
    area->destroy();
    EXPECT_FALSE(area->group);
    EXPECT_FALSE(area->get_areaPixels());
    EXPECT_TRUE(buffer->disposed()) << "a buffer not yet shown is disposed";
    // The second call meets a group and a buffer that are already gone and must get through
    // without them.
    area->destroy();
}
