/*
 * Checks how the scale modes turn a window size into size, scale and offset for a 1280 by 720
 * game. onMeasure() works out all three and moves the game; a later change of alignment moves it
 * again without a new measurement. Scales are taken from the sizes already cut to whole pixels, so
 * x and y can differ slightly.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/system/scaleModes/RatioScaleMode.h"

namespace vudizi::system::scaleModes {
namespace {

using util::VzHorizontalAlign;
using util::VzVerticalAlign;

struct Row {
    int32_t width, height;
    bool fillScreen;
    double gameW, gameH, scaleX, scaleY, offsetX, offsetY;
};

class ScaleModeTest : public vztest::InputHarness {};

TEST_F(ScaleModeTest, RatioModeTable) {
    // In a 1000 by 1000 window the height 1000 * 720 / 1280 = 562.5 is cut to 562, and (1000 -
    // 562) / 2 = 219. Filling gives a width of 1777 and an offset of -388.5. Half offsets go up:
    // to -388 there, from 0.5 to 1 at width 1281, and from 437.5 to 438 in the last row.
    const Row rows[] = {
        {1280, 720, false, 1280, 720, 1, 1, 0, 0},
        {1920, 1080, false, 1920, 1080, 1.5, 1.5, 0, 0},
        {1000, 1000, false, 1000, 562, 1000.0 / 1280, 562.0 / 720, 0, 219},
        {1000, 1000, true, 1777, 1000, 1777.0 / 1280, 1000.0 / 720, -388, 0},
        {1281, 720, false, 1280, 720, 1, 1, 1, 0},
        {720, 1280, false, 720, 405, 720.0 / 1280, 405.0 / 720, 0, 438},
    };
    for (const Row& r : rows) {
        const auto mode = make<RatioScaleMode>(r.fillScreen);
        mode->onMeasure(r.width, r.height);
        const std::string what =
            std::to_string(r.width) + "x" + std::to_string(r.height) + (r.fillScreen ? " fill" : "");
        EXPECT_DOUBLE_EQ(mode->gameSize->x, r.gameW) << what;
        EXPECT_DOUBLE_EQ(mode->gameSize->y, r.gameH) << what;
        EXPECT_DOUBLE_EQ(mode->scale->x, r.scaleX) << what;
        EXPECT_DOUBLE_EQ(mode->scale->y, r.scaleY) << what;
        EXPECT_DOUBLE_EQ(mode->offset->x, r.offsetX) << what;
        EXPECT_DOUBLE_EQ(mode->offset->y, r.offsetY) << what;
        EXPECT_DOUBLE_EQ(mode->deviceSize->x, r.width) << what;
        EXPECT_DOUBLE_EQ(game->get_x(), r.offsetX) << what;
        EXPECT_DOUBLE_EQ(game->get_y(), r.offsetY) << what;
        // Measuring the window must leave the game's own width alone.
        EXPECT_EQ(VzG::width, 1280) << what;
    }
}

TEST_F(ScaleModeTest, AlignmentsMoveTheGameAtOnce) {
    const auto mode = make<RatioScaleMode>();
    mode->onMeasure(1000, 1000);
    mode->set_verticalAlign(VzVerticalAlign::BOTTOM);
    EXPECT_DOUBLE_EQ(mode->offset->y, 1000 - 562);
    EXPECT_DOUBLE_EQ(game->get_y(), 438);
    mode->set_verticalAlign(VzVerticalAlign::TOP);
    EXPECT_DOUBLE_EQ(game->get_y(), 0);

    const auto fill = make<RatioScaleMode>(true);
    fill->onMeasure(1000, 1000);
    fill->set_horizontalAlign(VzHorizontalAlign::RIGHT);
    // The game is 777 wider than the window, so with the right edges together it sticks out on the
    // left.
    EXPECT_DOUBLE_EQ(fill->offset->x, 1000 - 1777);
    EXPECT_DOUBLE_EQ(game->get_x(), -777);
    fill->set_horizontalAlign(VzHorizontalAlign::LEFT);
    EXPECT_DOUBLE_EQ(game->get_x(), 0);
}

TEST_F(ScaleModeTest, BaseModeStretches) {
    const auto mode = make<BaseScaleMode>();
    // Each axis is fitted on its own: the picture is distorted, but no space is left over to
    // offset.
    mode->onMeasure(1000, 1000);
    EXPECT_DOUBLE_EQ(mode->gameSize->x, 1000);
    EXPECT_DOUBLE_EQ(mode->gameSize->y, 1000);
    EXPECT_DOUBLE_EQ(mode->scale->x, 1000.0 / 1280);
    EXPECT_DOUBLE_EQ(mode->scale->y, 1000.0 / 720);
    EXPECT_DOUBLE_EQ(mode->offset->x, 0);
}

} // namespace
} // namespace vudizi::system::scaleModes
