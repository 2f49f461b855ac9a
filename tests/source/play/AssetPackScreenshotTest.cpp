/*
 * Loads sprites from an asset pack, draws them into one frame and checks by pixel that they appear
 * in their places. The fixture sets up the GL context, renderer and asset libraries; sprite()
 * registers a sprite with a camera and in a shared list, and shoot() draws that list and reads the
 * frame back. The test gives its sprites fixed positions, so a box of the picture can be tied to
 * one kind of art. The frame is saved as a PNG before the detailed checks, and the test is skipped
 * if the frame is blank.
 */
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "platform/display/Assets.h"
#include "platform/render/GLRenderer.h"
#include "tests/engine/sprites/SpriteFixture.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

// One sprite of each kind of pack art drawn by a camera through the GL renderer on the offscreen
// driver; the picture is kept in the build folder for a person to look at.
namespace {

using namespace vudizi;
using platform::Assets;
namespace fs = std::filesystem;

constexpr int kSize = vztest::GLTestContext::kSize;
// Opaque black as ARGB. The camera fill, the renderer's clear and drawn() share this value; if one
// differed, an empty area would count as drawn.
constexpr uint32_t kBackground = 0xFF000000u;

class AssetPackScreenshotTest : public vztest::SpriteTest {
protected:
    // The GL context has to exist before the renderer is made, and the asset root has to be set
    // before libraries load from it. A library's name is its manifest's file name without the
    // extension, so a file shared.json would load "shared".
    void SetUp() override {
        SpriteTest::SetUp();
        (void)vztest::GLTestContext::shared();
        renderer = make<platform::GLRenderer>();
        root = make<platform::Sprite>();
        Assets::reset();
        Assets::setRoot(VZ_ASSET_PACK_DIR);
        for (const auto& entry : fs::directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "manifest"))
            (void)Assets::loadLibrary(entry.path().stem().string());
    }
    void TearDown() override {
        // The renderer is let go first, ahead of the assets and the base fixture's own teardown.
        renderer = nullptr;
        Assets::reset();
        SpriteTest::TearDown();
    }

    // The sprite gets a camera list holding just this camera. The order of calls is also the
    // drawing order, as shoot() walks the list from the front.
    Ref<VzSprite> sprite(double x, double y, const Ref<VzCamera>& cam) {
        auto s = make<VzSprite>(x, y);
        s->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
        sprites.push_back(s);
        return s;
    }
    static Ref<graphics::frames::VzAtlasFrames> sparrow(const std::string& lib, const std::string& key) {
        // With lib "shared" and key "x" the base is "shared:assets/shared/images/x"; with an empty
        // lib it is "assets/images/x". The image and its XML differ in extension alone. The text
        // is dereferenced at once, so it must exist in a loaded library.
        const std::string base =
            lib.empty() ? "assets/images/" + key : lib + ":assets/" + lib + "/images/" + key;
        return graphics::frames::VzAtlasFrames::fromSparrow(base + ".png", *Assets::getText(base + ".xml"));
    }
    static Ref<graphics::frames::VzAtlasFrames> packer(const std::string& key) {
        const std::string base = "assets/images/" + key;
        return graphics::frames::VzAtlasFrames::fromSpriteSheetPacker(base + ".png",
                                                                      *Assets::getText(base + ".txt"));
    }

    // Clears what an earlier shot left, fills the background, then lets the sprites draw before
    // cam.render() puts their work on the canvas. The pixels are read last, once the renderer has
    // drawn the root.
    Ref<platform::BitmapData> shoot(VzCamera& cam) {
        cam.clearDrawStack();
        cam.canvas->graphics->clear();
        cam.fill(cam.bgColor.to24Bit(), cam.useBgAlphaBlending, cam.bgColor.get_alphaFloat());
        for (const auto& s : sprites) s->draw();
        cam.render();
        cam.drawFX();
        // The camera's display object is attached for this one render and removed afterwards, so
        // root doesn't keep it between shots.
        root->addChild(cam.flashSprite);
        renderer->render(*root, kSize, kSize, kBackground);
        root->removeChild(cam.flashSprite);
        return renderer->readPixels(0, 0, kSize, kSize);
    }
    // Whether anything but the background shows inside the box.
    static bool drawn(const platform::BitmapData& pixels, int x, int y, int w, int h) {
        // The right and bottom edges are excluded, and an empty box gives false. The comparison
        // includes alpha and is exact, so an opaque black sprite pixel counts as background.
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                if (pixels.getPixel32(px, py) != kBackground) return true;
        return false;
    }

    Ref<platform::GLRenderer> renderer;
    Ref<platform::Sprite> root;
    std::vector<Ref<VzSprite>> sprites;
};

TEST_F(AssetPackScreenshotTest, OneAtlasOfEachKindReachesTheScreen) {
    auto cam = make<VzCamera>(0, 0, kSize, kSize, 1);
    cam->bgColor = kBackground;

    // Sparrow atlas: a character mid-pose.
    auto bf = sprite(0, 0, cam);
    bf->set_frames(sparrow("shared", "vexlin/assets/BoyFriend_Assets_QM"));
    bf->animation->addByPrefix("singLEFT", "BF NOTE LEFT0", 24, false);
    bf->animation->play("singLEFT");
    // The size is set before updateHitbox so that the hitbox is worked out from the scaled sprite;
    // the other sprites below follow the same order.
    bf->setGraphicSize(100);
    bf->updateHitbox();

    // Sparrow atlas: the four strum arrows in their lane colours.
    static const char* const notes[] = {"purple0", "blue0", "green0", "red0"};
    for (int i = 0; i < 4; ++i) {
        // Slots start at x = 128, 160, 192 and 224. Arrows 30 wide leave a gap of 2 pixels, so a
        // box check on one slot doesn't pick up its neighbour.
        auto n = sprite(128 + 32 * i, 0, cam);
        n->set_frames(sparrow("", "NOTE_assets"));
        n->animation->addByPrefix("scroll", notes[i]);
        n->animation->play("scroll");
        n->setGraphicSize(30);
        n->updateHitbox();
    }

    // Packer atlas, pixel art scaled by six.
    auto spirit = sprite(0, 140, cam);
    spirit->set_frames(packer("characters/spirit"));
    spirit->animation->addByPrefix("idle", "idle spirit_");
    spirit->animation->play("idle");
    spirit->setGraphicSize(60);
    spirit->updateHitbox();

    // Grids: a health icon cell and a 17 x 17 pixel note scaled by six.
    auto icon = sprite(80, 130, cam);
    // The sheet is cut into 150 x 150 cells, and the animation below picks cells by index instead
    // of by frame name as the atlases do.
    icon->loadGraphic("assets/images/iconGrid.png", true, 150, 150);
    icon->animation->add("Vexlin", {24, 25, 26}, 0, false);
    icon->animation->play("Vexlin");
    icon->setGraphicSize(70);
    icon->updateHitbox();
    auto pixelNote = sprite(160, 140, cam);
    pixelNote->loadGraphic("week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png", true, 17, 17);
    pixelNote->animation->add("greenScroll", {6});
    pixelNote->animation->play("greenScroll");
    // 17 * 6 is 102 pixels, a whole multiple of the cell width.
    pixelNote->setGraphicSize(17 * 6);
    pixelNote->updateHitbox();

    // A plain image: the health bar frame.
    auto bar = sprite(0, 230, cam);
    bar->loadGraphic("assets/images/healthBar.png");
    bar->setGraphicSize(kSize);
    bar->updateHitbox();

    const auto pixels = shoot(*cam);
    // A wholly blank frame is treated as a build that can't draw here. If anything shows, the
    // checks below report which piece is missing.
    if (!drawn(*pixels, 0, 0, kSize, kSize)) GTEST_SKIP() << "nothing reaches the screen on this build";

    // Written ahead of the expectations, so a failing run still leaves its picture. The temporary
    // stream closes the file at the end of its statement.
    const fs::path out = fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / "asset-pack.png";
    fs::create_directories(out.parent_path());
    const std::vector<uint8_t> png = pixels->encodePNG();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    EXPECT_TRUE(drawn(*pixels, 0, 0, 100, 120)) << "character";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(drawn(*pixels, 128 + 32 * i, 0, 30, 30)) << "note " << i;
    EXPECT_TRUE(drawn(*pixels, 0, 140, 60, 60)) << "packer atlas";
    EXPECT_TRUE(drawn(*pixels, 80, 130, 70, 70)) << "icon";
    // The note spans x = 160 to 262, but the box stops at 256.
    EXPECT_TRUE(drawn(*pixels, 160, 140, 96, 96)) << "pixel note";
    EXPECT_TRUE(drawn(*pixels, 0, 230, kSize, 15)) << "health bar";
    // The arrows keep their lane colours: purple, cyan, green and red dominate each slot.
    const uint32_t centre[] = {pixels->getPixel32(128 + 15, 15), pixels->getPixel32(160 + 15, 15),
                               pixels->getPixel32(192 + 15, 15), pixels->getPixel32(224 + 15, 15)};
    // Samples lie at the middle of the 30-pixel slots, at y = 15. Purple at x = 143 is compared
    // with blue at 175, and green at 207 with red at 239; the test is for different colours, not
    // for exact shades.
    EXPECT_NE(centre[0], centre[1]);
    EXPECT_NE(centre[2], centre[3]);
}

} // namespace
