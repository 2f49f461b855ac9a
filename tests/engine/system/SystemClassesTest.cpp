/*
 * Checks small engine services one at a time: the version text, the embedded images and frame
 * list, asset lookup by id or by graphic, the debug button's mouse handling and two plain replay
 * records. Some cases touch process-wide state, such as the version's sha and whatever
 * VzG::staticInit sets up, and reset it before they end. Pictures are reached by two routes that
 * answer an unknown name differently: EmbeddedResources gives an empty bitmap, while VzAssets
 * gives null.
 */
#include "engine/core/VzG.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/system/EmbeddedResources.h"
#include "engine/system/VzAssets.h"
#include "engine/system/VzVersion.h"
#include "engine/system/debug/VzSystemButton.h"
#include "engine/system/replay/CodeValuePair.h"
#include "engine/system/replay/MouseRecord.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sound.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using vudizi::make;
using vudizi::Ref;
using vudizi::system::EmbeddedResources;
using vudizi::system::VzAssets;
using vudizi::system::VzVersion;

namespace {

TEST(VzVersionTest, TextFormWithAndWithoutRevision) {
    auto version = make<VzVersion>(4, 9, 0);
    EXPECT_EQ(version->toString(), VzVersion::ENGINE_NAME + " 4.9.0");
    // The revision is static, so it changes the text of the version object that already exists.
    // Only the first seven of its sixteen characters are expected after the @.
    VzVersion::sha = "0123456789abcdef";
    EXPECT_EQ(version->toString(), VzVersion::ENGINE_NAME + " 4.9.0@0123456");
    // An empty revision drops the @ part again; left set, it would show up in the version text of
    // later tests in the same process.
    VzVersion::sha.clear();
}

TEST(EmbeddedResourcesTest, ImagesOfTheStatedSizes) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    for (const Case c : {Case{"__ASSET__:bitmap_vudizi_system_GraphicLogo", 100, 100},
                         Case{"__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoLight", 64, 64},
                         Case{"__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoCorners", 64, 64},
                         Case{"__ASSET__:bitmap_vudizi_input_mouse__VzMouse_GraphicCursor", 24, 32},
                         Case{"__ASSET__:bitmap_vudizi_system_GraphicVirtualInput", 399, 183}}) {
        const auto bytes = EmbeddedResources::getBytes(c.name);
        // Stops the test here on a missing image, because the next line dereferences the bytes.
        ASSERT_TRUE(bytes) << c.name;
        const auto image = platform::BitmapData::fromPNG(*bytes);
        EXPECT_EQ(image->width(), c.width) << c.name;
        EXPECT_EQ(image->height(), c.height) << c.name;
        EXPECT_TRUE(image->transparent());
    }
    EXPECT_FALSE(EmbeddedResources::getBytes("__ASSET__:bitmap_nothing"));
    // The bitmap route returns an object even for an unknown name, so the width can be read
    // without a null check.
    EXPECT_EQ(EmbeddedResources::getBitmapData("__ASSET__:bitmap_nothing")->width(), 0);

    // The logo's colours sit where its shapes are.
    const auto logo = EmbeddedResources::getBitmapData("__ASSET__:bitmap_vudizi_system_GraphicLogo");
    // Values are alpha first, so the leading FF also proves that these three points are fully
    // opaque.
    EXPECT_EQ(logo->getPixel32(50, 50), 0xFF00B922u);
    EXPECT_EQ(logo->getPixel32(3, 3), 0xFFFFC132u);
    EXPECT_EQ(logo->getPixel32(96, 96), 0xFF04CDFBu);
}

TEST(EmbeddedResourcesTest, VirtualInputFrameList) {
    const auto bytes = EmbeddedResources::getBytes("__ASSET__:file_vudizi_system_VirtualInputData");
    ASSERT_TRUE(bytes);
    std::istringstream text(std::string(bytes->begin(), bytes->end()));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(text, line)) lines.push_back(line);
    // getline yields no extra empty line after a final newline, so eleven means eleven entries.
    // The newline itself is lost here and is checked on the raw bytes below.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front(), "base = 266 46 84 84");
    EXPECT_EQ(lines[1], "thumb = 266 131 52 52");
    EXPECT_EQ(lines.back(), "y = 133 138 132 45");
    EXPECT_EQ(bytes->back(), '\n');
}

TEST(EmbeddedResourcesTest, EngineLibraryAssets) {
    const auto image = VzAssets::getBitmapData("vudizi/images/logo/default.png");
    ASSERT_TRUE(image);
    EXPECT_GT(image->width(), 0);
    EXPECT_EQ(VzAssets::getBitmapData("images/missing.png"), nullptr) << "a missing id is null, quietly";
    const auto beep = VzAssets::librarySound("vudizi/sounds/beep.ogg");
    ASSERT_TRUE(beep);
    EXPECT_GT(beep->get_length(), 30);
    const auto jingle = VzAssets::getSound("vudizi/sounds/vudizi");
    ASSERT_TRUE(jingle);
    EXPECT_GT(jingle->get_length(), 636) << "the jingle outlasts the last part of the splash logo";
    EXPECT_EQ(VzAssets::FONT_DEFAULT, "Nokia Cellphone FC Small");
    EXPECT_EQ(VzAssets::FONT_DEBUGGER, "Monsterrat");
}

// A click needs a press and a release that both reach the enabled button. The steps build on each
// other: the toggled state and alpha left by the one real click are what the disabled part must
// preserve.
TEST(VzSystemButtonTest, ClicksCountOnlyWhenPressedOnTheButton) {
    int clicks = 0;
    auto button = make<vudizi::system::debug::VzSystemButton>(
        make<platform::BitmapData>(8, 8), [&] { ++clicks; }, true);
    // Dispatches straight to the button without a stage or pointer position, using a new event
    // each time.
    auto send = [&](std::string_view type) {
        platform::MouseEvent event(type);
        button->dispatchEvent(event);
    };
    send(platform::MouseEvent::MOUSE_OVER);
    EXPECT_NEAR(button->get_alpha(), 0.8, 1e-12);
    send(platform::MouseEvent::MOUSE_UP);
    EXPECT_EQ(clicks, 0) << "pressed outside, dragged in and released";
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::MOUSE_UP);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->toggled);
    EXPECT_NEAR(button->get_alpha(), 0.3, 1e-12) << "toggle mode shows the state by alpha";

    // While disabled, a full press and release must not count, and the mouse leaving must not
    // bring back another alpha: it stays at the toggled 0.3.
    button->enabled = false;
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::MOUSE_UP);
    send(platform::MouseEvent::MOUSE_OUT);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->toggled);
    EXPECT_NEAR(button->get_alpha(), 0.3, 1e-12);
    button->destroy();
    // Enabled again so that the unchanged count can only come from the removed listeners, not from
    // the disabled flag.
    button->enabled = true;
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::MOUSE_UP);
    EXPECT_EQ(clicks, 1) << "a destroyed button listens to nothing";
}

TEST(ReplayRecordsTest, PlainValues) {
    const vudizi::system::replay::CodeValuePair pair(65, 2);
    EXPECT_EQ(pair.code, 65);
    EXPECT_EQ(pair.value, 2);
    const vudizi::system::replay::MouseRecord mouse(1, 2, 3, -1);
    EXPECT_EQ(mouse.wheel, -1);
}

} // namespace

namespace {

// Ignores the requested size, so a width of 3 in the test below proves that this function made the
// bitmap.
Ref<platform::BitmapData> makeTiny(int32_t, int32_t) { return make<platform::BitmapData>(3, 2); }
const vudizi::graphics::VzBitmapClass TINY{"tests.TinyBitmap", &makeTiny};

TEST(VzAssetsTest, ResolvesGraphicsAndKeys) {
    using vudizi::graphics::VzGraphicAsset;
    // A graphic that already holds pixels resolves to that same bitmap, not to a copy.
    auto pixels = make<platform::BitmapData>(4, 4);
    EXPECT_EQ(VzAssets::resolveBitmapData(VzGraphicAsset(pixels)), pixels);
    EXPECT_EQ(VzAssets::resolveBitmapData(VzGraphicAsset(TINY))->width(), 3);
    EXPECT_EQ(VzAssets::resolveBitmapData(VzGraphicAsset("images/none.png")), nullptr);
    EXPECT_EQ(VzAssets::resolveBitmapData(VzGraphicAsset()), nullptr);

    EXPECT_EQ(VzAssets::resolveKey(VzGraphicAsset(pixels)), std::nullopt) << "the cache makes its own key";
    // An explicit key wins over the graphic. Without one, a bitmap class gives its name and a path
    // gives itself, while bare pixels and an empty graphic give no key.
    EXPECT_EQ(VzAssets::resolveKey(VzGraphicAsset(pixels), "mine"), "mine");
    EXPECT_EQ(VzAssets::resolveKey(VzGraphicAsset(TINY)), "tests.TinyBitmap");
    EXPECT_EQ(VzAssets::resolveKey(VzGraphicAsset("images/a.png")), "images/a.png");
    EXPECT_EQ(VzAssets::resolveKey(VzGraphicAsset()), std::nullopt);
}

TEST(VzAssetsTest, VirtualInputFramesFromTheEmbeddedSheet) {
    vudizi::VzG::staticInit();
    const auto frames = VzAssets::getVirtualInputFrames();
    ASSERT_TRUE(frames);
    // One frame for each of the eleven lines in the embedded list. The line "base = 266 46 84 84"
    // is x, y, width and height, hence x 266 and height 84 below.
    EXPECT_EQ(frames->get_numFrames(), 11);
    const auto base = frames->getByName("base");
    ASSERT_TRUE(base);
    EXPECT_DOUBLE_EQ(base->get_frame()->x, 266);
    EXPECT_DOUBLE_EQ(base->get_frame()->height, 84);
    ASSERT_TRUE(frames->getByName("y"));
    vudizi::VzG::staticInit();
}

} // namespace
