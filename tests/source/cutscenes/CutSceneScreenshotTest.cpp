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
#include "platform/render/GLRenderer.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "tests/common/TempDir.h"
#include "tests/source/cutscenes/VideoClock.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ScopedEnvironment.h"
#include "video/WebmPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

struct TextBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    [[nodiscard]] bool overlaps(const TextBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// Where a text sprite's letters are on its camera's screen: its lines as laid out in the field,
// not the field's own width, which reaches past its text.
TextBox lettersOf(vudizi::text::VzText& text) {
    const auto cameras = text.get_cameras();
    vudizi::VzCamera& cam = cameras && !cameras->empty() ? *cameras->front() : *VzG::camera;
    const auto at = text.getScreenPosition(nullptr, &cam);
    platform::TextField& field = *text.textField;
    double left = 1e9, right = -1e9;
    for (int i = 0; i < field.get_numLines(); ++i) {
        const auto line = field.getLineMetrics(i);
        if (line.width <= 0) continue;
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    if (right < left) left = right = 0;
    return {at->x + left * text.scale->x, at->y, at->x + right * text.scale->x,
            at->y + field.get_textHeight() * text.scale->y, text.text};
}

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
        auto renderer = make<platform::GLRenderer>();
        constexpr int kTile = vztest::GLTestContext::kSize;
        auto picture = make<platform::BitmapData>(VzG::width, VzG::height, false, 0xFF000000);
        for (int ty = 0; ty < VzG::height; ty += kTile)
            for (int tx = 0; tx < VzG::width; tx += kTile) {
                harness.root->set_x(-tx);
                harness.root->set_y(-ty);
                renderer->render(*harness.root, kTile, kTile, 0xFF000000u);
                const auto tile = renderer->readPixels(0, 0, kTile, kTile);
                for (int y = 0; y < kTile && ty + y < VzG::height; ++y)
                    for (int x = 0; x < kTile && tx + x < VzG::width; ++x)
                        picture->setPixel32(tx + x, ty + y, tile->getPixel32(x, y));
            }
        harness.root->set_x(0);
        harness.root->set_y(0);
        const fs::path out = fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / "cut-scene.png";
        fs::create_directories(out.parent_path());
        const std::vector<uint8_t> png = picture->encodePNG();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

        // The video fills the screen with a drawn scene: many colours everywhere, no black
        // border, and no flat card (whose one colour would cover most of the screen; in the
        // drawn scene no colour, taken to 32 levels a channel, covers a tenth of it).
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

        std::vector<TextBox> texts;
        for (const auto& member : state->members)
            if (auto* text = dynamic_cast<vudizi::text::VzText*>(member.get()); text && text->visible)
                texts.push_back(lettersOf(*text));
        EXPECT_FALSE(texts.empty()) << "the skip hint is one";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const TextBox& b = texts[i];
            EXPECT_GE(b.left, 0) << b.text;
            EXPECT_LE(b.right, VzG::width) << b.text;
            EXPECT_GE(b.top, 0) << b.text;
            EXPECT_LE(b.bottom, VzG::height) << b.text;
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(b.overlaps(texts[j])) << b.text << " over " << texts[j].text;
        }
    }
}

} // namespace
