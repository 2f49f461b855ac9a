#include "source/play/PauseSubState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "source/play/PlayState.h"
#include "source/text/AlphaCharacter.h"
#include "source/text/Alphabet.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The pause menu over a song, from the generated pack, drawn by the game's two cameras through
// the GL renderer on the offscreen driver; the picture is kept in the build folder for a person
// to look at.
namespace {

using game::PauseSubState;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

constexpr int kPauseShotSize = vztest::GLTestContext::kSize;
constexpr uint32_t kPauseShotBackground = 0xFF000000u;

TEST(PauseMenuScreenshot, TheRowsAreSpriteLetters) {
    (void)vztest::GLTestContext::shared();
    PlayStateHarness harness{[](PlayStateHarness& h) { gametest::copyPackArt(h.assets); }};
    PlayState& play = harness.enter(PlayStateHarness::chart(
        R"({"song": "Tune", "bpm": 120, "needsVoices": false, "speed": 1, "player1": "bf", "player2": "dad",
            "notes": [], "stage": "stage"})"));
    harness.steps(4);
    play.paused = true;
    play.persistentUpdate = false;
    auto menu = make<PauseSubState>(0, 0);
    play.openSubState(menu);
    // The background fades in and the rows glide to their places within a second.
    harness.steps(128);

    const std::vector<std::string> labels = {"Resume", "Restart Song", "Exit to menu"};
    ASSERT_EQ(menu->grpMenuShit->members.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Ref<game::Alphabet>& row = menu->grpMenuShit->members[i];
        EXPECT_EQ(row->text, labels[i]);
        EXPECT_TRUE(row->isBold);
        EXPECT_TRUE(row->isMenuItem);
        EXPECT_EQ(row->targetY, static_cast<double>(i));
        // One letter sprite per letter of the label.
        std::size_t letters = 0;
        for (const char c : labels[i]) letters += c == ' ' ? 0 : 1;
        EXPECT_EQ(row->get_members().size(), letters) << labels[i];
        for (const auto& letter : row->get_members()) EXPECT_TRUE(letter && letter->frames) << labels[i];
    }
    EXPECT_EQ(menu->grpMenuShit->members[0]->alpha, 1);
    EXPECT_EQ(menu->grpMenuShit->members[1]->alpha, 0.6);

    auto renderer = make<platform::GLRenderer>();
    auto root = make<platform::Sprite>();
    const double scale = static_cast<double>(kPauseShotSize) / VzG::width;
    root->set_scaleX(scale);
    root->set_scaleY(scale);
    const std::vector<vudizi::VzCamera*> cameras = {play.camGame.get(), play.camHUD.get()};
    // Drawn as a frame draws: in the blit method the zoom reaches the draws through the blit
    // matrix that readying the cameras makes.
    VzG::cameras->lock();
    play.draw();
    VzG::cameras->render();
    VzG::cameras->unlock();
    std::vector<platform::DisplayObjectContainer*> homes;
    for (vudizi::VzCamera* cam : cameras) {
        // Lent to the test's root for one picture, the HUD above the game.
        homes.push_back(cam->flashSprite->get_parent());
        root->addChild(cam->flashSprite);
    }
    renderer->render(*root, kPauseShotSize, kPauseShotSize, kPauseShotBackground);
    for (std::size_t i = cameras.size(); i-- > 0;)
        if (homes[i]) homes[i]->addChildAt(cameras[i]->flashSprite, 0);
    // The view fills the surface's width and the top of its height: only the view is kept.
    const auto pixels = renderer->readPixels(0, 0, kPauseShotSize, static_cast<int>(VzG::height * scale));

    const fs::path out = fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / "pause-menu.png";
    fs::create_directories(out.parent_path());
    const std::vector<uint8_t> png = pixels->encodePNG();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // The selected row, in the letters' white at full alpha, sits at the middle height from x 90:
    // some of its pixels are bright there, far brighter than the dimmed stage around it.
    const int rowTop = static_cast<int>(VzG::height * 0.48 * scale);
    const int rowBottom = static_cast<int>((VzG::height * 0.48 + 70) * scale);
    int bright = 0;
    for (int y = rowTop; y < rowBottom; ++y)
        for (int x = static_cast<int>(90 * scale); x < kPauseShotSize; ++x) {
            const uint32_t p = pixels->getPixel32(x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++bright;
        }
    EXPECT_GT(bright, 20) << "the selected row reaches the screen";
}

} // namespace
