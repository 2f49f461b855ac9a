#include "source/cutscenes/VideoState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/SharedObject.h"
#include "platform/display/TextField.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "tests/common/TempDir.h"
#include "tests/source/cutscenes/VideoClock.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ScopedEnvironment.h"
#include "video/WebmPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The story week's opening cut-scene from the generated pack, halfway through: the whole program
// root (the game's cameras and the video above them) drawn through the GL renderer on the
// offscreen driver in 256-pixel tiles, kept in the build folder for a person to look at, and its
// text checked as every screen's is: on the 1280 x 720 screen, none over another.
namespace {

using game::GlobalVideo;
using game::VideoState;
using video::WebmPlayer;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

void quietCutScene(std::string_view, const vudizi::SourceLocation&) {}

class CutSceneScreenshot : public testing::Test {
protected:
    void SetUp() override {
        (void)vztest::GLTestContext::shared();
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        platform::SharedObject::discardAll();
        vudizi::setTraceFunction(&quietCutScene);
        WebmPlayer::staticInit();
        WebmPlayer::timer = &gametest::fakeTimer;
        gametest::fakeMs = 1000;
        platform::Assets::reset();
        platform::Assets::setRoot(VZ_ASSET_PACK_DIR);
        for (const auto& entry : fs::directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "manifest"))
            (void)platform::Assets::loadLibrary(entry.path().stem().string());
        game::PlayState::staticInit();
        harnessOwner = std::make_unique<gametest::MainHarness>();
    }
    void TearDown() override {
        if (auto handler = GlobalVideo::getWebm()) handler->destroy();
        harnessOwner.reset();
        game::PlayState::staticInit();
        WebmPlayer::staticInit();
        platform::Assets::reset();
        vudizi::setTraceFunction(nullptr);
        platform::SharedObject::discardAll();
        environment.restore();
    }

    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
    std::unique_ptr<gametest::MainHarness> harnessOwner;
};

TEST_F(CutSceneScreenshot, TheOpeningCutSceneIsADrawnSceneAndItsTextFitsTheScreen) {
    {
        gametest::MainHarness& harness = *harnessOwner;
        VzG::sound->playMusic(game::Paths::music("freakyMenu"), 0.6);
        const Ref<vudizi::VzState> next = make<vudizi::VzState>();
        const auto state = make<VideoState>(std::string(game::StoryMenuState::OPENING_VIDEO), next);
        VzG::switchState(state);
        harness.main->game->step();
        ASSERT_EQ(harness.main->game->_state, state);
        WebmPlayer& player = *GlobalVideo::getWebm()->webm;
        ASSERT_TRUE(player.playing);
        ASSERT_GT(state->videoFrames, 0);
        for (int i = 0; i < 200 && player.renderedCount < state->videoFrames / 2; ++i) {
            gametest::fakeMs += 42;
            platform::Event e(platform::Event::ENTER_FRAME);
            player.dispatchEvent(e);
            harness.main->game->step();
        }
        ASSERT_GE(player.renderedCount, state->videoFrames / 2);
        ASSERT_EQ(harness.main->game->_state, state) << "still in the cut-scene";

        VzG::cameras->lock();
        state->draw();
        VzG::cameras->render();
        VzG::cameras->unlock();
        const Ref<platform::BitmapData> picture = vztest::renderScreen(*harness.root);
        vztest::keepScreenshot(*picture, fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / "cut-scene.png");

        // The video fills the screen with a drawn scene: many colours everywhere, no black
        // border, and no flat card (whose one colour would cover most of the screen; here no
        // colour, taken to 32 levels a channel, may cover three tenths of it).
        std::set<uint32_t> colours;
        for (int y = 0; y < VzG::height; y += 4)
            for (int x = 0; x < VzG::width; x += 4) colours.insert(picture->getPixel32(x, y));
        EXPECT_GT(colours.size(), 200u);
        {
            std::map<uint32_t, int> buckets;
            int most = 0, all = 0;
            for (int y = 0; y < VzG::height; y += 2)
                for (int x = 0; x < VzG::width; x += 2) {
                    const uint32_t p = picture->getPixel32(x, y);
                    most = std::max(most, ++buckets[(p >> 3) & 0x1F1F1F]);
                    ++all;
                }
            EXPECT_LT(static_cast<double>(most) / all, 0.3);
        }
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 8}, {1272, 8}, {8, 712}, {1272, 712}})
            EXPECT_NE(picture->getPixel32(x, y), 0xFF000000u)
                << "the scene reaches (" << x << ", " << y << ")";

        // Kept where the screen's own positions put it: the skip hint's field is the screen's
        // width wide from two thirds across, so the field (not its letters) reaches past the
        // right edge whatever the font; its letters must lie on the screen.
        ASSERT_TRUE(state->skipTxt);
        vztest::expectLaidOut(*state, "opening cut-scene", {{"skip hint", ""}},
                              {{state->skipTxt.get(), "skip hint"}});
        vudizi::text::VzText& hint = *state->skipTxt;
        platform::TextField& field = *hint.textField;
        ASSERT_GT(field.get_numLines(), 0);
        vztest::Box letters = vztest::textBox(hint);
        const double fieldLeft = letters.left;
        letters.left = VzG::width * 2.0;
        letters.right = -VzG::width * 2.0;
        for (int i = 0; i < field.get_numLines(); ++i) {
            const auto line = field.getLineMetrics(i);
            if (line.width <= 0) continue;
            letters.left = std::min(letters.left, fieldLeft + line.x * hint.scale->x);
            letters.right = std::max(letters.right, fieldLeft + (line.x + line.width) * hint.scale->x);
        }
        EXPECT_GT(letters.right, letters.left) << "the skip hint shows letters";
        vztest::expectOnScreen(letters, "the skip hint's letters");
    }
}

} // namespace
