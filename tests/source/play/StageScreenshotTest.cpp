#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Every stage of the catalogue built from the generated pack, with its characters, drawn by the
// game camera through the GL renderer on the offscreen driver; the pictures are kept in the build
// folder for a person to look at.
namespace {

using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

constexpr int kStageSize = vztest::GLTestContext::kSize;
constexpr uint32_t kStageBackground = 0xFF000000u;

// How many pixels differ from the background.
int drawnPixels(const platform::BitmapData& pixels, int height) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kStageSize; ++x)
            if (pixels.getPixel32(x, y) != kStageBackground) ++count;
    return count;
}

TEST(StageScreenshot, EveryStageReachesTheScreen) {
    (void)vztest::GLTestContext::shared();
    PlayStateHarness harness{[](PlayStateHarness& h) { gametest::copyPackArt(h.assets); }};
    harness.setSave("distractions", Dynamic(true));
    auto renderer = make<platform::GLRenderer>();
    auto root = make<platform::Sprite>();
    // The 1280 by 720 view fits the 256 pixel wide test surface.
    const double scale = static_cast<double>(kStageSize) / VzG::width;
    root->set_scaleX(scale);
    root->set_scaleY(scale);
    const int height = static_cast<int>(VzG::height * scale);

    for (const gametest::StageCast& cast : gametest::kStageCasts) {
        const std::string stage = cast.stage;
        PlayState& play = harness.enter(PlayStateHarness::chart(
            std::string(R"({"song": "Tune", "bpm": 120, "needsVoices": false, "speed": 1, "player1": ")") +
            cast.player1 + R"(", "player2": ")" + cast.player2 + R"(", "gfVersion": ")" + cast.gf +
            R"(", "notes": [], "stage": ")" + stage + "\"}"));
        harness.steps(4);
        vudizi::VzCamera& cam = *play.camGame;
        // Drawn as a frame draws: in the blit method the zoom reaches the draws through the blit
        // matrix that readying the cameras makes.
        VzG::cameras->lock();
        play.draw();
        VzG::cameras->render();
        VzG::cameras->unlock();

        // Lent to the test's root for one picture; the game camera's sprite is the game's first.
        platform::DisplayObjectContainer* home = cam.flashSprite->get_parent();
        root->addChild(cam.flashSprite);
        renderer->render(*root, kStageSize, kStageSize, kStageBackground);
        if (home) home->addChildAt(cam.flashSprite, 0);
        // The view fills the surface's width and the top of its height: only the view is kept.
        const auto pixels = renderer->readPixels(0, 0, kStageSize, height);

        const fs::path out = fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / ("stage-" + stage + ".png");
        fs::create_directories(out.parent_path());
        const std::vector<uint8_t> png = pixels->encodePNG();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

        EXPECT_GT(drawnPixels(*pixels, height), kStageSize * height / 8)
            << stage << ": the stage reaches the view";
    }
}

} // namespace
