/*
 * Checks how a one-pixel sprite is stretched over camera views and how substates use it as their
 * background. A test builds cameras, draws a sprite or substate into them, then reads the queued
 * draw items back as matrices, tints and pixels. Substates are not handed a camera, so the second
 * fixture lends its own as the default while a test runs. Graphics sit in a shared cache, which is
 * why their keys and their release on destroy are checked too.
 */
#include "engine/system/VzBGSprite.h"
#include "engine/core/DefaultCamerasScope.h"
#include "engine/game/VzSubState.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzCamera;
using vudizi::VzCameraList;
using vudizi::system::VzBGSprite;

namespace vztest {
namespace {

class VzBGSpriteTest : public CameraTest {
protected:
    // One drawn quad. The matrix has the scale in its first and fourth values and the offset in
    // the last two. The item is borrowed from the camera's draw stack, so a Quad must not be used
    // after that stack is cleared.
    struct Quad {
        std::array<double, 6> matrix;
        const vudizi::graphics::tile::VzDrawQuadsItem* item;
    };
    // Flattens the camera's queue into single quads in drawing order. Items of other kinds are
    // skipped, and an item holding 12 transform values gives two quads that share one item
    // pointer.
    static std::vector<Quad> quads(const VzCamera& cam) {
        std::vector<Quad> out;
        for (auto* item : items(cam)) {
            auto* q = dynamic_cast<vudizi::graphics::tile::VzDrawQuadsItem*>(item);
            if (!q) continue;
            // Testing i + 6 against the size keeps the six reads below in bounds, also for an
            // empty list.
            for (std::size_t i = 0; i + 6 <= q->transforms.size(); i += 6)
                out.push_back({{q->transforms[i], q->transforms[i + 1], q->transforms[i + 2],
                                q->transforms[i + 3], q->transforms[i + 4], q->transforms[i + 5]},
                               q});
        }
        return out;
    }
    // The colour the background pixel holds, read from the graphic the camera was asked to draw.
    static uint32_t drawnPixel(const VzCamera& cam) {
        const auto drawn = quads(cam);
        // The marker colour stands for "not exactly one quad, or no graphic". It differs from the
        // colours the tests expect, so such a case fails the comparison instead of crashing.
        if (drawn.size() != 1 || !drawn[0].item->graphics) return 0xDEADBEEFu;
        return drawn[0].item->graphics->get_bitmap()->getPixel32(0, 0);
    }
};

TEST_F(VzBGSpriteTest, IsOneWhitePixelOfItsOwnThatDoesNotScroll) {
    auto first = make<VzBGSprite>();
    auto second = make<VzBGSprite>();
    ASSERT_TRUE(first->graphic);
    ASSERT_TRUE(second->graphic);
    EXPECT_NE(first->graphic.get(), second->graphic.get()) << "tinting one must not tint the other";
    for (const auto& s : {first, second}) {
        EXPECT_EQ(s->frameWidth, 1);
        EXPECT_EQ(s->frameHeight, 1);
        EXPECT_EQ(s->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
        // rfind with position 0 only matches at the start, so this is a prefix test. A missing key
        // becomes an empty string and fails it.
        EXPECT_EQ(s->graphic->key.value_or("").rfind("bg_graphic_", 0), 0u) << s->graphic->key.value_or("");
        EXPECT_EQ(s->scrollFactor->x, 0);
        EXPECT_EQ(s->scrollFactor->y, 0);
    }
}

TEST_F(VzBGSpriteTest, CoversTheViewOfEveryVisibleExistingCamera) {
    struct Case {
        int width, height;
        double zoom;
        bool visible, exists;
        double scaleX, scaleY;
    };
    // The expected scale is the camera size divided by its zoom: 100 by 50 at zoom 2 shows 50 by
    // 25, and 64 by 64 at zoom 0.5 shows 128 by 128. Since the sprite is one pixel, that view size
    // is also its scale.
    const std::vector<Case> cases = {
        {320, 180, 1, true, true, 320, 180}, {100, 50, 2, true, true, 50, 25},
        {64, 64, 0.5, true, true, 128, 128}, {320, 180, 1, false, true, 0, 0},
        {320, 180, 1, true, false, 0, 0},
    };
    VzCameraList cams;
    for (const auto& c : cases) {
        // Zoomed after construction: a camera's view is its size until its zoom leaves the initial one.
        auto cam = camera(c.width, c.height);
        cam->set_zoom(c.zoom);
        cam->set_visible(c.visible);
        cam->set_exists(c.exists);
        // Scroll and the sprite's own position must not move the background.
        cam->scroll->set(40, -30);
        cams.push_back(cam);
    }
    auto bg = make<VzBGSprite>();
    bg->setPosition(17, 9);
    // The sprite gets its own copy of the list, but the copy refers to the same cameras, so
    // cams[i] below still matches cases[i].
    bg->set_cameras(std::make_shared<VzCameraList>(cams));
    bg->draw();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom << " visible "
                                        << c.visible << " exists " << c.exists);
        const auto drawn = quads(*cams[i]);
        // A hidden or non-existing camera must receive no quad at all, not one with zero scale.
        if (!c.visible || !c.exists) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_DOUBLE_EQ(cams[i]->viewWidth, c.scaleX);
        // The zero offsets show that neither the scroll of (40, -30) nor the position of (17, 9)
        // reached the matrix.
        const std::array<double, 6> expected = {c.scaleX, 0, 0, c.scaleY, 0, 0};
        EXPECT_EQ(drawn[0].matrix, expected);
        EXPECT_EQ(drawn[0].item->graphics.get(), bg->graphic.get());
    }
}

// The scale is worked out for each camera while drawing. Were it left on the sprite, the second
// quad would be stretched from 200 by 100 instead of from one pixel.
TEST_F(VzBGSpriteTest, DrawingTwiceDoesNotCompoundTheScale) {
    auto cam = camera(200, 100);
    auto bg = make<VzBGSprite>();
    bg->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
    bg->draw();
    bg->draw();
    const auto drawn = quads(*cam);
    // The stack is not cleared between the two draws, so both quads are there to compare.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].matrix, drawn[0].matrix);
}

TEST_F(VzBGSpriteTest, TheSpritesColourTintsTheQuad) {
    auto cam = camera();
    auto bg = make<VzBGSprite>();
    bg->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
    bg->set_color(0xFF0000);
    bg->set_alpha(0.5);
    bg->draw();
    const auto drawn = quads(*cam);
    ASSERT_EQ(drawn.size(), 1u);
    const auto* item = drawn[0].item;
    ASSERT_TRUE(item->colorMultipliers);
    // Red 0xFF becomes a multiplier of 1, and green and blue become 0. Only the first three
    // entries are compared; the alpha is looked up separately below.
    EXPECT_EQ(std::vector<double>(item->colorMultipliers->begin(), item->colorMultipliers->begin() + 3),
              (std::vector<double>{1, 0, 0}));
    EXPECT_DOUBLE_EQ(item->alphas.at(0), 0.5);
}

// The substate's background in each render method.
class VzSubStateBackgroundTest : public VzBGSpriteTest {
protected:
    // The base fixture must be ready before a camera is made, and the camera must exist before it
    // can be lent as the default.
    void SetUp() override {
        VzBGSpriteTest::SetUp();
        cam = camera(160, 90);
        _lent.emplace(std::make_shared<VzCameraList>(VzCameraList{cam}));
    }
    // Undoes SetUp in reverse: the loan ends first, so the defaults no longer refer to the camera
    // when it and the base fixture go.
    void TearDown() override {
        _lent.reset();
        cam = nullptr;
        VzBGSpriteTest::TearDown();
    }
    Ref<VzCamera> cam;

private:
    // Optional, so that the loan can begin in SetUp and end in TearDown rather than with the
    // fixture's own construction and destruction.
    std::optional<vudizi::DefaultCamerasScope> _lent;
};

TEST_F(VzSubStateBackgroundTest, TheBackgroundPixelTakesTheColourWithItsAlpha) {
    const std::vector<uint32_t> colours = {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu};
    for (const uint32_t colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        // Through the constructor, then through the setter from another colour.
        auto built = make<vudizi::VzSubState>(vudizi::util::VzColor(static_cast<int32_t>(colour)));
        // Starts from a colour that is not in the list, so a setter that did nothing would fail
        // for each entry.
        auto changed = make<vudizi::VzSubState>(vudizi::util::VzColor(0x7F123456));
        changed->set_bgColor(vudizi::util::VzColor(static_cast<int32_t>(colour)));
        for (const auto& sub : {built, changed}) {
            // Both substates draw into the same camera. Without clearing, the second would leave
            // two quads and drawnPixel would return its marker.
            cam->clearDrawStack();
            sub->draw();
            // Goes through int32_t because colours such as 0x80FF0000 use the top bit and are
            // negative when signed; the unsigned cast makes them comparable with the list.
            EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(sub->get_bgColor())), colour);
            EXPECT_EQ(drawnPixel(*cam), colour);
            const auto drawn = quads(*cam);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].matrix, (std::array<double, 6>{160, 0, 0, 90, 0, 0}));
        }
        built->destroy();
        changed->destroy();
    }
}

TEST_F(VzSubStateBackgroundTest, EachSubstateHasItsOwnBackgroundAndDestroyReleasesIt) {
    auto red = make<vudizi::VzSubState>(vudizi::util::VzColor(0xFFFF0000));
    auto blue = make<vudizi::VzSubState>(vudizi::util::VzColor(0xFF0000FF));
    // Drawn only after blue has been built, which is when a shared pixel would already have turned
    // blue.
    red->draw();
    EXPECT_EQ(drawnPixel(*cam), 0xFFFF0000u) << "the second substate must not repaint the first one's pixel";
    EXPECT_TRUE(cache().checkCache("bg_graphic_"));
    // The plain key is taken by the first substate, so the second gets the same name with 1
    // appended. Both must leave the cache on destroy.
    EXPECT_TRUE(cache().checkCache("bg_graphic_1"));
    red->destroy();
    blue->destroy();
    EXPECT_FALSE(cache().checkCache("bg_graphic_"));
    EXPECT_FALSE(cache().checkCache("bg_graphic_1"));
}

TEST_F(VzSubStateBackgroundTest, TheBlitMethodMakesNoBackgroundSprite) {
    // The flags are switched before the substate is built, because that is when it decides whether
    // to make a background sprite.
    vudizi::VzG::renderTile = false;
    vudizi::VzG::renderBlit = true;
    auto sub = make<vudizi::VzSubState>(vudizi::util::VzColor(0x80FF0000));
    sub->set_bgColor(vudizi::util::VzColor(0xFF00FF00));
    EXPECT_FALSE(cache().checkCache("bg_graphic_"));
    // Back in the tile method the substate still has nothing to draw: its sprite was never made.
    vudizi::VzG::renderTile = true;
    vudizi::VzG::renderBlit = false;
    sub->draw();
    EXPECT_TRUE(quads(*cam).empty());
    // The colour is kept even though there is no sprite to paint it on.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(sub->get_bgColor())), 0xFF00FF00u);
    sub->destroy();
}

} // namespace
} // namespace vztest
