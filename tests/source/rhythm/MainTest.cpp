/*
 * Starts the whole program root on a stage through MainHarness and checks what Main sets up: zoom
 * and game size, frame rates, the order of its children and the first state. The remaining tests
 * change the running root, by its frame rate cap, its counter or its place among the children.
 * Each harness resets the static state when it is made and when it goes, so harnesses have to
 * follow one another and not overlap.
 */
#include "source/rhythm/Main.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "kit/Error.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/GameDimensions.h"
#include "tests/source/rhythm/MainHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::Main;
using gametest::MainHarness;
using vudizi::VzG;

namespace {

TEST(MainTest, ZoomFitTable) {
    // The zoom is the smaller of width / 1280 and height / 720, and the game size is the stage
    // size divided by it, rounded up. For 1366x768 the height decides: 768 / 720 is about 1.0667,
    // and 1366 divided by that is 1280.6, so the width becomes 1281.
    const struct {
        int32_t stageWidth, stageHeight;
        double zoom;
        int32_t gameWidth, gameHeight;
    } cases[] = {
        {1920, 1080, 1.5, 1280, 720},        {1280, 1024, 1, 1280, 1024},
        {1280, 720, 1, 1280, 720},           {2560, 1440, 2, 1280, 720},
        {1000, 1000, 0.78125, 1280, 1280},   {640, 720, 0.5, 1280, 1440},
        {1366, 768, 768.0 / 720, 1281, 720}, {1281, 721, 1281.0 / 1280, 1280, 721},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so each row's root is torn down before the next one starts.
        MainHarness h(c.stageWidth, c.stageHeight);
        const std::string what = std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight);
        EXPECT_DOUBLE_EQ(h.main->zoom, c.zoom) << what;
        EXPECT_EQ(h.main->gameWidth, c.gameWidth) << what;
        EXPECT_EQ(h.main->gameHeight, c.gameHeight) << what;
        EXPECT_EQ(VzG::width, c.gameWidth) << what;
        EXPECT_EQ(VzG::height, c.gameHeight) << what;
    }
}

TEST(MainTest, APresetZoomKeepsTheNominalSize) {
    auto preset = vudizi::make<Main>();
    // A zoom set beforehand is not worked out again, and the size stays nominal: 1920 / 2 would
    // otherwise give a width of 960.
    preset->zoom = 2;
    MainHarness h(1920, 1080, preset);
    EXPECT_EQ(h.main->zoom, 2);
    EXPECT_EQ(h.main->gameWidth, 1280);
    EXPECT_EQ(h.main->gameHeight, 720);
    EXPECT_EQ(game::GameDimensions::width, 1280);
    EXPECT_EQ(game::GameDimensions::height, 720);
}

TEST(MainTest, GameRatesChildrenAndFirstState) {
    MainHarness h(1920, 1080);
    EXPECT_EQ(VzG::updateFramerate, 120);
    EXPECT_EQ(VzG::drawFramerate, 120);
    EXPECT_EQ(h.stage->get_frameRate(), 120);
    EXPECT_TRUE(h.main->game->_skipSplash);
    ASSERT_TRUE(h.main->game->_state);
    EXPECT_EQ(h.main->game->_state->classInfo(), &game::TitleState::staticClass());
    EXPECT_EQ(h.main->initialState, &game::TitleState::staticClass());

    // The order is also the drawing order: the game at the bottom, the video's place above it, the
    // counter on top.
    ASSERT_EQ(h.main->get_numChildren(), 3);
    EXPECT_EQ(h.main->getChildAt(0), h.main->game);
    EXPECT_EQ(h.main->getChildAt(1)->name, "WEBM SHIT");
    EXPECT_FALSE(h.main->getChildAt(1)->get_visible());
    EXPECT_EQ(h.main->getChildAt(2), h.main->fpsCounter);
    EXPECT_EQ(h.main->fpsCounter->get_x(), 10);
    EXPECT_EQ(h.main->fpsCounter->get_y(), 3);
    EXPECT_EQ(h.main->fpsCounter->get_textColor(), 0xFFFFFFu);
    // The engine's own slot holds no "fps" setting.
    EXPECT_FALSE(h.main->fpsCounter->get_visible());
}

TEST(MainTest, TheVideoPlayerTakesItsPlaceBetweenGameAndCounter) {
    auto player = vudizi::make<platform::Sprite>();
    // The hook is set in beforeStart because that runs after the harness has reset the statics and
    // before Main builds its children.
    MainHarness h(1280, 720, nullptr, [player] {
        Main::primeVideoPlayer = [player] { return vudizi::Ref<platform::DisplayObject>(player); };
    });
    EXPECT_EQ(h.main->getChildAt(1), player);
    EXPECT_EQ(player->name, "WEBM SHIT");
}

TEST(MainTest, FrameRateCapAndCounter) {
    MainHarness h;
    // Zero, negative, NaN and infinite caps all end at 60, while 300 and the fractional 144.5 pass
    // unchanged.
    const struct {
        double cap;
        double expected;
    } cases[] = {{60, 60},
                 {0, 60},
                 {-5, 60},
                 {std::numeric_limits<double>::quiet_NaN(), 60},
                 {std::numeric_limits<double>::infinity(), 60},
                 {300, 300},
                 {144.5, 144.5}};
    for (const auto& c : cases) {
        h.main->setFPSCap(c.cap);
        EXPECT_EQ(h.main->getFPSCap(), c.expected) << c.cap;
        EXPECT_EQ(h.stage->get_frameRate(), c.expected) << c.cap;
    }
    h.main->toggleFPS(true);
    EXPECT_TRUE(h.main->fpsCounter->get_visible());
    // The top byte is alpha and is dropped, leaving 0x9400D3.
    h.main->changeFPSColor(0xFF9400D3);
    EXPECT_EQ(h.main->fpsCounter->get_textColor(), 0x9400D3u);

    int32_t now = 0;
    // A clock the test moves by hand: the lambda reads now by reference, so the frame count does
    // not depend on real time.
    h.main->fpsCounter->getTimer = [&now] { return now; };
    for (int i = 0; i < 30; ++i) {
        now += 20;
        platform::Event frame(platform::Event::ENTER_FRAME);
        h.main->fpsCounter->dispatchEvent(frame);
    }
    // 30 frames 20 ms apart: the last second holds all of them.
    EXPECT_EQ(h.main->getFPS(), 30);
    EXPECT_EQ(h.main->fpsCounter->get_text(), "FPS: 30");
    // The clock goes from 600 to 2600 ms, so the 30 earlier frames are over a second old and only
    // the late one counts.
    now += 2000;
    platform::Event late(platform::Event::ENTER_FRAME);
    h.main->fpsCounter->dispatchEvent(late);
    EXPECT_EQ(h.main->getFPS(), 1);
}

TEST(MainTest, ScreensFindTheRootAsTheFirstChild) {
    MainHarness h;
    EXPECT_EQ(&Main::get(), h.main);
    // The new sprite pushes Main to index 1, and Main::get() throws on finding something else
    // first.
    h.root->addChildAt(vudizi::make<platform::Sprite>(), 0);
    EXPECT_THROW((void)Main::get(), vudizi::Error);
}

} // namespace
