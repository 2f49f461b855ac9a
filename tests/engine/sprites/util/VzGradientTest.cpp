/*
 * Checks gradients from the spacing of their colour stops, through rendered arrays and bitmaps, to
 * overlays on existing bitmaps and sprites. Most tests run from red to blue, so the direction can
 * be read from red falling while blue rises. The end colours are compared with a margin, since the
 * first and last pixels need not equal the stops exactly.
 */
#include "engine/sprites/util/VzGradient.h"
#include "engine/sprites/VzSprite.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vudizi;
using namespace vudizi::util;

namespace {
// Colours with full alpha do not fit a signed 32-bit literal, so the cast carries the same bits
// over.
VzColor gradientColor(uint32_t v) { return VzColor(static_cast<int32_t>(v)); }
const std::vector<VzColor> kRedBlue{gradientColor(0xFFFF0000), gradientColor(0xFF0000FF)};
} // namespace

TEST(VzGradient, RatiosSpreadEvenlyWithLastStopAt255) {
    // The step is 255 / (count - 1) cut to a whole number and then multiplied, so 8 colours step
    // by 36 and reach 216 before the last stop is set to 255. A single colour still gets two
    // ratios.
    const std::vector<std::pair<int, std::vector<int32_t>>> cases = {
        {2, {0, 255}},
        {3, {0, 127, 255}},
        {4, {0, 85, 170, 255}},
        {5, {0, 63, 126, 189, 255}},
        {6, {0, 51, 102, 153, 204, 255}},
        {8, {0, 36, 72, 108, 144, 180, 216, 255}},
        {1, {0, 255}},
    };
    for (const auto& [count, ratios] : cases) {
        std::vector<VzColor> colors(static_cast<std::size_t>(count), gradientColor(0xFF000000));
        auto g = VzGradient::createGradientMatrix(10, 10, colors);
        EXPECT_EQ(g.ratio, ratios) << count;
        EXPECT_EQ(g.alpha.size(), colors.size());
    }
}

TEST(VzGradient, AlphaFollowsEachColour) {
    auto g = VzGradient::createGradientMatrix(
        10, 10, std::vector{gradientColor(0x80FFFFFF), gradientColor(0xFF000000)});
    // The alpha byte 0x80 is 128, turned into a fraction of 255.
    EXPECT_DOUBLE_EQ(g.alpha[0], 128 / 255.0);
    EXPECT_DOUBLE_EQ(g.alpha[1], 1.0);
}

TEST(VzGradient, VerticalRunsTopToBottomOneEntryPerRow) {
    auto rows = VzGradient::createGradientArray(8, 50, kRedBlue);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_GT(rows.front().get_red(), 240);
    EXPECT_LT(rows.front().get_blue(), 15);
    EXPECT_GT(rows.back().get_blue(), 240);
    EXPECT_LT(rows.back().get_red(), 15);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i].get_blue(), rows[i - 1].get_blue());
    auto data = VzGradient::createGradientBitmapData(8, 50, kRedBlue);
    EXPECT_EQ(data->getPixel32(0, 25), data->getPixel32(7, 25)); // each row is one colour
}

TEST(VzGradient, HorizontalRunsLeftToRight) {
    // The last two arguments are the chunk size and the angle; angle 0 runs left to right, where
    // the default runs down.
    auto data = VzGradient::createGradientBitmapData(50, 4, kRedBlue, 1, 0);
    EXPECT_GT(VzColor(static_cast<int32_t>(data->getPixel32(0, 0))).get_red(), 240);
    EXPECT_GT(VzColor(static_cast<int32_t>(data->getPixel32(49, 0))).get_blue(), 240);
    EXPECT_EQ(data->getPixel32(25, 0), data->getPixel32(25, 3));
}

TEST(VzGradient, ChunksMakeBands) {
    auto rows = VzGradient::createGradientArray(4, 100, kRedBlue, 4);
    ASSERT_EQ(rows.size(), 100u);
    int distinct = 1;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Inside a band of 4 rows the colour must not change, so a new one may start only where i
        // is a multiple of 4. The count starts at 1 for the first band.
        if (i % 4 != 0)
            EXPECT_EQ(int32_t(rows[i]), int32_t(rows[i - 1])) << i;
        else if (int32_t(rows[i]) != int32_t(rows[i - 1]))
            ++distinct;
    }
    EXPECT_GT(distinct, 15); // 25 rendered rows, each stretched to 4
}

TEST(VzGradient, TranslucentStopsAndZeroSize) {
    auto data = VzGradient::createGradientBitmapData(
        0, 10, std::vector{gradientColor(0x80FF0000), gradientColor(0x80FF0000)});
    // A width of 0 is raised to 1, so a bitmap can still be made.
    EXPECT_EQ(data->width(), 1);
    EXPECT_EQ(data->height(), 10);
    // Both stops have alpha 0x80, so the middle row must keep 128, give or take one for rounding.
    EXPECT_NEAR(int(data->getPixel32(0, 5) >> 24), 128, 1);
}

TEST(VzGradient, OverlayIsCutToTheDestinationAndBlended) {
    auto dest = make<platform::BitmapData>(10, 10, true, 0xFF00FF00u);
    auto out = VzGradient::overlayGradientOnBitmapData(
        dest, 40, 4, std::vector{gradientColor(0x00000000), gradientColor(0x00000000)}, 0, 0);
    // The overlay draws into the given bitmap and returns that same one, not a copy.
    EXPECT_EQ(out, dest);
    EXPECT_EQ(dest->getPixel32(9, 0), 0xFF00FF00u); // fully transparent gradient merges to nothing
    // Placed at y 6, the four rows cover y 6 to 9: row 5 stays green and row 6 starts the gradient
    // in red.
    VzGradient::overlayGradientOnBitmapData(dest, 40, 4, kRedBlue, 0, 6);
    EXPECT_EQ(dest->getPixel32(0, 5), 0xFF00FF00u);
    EXPECT_GT(VzColor(static_cast<int32_t>(dest->getPixel32(9, 6))).get_red(), 200);
}

namespace vztest {
namespace {

using VzGradientSpriteTest = SpriteTest;

TEST_F(VzGradientSpriteTest, SpriteFormsHoldAndStampTheGradient) {
    auto sprite = VzGradient::createGradientVzSprite(6, 40, kRedBlue);
    ASSERT_TRUE(sprite->get_pixels());
    EXPECT_EQ(sprite->frameWidth, 6);
    EXPECT_EQ(sprite->frameHeight, 40);
    EXPECT_GT(VzColor(static_cast<int32_t>(sprite->get_pixels()->getPixel32(0, 39))).get_blue(), 200);

    auto dest = make<VzSprite>();
    dest->makeGraphic(10, 10, static_cast<int32_t>(0xFF00FF00u), true);
    EXPECT_EQ(VzGradient::overlayGradientOnVzSprite(dest.get(), 40, 40, kRedBlue, 0, 0), dest.get());
    EXPECT_GT(VzColor(static_cast<int32_t>(dest->get_pixels()->getPixel32(9, 0))).get_red(), 200);
    // If a gradient 40 high were merely cropped, row 9 would be only about a quarter of the way to
    // blue. Passing 200 needs the height cut to 10 before the gradient is built.
    EXPECT_GT(VzColor(static_cast<int32_t>(dest->get_pixels()->getPixel32(9, 9))).get_blue(), 200)
        << "cut to the sprite's height, so the gradient ends inside it";
}

} // namespace
} // namespace vztest
