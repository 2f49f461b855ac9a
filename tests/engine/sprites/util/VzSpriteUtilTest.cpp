/*
 * Checks the sprite drawing and placement helpers by what they leave behind: pixels, positions,
 * alpha and the dirty flag. Most tests take a fresh transparent sprite from canvas(), run a helper
 * on it and probe single pixels through px(). Colours are 0xAARRGGBB, so a pixel shifted right by
 * 24 leaves its alpha, and zero there means nothing was drawn. The wrap and fade tests also write
 * engine-wide state: VzG's size and the global tween manager.
 */
#include "engine/sprites/util/VzSpriteUtil.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/display/Graphics.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using vudizi::util::DrawStyle;
using vudizi::util::LineStyle;
using vudizi::util::VzColor;
using vudizi::util::VzSpriteUtil;

namespace vztest {
namespace {

class VzSpriteUtilTest : public SpriteTest {
protected:
    static Ref<VzSprite> canvas(int w, int h) {
        auto s = make<VzSprite>();
        s->makeGraphic(w, h, 0, true);
        return s;
    }
    static uint32_t px(VzSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }
    // The cast keeps the bit pattern: 0xFFFF0000 is too large for a positive int32_t and becomes a
    // negative number with the same 32 bits.
    static VzColor argb(uint32_t v) { return VzColor(static_cast<int32_t>(v)); }
};

TEST_F(VzSpriteUtilTest, CircleDefaultsToTheFrameCentreAndHalfTheShortSide) {
    struct Case {
        double x, y, radius;
        int cx, cy, r;
    };
    // On the 40 by 30 canvas, -1 gives the centre (20, 15) and half the short side, 30 / 2 = 15. A
    // radius of 0.5 is expected to fall back to 15 too.
    const std::vector<Case> cases = {
        {-1, -1, -1, 20, 15, 15}, {-1, -1, 0.5, 20, 15, 15}, {-1, 10, 5, 20, 10, 5}};
    for (const auto& c : cases) {
        auto s = canvas(40, 30);
        VzSpriteUtil::drawCircle(s.get(), c.x, c.y, c.radius, argb(0xFFFF0000));
        EXPECT_EQ(px(*s, c.cx, c.cy), 0xFFFF0000u);
        EXPECT_EQ(px(*s, c.cx - c.r + 1, c.cy), 0xFFFF0000u);
        EXPECT_EQ(px(*s, c.cx, c.cy - c.r + 1), 0xFFFF0000u);
        // The pixel just past the right end must stay clear; the rows probe x = 36, 36 and 26. The
        // guard keeps the probe on the canvas if a row with a larger circle is added.
        if (c.cx + c.r + 1 < 40) {
            EXPECT_EQ(px(*s, c.cx + c.r + 1, c.cy) >> 24, 0u);
        }
        EXPECT_TRUE(s->dirty);
    }
}

TEST_F(VzSpriteUtilTest, FillAndLineStyleDefaults) {
    auto s = canvas(20, 20);
    VzSpriteUtil::drawLine(s.get(), 0, 5.5, 20, 5.5);
    EXPECT_EQ(px(*s, 10, 5), 0xFFFFFFFFu) << "white, 1 thick";
    EXPECT_EQ(px(*s, 10, 7) >> 24, 0u);

    auto r = canvas(20, 20);
    LineStyle style;
    style.thickness = 2;
    VzSpriteUtil::drawRect(r.get(), 4, 4, 10, 10, 0, &style);
    EXPECT_EQ(px(*r, 4, 9), 0xFF000000u) << "a style without a colour draws black";
    EXPECT_EQ(px(*r, 9, 9) >> 24, 0u) << "fill 0 draws no fill";
    EXPECT_EQ(style.pixelHinting, false);
    EXPECT_EQ(style.miterLimit, 3);
    // Read after the draw, so it also shows that the black used for the outline was not written
    // back into the caller's style.
    EXPECT_FALSE(style.color.has_value());

    auto invisible = canvas(10, 10);
    VzSpriteUtil::drawRect(invisible.get(), 0, 0, 10, 10, argb(0x00FF0000));
    EXPECT_EQ(px(*invisible, 5, 5) >> 24, 0u);
    EXPECT_FALSE(VzSpriteUtil::flashGfx().commands().empty()) << "alpha-0 colour still begins a fill";

    auto full = canvas(10, 10);
    VzSpriteUtil::drawRect(full.get(), 0, 0, 5, 10);
    VzSpriteUtil::drawEllipse(full.get(), 5, 0, 5, 10, argb(0xFF00FF00));
    EXPECT_EQ(px(*full, 2, 5), 0xFFFFFFFFu) << "shapes accumulate";
    EXPECT_EQ(px(*full, 7, 5), 0xFF00FF00u);
}

TEST_F(VzSpriteUtilTest, PolygonIsNotClosedAndTheListIsRestored) {
    auto s = canvas(30, 30);
    std::vector<Ref<math::VzPoint>> pts = {math::VzPoint::get(2.5, 2.5), math::VzPoint::get(27.5, 2.5),
                                           math::VzPoint::get(27.5, 27.5)};
    // Copies the references, so the comparison checks that the same points are in the same order.
    // A changed coordinate inside a point would not show here.
    const auto copy = pts;
    LineStyle style;
    style.color = argb(0xFFFF0000);
    VzSpriteUtil::drawPolygon(s.get(), pts, 0, &style);
    EXPECT_EQ(pts, copy);
    EXPECT_EQ(px(*s, 15, 2), 0xFFFF0000u);
    EXPECT_EQ(px(*s, 27, 15), 0xFFFF0000u);
    // The missing edge from (27.5, 27.5) to (2.5, 2.5) would run straight through this pixel.
    EXPECT_EQ(px(*s, 15, 15) >> 24, 0u) << "no closing edge back to the first vertex";

    std::vector<Ref<math::VzPoint>> none;
    EXPECT_EQ(VzSpriteUtil::drawPolygon(s.get(), none), s.get());
    VzSpriteUtil::space({}, 0, 0, 1, 1);
    VzSpriteUtil::drawTriangle(s.get(), 0, 0, 10, argb(0xFF0000FF));
    EXPECT_EQ(px(*s, 5, 8), 0xFF0000FFu);
}

TEST_F(VzSpriteUtilTest, BoundAndScreenWrap) {
    VzG::width = 320;
    VzG::height = 180;
    auto s = canvas(64, 20);
    struct Wrap {
        double x, after;
    };
    // The sprite is 64 wide, so its middle lies 32 past x. At -32 the middle reaches the left
    // border and the sprite jumps to 320; at -31 it stays. On the right x itself counts, so 320
    // goes to 0.
    for (const Wrap& w : std::vector<Wrap>{{-32, 320}, {-31, -31}, {320, 0}, {100, 100}}) {
        s->set_x(w.x);
        VzSpriteUtil::screenWrap(s.get());
        EXPECT_DOUBLE_EQ(s->x, w.after) << w.x;
    }
    s->set_x(400);
    s->set_y(-5);
    VzSpriteUtil::bound(s.get());
    EXPECT_DOUBLE_EQ(s->x, 320 - 64);
    EXPECT_DOUBLE_EQ(s->y, 0);
    s->set_x(10);
    // No position fits a minimum of 50 and a maximum of 40. The upper limit is applied to the
    // right edge, 40 - 64 = -24, and has the last word.
    VzSpriteUtil::bound(s.get(), 50, 40);
    EXPECT_DOUBLE_EQ(s->x, 40 - 64) << "the maximum wins over the minimum";
}

TEST_F(VzSpriteUtilTest, SpaceLaysOutARow) {
    std::vector<Ref<VzObject>> objs;
    for (int i = 0; i < 3; ++i) {
        auto s = canvas(10 + i * 10, 5);
        s->set_x(100 + i);
        s->set_y(7);
        objs.push_back(s);
    }
    // Each object starts after the one before it plus the gap: 0, then 0 + 10 + 5 = 15, then 15 +
    // 20 + 5 = 40. No vertical gap is given, so y stays 7 although a start y of 0 is passed.
    VzSpriteUtil::space(objs, 0, 0, 5, std::nullopt, true);
    EXPECT_DOUBLE_EQ(objs[0]->x, 0);
    EXPECT_DOUBLE_EQ(objs[1]->x, 15);
    EXPECT_DOUBLE_EQ(objs[2]->x, 15 + 20 + 5);
    EXPECT_DOUBLE_EQ(objs[2]->y, 7);
    std::vector<std::pair<double, double>> seen;
    VzSpriteUtil::space(objs, 0, 0, std::nullopt, std::nullopt, false,
                        [&](VzObject&, double x, double y) { seen.emplace_back(x, y); });
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0, 7}, {15, 7}, {40, 7}}));
}

TEST_F(VzSpriteUtilTest, FillMarksDirtyOnlyForSeparateFramePixels) {
    auto s = canvas(4, 4);
    s->dirty = false;
    VzSpriteUtil::fill(s.get(), argb(0xFF112233));
    EXPECT_EQ(px(*s, 3, 3), 0xFF112233u);
    EXPECT_TRUE(s->dirty);
    // Once the frame uses the very same bitmap, a fill reaches it directly and there is nothing to
    // mark for an update.
    s->framePixels = s->get_pixels();
    s->dirty = false;
    VzSpriteUtil::fill(s.get(), 0);
    EXPECT_FALSE(s->dirty);
}

TEST_F(VzSpriteUtilTest, AlphaMasks) {
    auto out = canvas(2, 2);
    const auto before = out->get_pixels();
    EXPECT_EQ(VzSpriteUtil::alphaMask(out.get(), bitmap(2, 2), "no/such/image.png"), nullptr);
    EXPECT_EQ(out->get_pixels(), before);
    // The mask is clear except for one opaque black pixel. Its alpha decides what shows, and its
    // black must not tint the source colour.
    auto mask = make<platform::BitmapData>(2, 2, true, 0u);
    mask->setPixel32(1, 1, 0xFF000000u);
    EXPECT_EQ(VzSpriteUtil::alphaMask(out.get(), bitmap(2, 2, 0xFF336699u), mask), out.get());
    EXPECT_EQ(out->get_pixels()->getPixel32(1, 1), 0xFF336699u);
    EXPECT_EQ(out->get_pixels()->getPixel32(0, 0) >> 24, 0u);

    // A bitmap class is made into its bitmap; a cached graphic is no image source here.
    static const graphics::VzBitmapClass teal{
        "test.Teal", [](int32_t, int32_t) { return make<platform::BitmapData>(2, 2, true, 0xFF008080u); }};
    EXPECT_EQ(VzSpriteUtil::alphaMask(out.get(), teal, mask), out.get());
    EXPECT_EQ(out->get_pixels()->getPixel32(1, 1), 0xFF008080u);
    EXPECT_EQ(out->get_pixels()->getPixel32(1, 0) >> 24, 0u);
    const auto masked = out->get_pixels();
    const Ref<graphics::VzGraphic> cached = graphics::VzGraphic::fromBitmapData(bitmap(2, 2, 0xFF336699u));
    // A cached graphic is refused as a mask as well as a source, and both refusals must leave the
    // teal result in place.
    EXPECT_EQ(VzSpriteUtil::alphaMask(out.get(), cached, mask), nullptr);
    EXPECT_EQ(VzSpriteUtil::alphaMask(out.get(), teal, cached), nullptr);
    EXPECT_EQ(out->get_pixels(), masked);
}

TEST_F(VzSpriteUtilTest, FadesTweenAlpha) {
    auto manager = make<tweens::VzTweenManager>();
    // The fades are given no manager and so must find this one through the global. Updating it by
    // hand makes the elapsed time exact.
    tweens::VzTween::globalManager = manager;
    auto s = canvas(2, 2);
    s->set_alpha(0.5);
    EXPECT_EQ(VzSpriteUtil::fadeIn(s.get(), 1, true), s.get());
    EXPECT_DOUBLE_EQ(s->alpha, 0);
    manager->update(0.5);
    EXPECT_NEAR(s->alpha, 0.5, 1e-9);
    // This brings the total to 1.5 seconds of a 1 second fade: alpha must stop at 1.
    manager->update(1);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    VzSpriteUtil::fadeOut(s.get(), 2);
    manager->update(1);
    EXPECT_NEAR(s->alpha, 0.5, 1e-9);
    // The fade-out is only halfway through its 2 seconds, so it is dropped before the manager goes
    // and the global is cleared for later tests.
    manager->clear();
    manager->destroy();
    tweens::VzTween::globalManager = nullptr;
}

} // namespace
} // namespace vztest
