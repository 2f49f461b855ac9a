/*
 * Builds button skins through the nine-slice, stacked-frame and multiple-image loaders, then reads
 * frame counts, cache keys and pixels back to prove which source ended up in which look. A typical
 * test draws a coloured sheet into the graphics cache, makes a button without the default skin,
 * runs one loader on it and samples the middle of each frame. Later tests carry the same buttons
 * through resizing, cloning, icons, hover states and label placement. The caches are shared by the
 * buttons of a test, so the fixture resets them around each test and destroys the registered
 * buttons before it does so.
 */
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"

#include "engine/addons/ui/ButtonSkin.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Error.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::BitmapData;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::ButtonSkin;
using vudizi::addons::ui::VzUI9SliceSprite;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUISpriteButton;
using vudizi::addons::ui::VzUITypedButton;
using Ints = std::vector<int32_t>;
using Ids = std::vector<std::string>;

// Expected in the looks for which a toggle sheet has no frame of its own; none of the SHADES is
// white, so the two cannot be confused.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
// One colour per frame of the test sheets, top to bottom.
constexpr uint32_t SHADES[] = {0xFF110000u, 0xFF002200u, 0xFF000033u, 0xFF444400u, 0xFF005555u, 0xFF660066u};

// Buttons on a fresh graphics cache and nine-slice caches, with the fixed test font for labels.
class UIButtonSkinTest : public vztest::TextTest {
protected:
    // The nine-slice caches are static and outlive a test, so they are emptied here as well as in
    // TearDown; a skin left by an earlier test would upset the key counts.
    void SetUp() override {
        TextTest::SetUp();
        VzUI9SliceSprite::resetCaches();
    }
    // Runs SetUp in reverse: the buttons go first, while the caches they draw from still exist,
    // and the base fixture closes last. Whatever is in made is destroyed here, so a test must not
    // destroy those sprites itself.
    void TearDown() override {
        for (const Ref<VzSprite>& sprite : made)
            if (sprite) sprite->destroy();
        made.clear();
        VzUI9SliceSprite::resetCaches();
        TextTest::TearDown();
    }

    // Without a text the button gets no label, and with loadDefault false it has no graphic until
    // a loader runs. The loader tests pass false so that what they inspect comes from their own
    // call. The reference kept in made holds the button alive even if the caller drops the result.
    Ref<VzUIButton> button(std::optional<std::string> text = std::nullopt, bool loadDefault = true) {
        auto b = make<VzUIButton>(0, 0, text, nullptr, loadDefault);
        made.push_back(b);
        return b;
    }

    // A column of frames of size by size, frame i filled with SHADES[i], cached under the key.
    static std::string sheet(const std::string& key, int frames, int size = 10) {
        // The bitmap starts transparent and grows downwards: three frames of size 10 make it 10 by
        // 30, with frame 2 filling rows 20 to 29. The frame count must not exceed the six entries
        // of SHADES.
        auto bitmap = make<BitmapData>(size, size * frames, true, 0u);
        for (int i = 0; i < frames; ++i)
            bitmap->fillRect(platform::Rectangle(0, i * size, size, size), SHADES[i]);
        (void)cache().add(bitmap, false, key);
        return key;
    }

    // The colour in the middle of a look's frame of the skin.
    static uint32_t lookColor(VzSprite& b, int look) {
        // Needs a loaded graphic. The look is a position in the stacked skin, not an animation:
        // with frames of 10 by 10, look 3 is sampled at x 5, y 35. The middle is used because it
        // stays clear of the frame's edges.
        const BitmapData& skin = *b.graphic->get_bitmap();
        return skin.getPixel32(b.frameWidth / 2, look * b.frameHeight + b.frameHeight / 2);
    }
    static std::vector<uint32_t> looks(VzSprite& b, int count) {
        std::vector<uint32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(lookColor(b, i));
        return out;
    }

    // Matches the part anywhere in a key and scans the whole cache, so an empty result proves that
    // no such graphic is left.
    static std::vector<std::string> keysWith(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& [key, graphic] : cache()._cache)
            if (key.find(part) != std::string::npos) out.push_back(key);
        return out;
    }

    // Held as plain sprites so that text buttons, typed buttons, sprite buttons and clones can
    // share one clean-up list.
    std::vector<Ref<VzSprite>> made;
};

// A default skin holds three stacked looks, for up, over and down. Six status names are registered
// even though the button is no toggle, so turning has_toggle on later finds its names ready.
TEST_F(UIButtonSkinTest, ATextButtonHasTheDefaultSkinAndACentredDarkGreyLabel) {
    auto b = button("OK");
    EXPECT_EQ(b->width, 80);
    EXPECT_EQ(b->height, 20);
    EXPECT_EQ(b->numFrames, 3);
    ASSERT_TRUE(b->label);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0x333333);
    EXPECT_EQ(b->label->get_size(), 8);
    EXPECT_EQ(b->label->get_alignment(), vudizi::text::VzTextAlign::CENTER);
    EXPECT_EQ(b->labelAlphas, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(b->statusAnimations,
              (std::vector<std::string>{"normal", "highlight", "pressed", "normal_toggled",
                                        "highlight_toggled", "pressed_toggled"}));
    EXPECT_FALSE(b->has_toggle);

    auto bare = button("OK", false);
    EXPECT_FALSE(bare->graphic) << "a text button never shows the engine's button image";

    auto toggle = button("OK", false);
    // With no asset list the loader takes its default image; the last argument asks for a toggle,
    // which doubles the three looks to six.
    toggle->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    EXPECT_EQ(toggle->numFrames, 6);
    EXPECT_TRUE(toggle->has_toggle);
}

// Shows how a given index list is made to fit. Entries outside 0 to 5 are clamped, even for a
// three-look button, so 7 becomes 5 and -2 becomes 0. Missing entries are filled with their
// position less one, never below 0: {2} on a toggle grows to {2, 0, 1, 2, 3, 4}. No list at all
// gives the plain count from 0, unlike an empty list, which gives {0, 0, 1}.
TEST_F(UIButtonSkinTest, FrameIndicesAreExtendedAndClamped) {
    struct Case {
        std::optional<Ints> given;
        bool toggle;
        Ints expected;
    };
    const Case cases[] = {
        {Ints{0}, false, {0, 0, 1}},
        {Ints{}, false, {0, 0, 1}},
        {Ints{7, -2, 1}, false, {5, 0, 1}},
        {std::nullopt, false, {0, 1, 2}},
        {std::nullopt, true, {0, 1, 2, 3, 4, 5}},
        {Ints{2}, true, {2, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto b = button(std::nullopt, false);
        b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, c.toggle, 0, 0, c.given);
        ASSERT_TRUE(b->_frame_indeces);
        // The given list is printed on failure, since the expected lists alone do not tell the
        // first two cases apart.
        EXPECT_EQ(*b->_frame_indeces, c.expected) << ButtonSkin::text(c.given);
    }
}

// The key decides whether two buttons share a skin, so its exact spelling matters. It holds the
// asset names, slice rectangle, source frame size, final size and frame indices. A width and
// height of 0 appear as the resolved 80x20, not as zeros, so a button asking for the default size
// finds the same entry as one that spells it out.
TEST_F(UIButtonSkinTest, SkinKeysNameTheSourcesAndSizeAsWritten) {
    struct Case {
        const char* what;
        std::optional<Ids> assets;
        bool toggle;
        int32_t width;
        int32_t height;
        int32_t source;
        std::string key;
    };
    // Must be cached before the loop, because the last row loads it by name. At 18 by 18 it is
    // exactly as large as the source size given there, which makes it a single frame.
    sheet("plain", 1, 18);
    const Case cases[] = {
        {"default", std::nullopt, false, 0, 0, 0,
         "[vudizi/vudizi-ui/img/"
         "button.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20_fi=[0,1,2]_all_multiframe"},
        {"default toggle", std::nullopt, true, 60, 30, 0,
         "[vudizi/vudizi-ui/img/"
         "button_toggle.png]_slice9=[[6,6,11,11]]_src=18x18_final=60x30_fi=[0,1,2,3,4,5]"
         "_all_multiframe"},
        {"blank", Ids{"", "", ""}, false, 120, 16, 0, "[,,]_slice9=null_src=0x0_final=120x16_fi=[0,1,2]"},
        {"one frame of its own size", Ids{"plain"}, false, 0, 0, 18,
         "[plain]_slice9=null_src=18x18_final=80x20_fi=[0,1,2]_all"},
    };
    for (const Case& c : cases) {
        auto b = button(std::nullopt, false);
        // The row's source value serves as both source width and height. Zero is enough for the
        // default images, whose keys still report 18x18.
        b->loadGraphicSlice9(c.assets, c.width, c.height, std::nullopt, 0, -1, c.toggle, c.source, c.source);
        EXPECT_TRUE(cache().checkCache(c.key)) << c.what;
        ASSERT_TRUE(b->graphic) << c.what;
        EXPECT_EQ(b->graphic->key, c.key) << c.what;
    }

    auto b = button(std::nullopt, false);
    sheet("frames", 3, 18);
    // Frame 1 of an 18-pixel column starts at y 18, which is the y in the key checked below; the
    // point (9, 9) is the middle of the grabbed copy.
    const Ref<BitmapData> over =
        b->grabButtonFrame(cache().get("frames")->get_bitmap(), 1, false, 0, 0, "base");
    EXPECT_EQ(over->getPixel32(9, 9), SHADES[1]);
    EXPECT_TRUE(cache().checkCache("base{x:0y:18w:18h:18}"))
        << "whole numbers are written without a fraction";
    // Grabbed frames are working copies for a skin under construction. They stay in the cache
    // until cleanup, so a direct call to grabButtonFrame has to be followed by one.
    b->cleanup();
    EXPECT_TRUE(keysWith("{x:").empty()) << "the cleanup drops the frames grabbed for a build";
}

// The nine-slice loader always delivers six looks from a toggle sheet, whatever the sheet holds.
// With four frames the last two looks reuse frames 3 and 2, in that order; with three frames the
// toggled half turns white; with six each look has its own.
TEST_F(UIButtonSkinTest, ToggleSheetsShowTheirFramesOrWhiteWhereTheyHaveNone) {
    struct Case {
        int frames;
        std::vector<uint32_t> looks;
    };
    const Case cases[] = {
        {4, {SHADES[0], SHADES[1], SHADES[2], SHADES[3], SHADES[3], SHADES[2]}},
        {3, {SHADES[0], SHADES[1], SHADES[2], WHITE, WHITE, WHITE}},
        {6, {SHADES[0], SHADES[1], SHADES[2], SHADES[3], SHADES[4], SHADES[5]}},
    };
    for (const Case& c : cases) {
        const std::string id = "sheet" + std::to_string(c.frames);
        sheet(id, c.frames);
        auto b = button(std::nullopt, false);
        // A single asset needs its source frame size. Here 10 by 10 lets the loader see how many
        // frames are stacked, for instance four in a sheet 40 high.
        b->loadGraphicSlice9(Ids{id}, 10, 10, std::nullopt, 0, -1, true, 10, 10);
        ASSERT_EQ(b->numFrames, 6) << c.frames;
        EXPECT_EQ(looks(*b, 6), c.looks) << c.frames << " frames, nine-slice loader";

        auto stacked = button(std::nullopt, false);
        stacked->loadGraphicsUpOverDown(cache().get(id)->get_bitmap(), true);
        // For the shorter sheets only the count is checked: a sheet 30 high cut in six gives
        // frames 5 high, so two neighbouring looks share one colour.
        ASSERT_EQ(stacked->numFrames, 6) << c.frames;
        // The stacked loader reads a toggle sheet as six frames of a sixth of its height each.
        if (c.frames == 6) {
            EXPECT_EQ(looks(*stacked, 6), c.looks) << "stacked loader";
        }
    }
}

// Three empty asset names ask for an invisible button. It still gets a real bitmap of three
// stacked frames, 3 * 12 = 36 high, so sizes and animations work as for a visible one.
TEST_F(UIButtonSkinTest, BlankSkinsAreTransparentAndStayBlankWhenResized) {
    auto b = button(std::nullopt, false);
    b->loadGraphicSlice9(Ids{"", "", ""}, 40, 12);
    EXPECT_TRUE(b->_no_graphic);
    EXPECT_EQ(b->graphic->get_bitmap()->width(), 40);
    EXPECT_EQ(b->graphic->get_bitmap()->height(), 36);
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(lookColor(*b, 1), 0u);

    // With the recorded assets gone, only the blank flag tells the resize what to build. Without
    // regard to it the button would turn up with the default skin.
    b->_slice9_assets = std::nullopt;
    b->resize(30, 8);
    EXPECT_EQ(b->width, 30);
    EXPECT_EQ(b->height, 8);
    EXPECT_EQ(b->graphic->get_bitmap()->height(), 24);
    EXPECT_EQ(lookColor(*b, 2), 0u) << "a blank button's resize makes a blank skin of the new size";

    // The toggled column of a blank skin has no up frame: three transparent frames stand in.
    auto toggle = button(std::nullopt, false);
    toggle->loadGraphicSlice9(Ids{"", "", ""}, 30, 10, std::nullopt, 0, -1, true);
    EXPECT_EQ(toggle->numFrames, 6);
    EXPECT_EQ(looks(*toggle, 6), std::vector<uint32_t>(6, 0u));
}

// A lone 10 by 30 image could be one tall frame or three stacked ones, so the loader throws
// instead of choosing.
TEST_F(UIButtonSkinTest, OneAssetWithoutItsFrameSizeIsRefused) {
    sheet("lonely", 3);
    auto b = button(std::nullopt, false);
    // A try block is used because the message itself is compared; FAIL leaves the test at once if
    // the loader returns normally.
    try {
        b->loadGraphicSlice9(Ids{"lonely"}, 30, 10, std::nullopt, 0, -1, true);
        FAIL() << "no error";
    } catch (const vudizi::Error& e) {
        EXPECT_STREQ(e.what(),
                     "Ambiguous situation! If you only provide one asset, you MUST provide src_w and "
                     "src_h. Otherwise I can't tell if it's a stacked set of frames or a single frame.");
    }
    // The error comes after the toggle flag and asset list are stored but before a graphic is set,
    // so a caller that catches it holds a button with new settings and no skin.
    EXPECT_FALSE(b->graphic);
    EXPECT_TRUE(b->has_toggle) << "what the load recorded before it failed stays";
    EXPECT_EQ(b->_slice9_assets, (std::optional<Ids>(Ids{"lonely"})));
}

// An unknown image name is no error: the three looks are simply transparent. A size too large for
// a bitmap does throw.
TEST_F(UIButtonSkinTest, AMissingImageGivesATransparentSkinAndAnOversizedOneIsRefused) {
    auto missing = button(std::nullopt, false);
    missing->loadGraphicSlice9(Ids{"no/such/image"}, 30, 10, std::nullopt, 0, -1, false, 10, 10);
    ASSERT_TRUE(missing->graphic);
    EXPECT_EQ(missing->numFrames, 3);
    EXPECT_EQ(looks(*missing, 3), std::vector<uint32_t>(3, 0u));

    auto huge = button(std::nullopt, false);
    // Three frames of 1,000,000,000 make 3,000,000,000, above the 32-bit signed limit of
    // 2,147,483,647; wrapped, the height would be -1,294,967,296. The size check must therefore
    // work on the unwrapped product.
    EXPECT_THROW(huge->loadGraphicSlice9(Ids{"", "", ""}, 10, 1000000000), vudizi::Error)
        << "three frames of that height do not wrap round to a small bitmap";
}

// Neither loader is told to make a toggle here; the fourth asset, which is the toggled up look, is
// what switches it on.
TEST_F(UIButtonSkinTest, FourAssetsOrMoreSwitchTheToggleOn) {
    for (const char* id : {"a", "b", "c", "d"}) sheet(id, 1);
    // Each one-frame sheet starts in the first shade, so b, c and d are repainted in place inside
    // the cache. The loaders look the bitmaps up by name and so see the new colours.
    cache().get("b")->get_bitmap()->fillRect(platform::Rectangle(0, 0, 10, 10), SHADES[1]);
    cache().get("c")->get_bitmap()->fillRect(platform::Rectangle(0, 0, 10, 10), SHADES[2]);
    cache().get("d")->get_bitmap()->fillRect(platform::Rectangle(0, 0, 10, 10), SHADES[3]);

    auto sliced = button(std::nullopt, false);
    // A named variable is needed because the loader writes to the list it is given: it is filled
    // up to six entries with empty names.
    std::optional<Ids> list = Ids{"a", "b", "c", "d"};
    sliced->loadGraphicSlice9(list, 10, 10);
    EXPECT_TRUE(sliced->has_toggle);
    EXPECT_EQ(sliced->_frame_indeces, (std::optional<Ints>(Ints{0, 1, 2, 3, 4, 5})));
    EXPECT_EQ(lookColor(*sliced, 3), SHADES[3]);
    EXPECT_EQ(list, (std::optional<Ids>(Ids{"a", "b", "c", "d", "", ""}))) << "the caller's list is padded";

    auto multiple = button(std::nullopt, false);
    std::vector<std::optional<std::string>> ids = {"a", "b", "c", "d"};
    // This loader pads differently, by repeating the last image: four names become a, b, c, d, d,
    // d. The padded list also forms the cache key, so the repeats show up in it.
    multiple->loadGraphicsMultiple(ids);
    EXPECT_TRUE(multiple->has_toggle);
    ASSERT_EQ(multiple->numFrames, 6);
    EXPECT_EQ(looks(*multiple, 6),
              (std::vector<uint32_t>{SHADES[0], SHADES[1], SHADES[2], SHADES[3], SHADES[3], SHADES[3]}));
    EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{"a", "b", "c", "d", "d", "d"}));
    EXPECT_TRUE(cache().checkCache("a,b,c,d,d,d"));

    auto tooMany = button(std::nullopt, false);
    // Seven images are more than the six looks, and the call then leaves the button without a
    // graphic instead of throwing.
    tooMany->loadGraphicsMultiple({"a", "b", "c", "d", "a", "b", "c"});
    EXPECT_FALSE(tooMany->graphic);
}

// Width and height are judged separately, and a value of zero or less is replaced by its default
// of 80 or 20. So (-5, 30) gives 80 by 30, and the 30 is kept.
TEST_F(UIButtonSkinTest, AResizeToNothingIsTheDefaultSizeAndKeepsTheResizePoint) {
    struct Case {
        double w, h;
        double expectW, expectH;
    };
    const Case cases[] = {{0, 0, 80, 20}, {-5, 30, 80, 30}, {50, 0, 50, 20}};
    for (const Case& c : cases) {
        auto b = button("go");
        // Enlarging before placing fixes the corner to be kept: 100 + 120 = 220 and 50 + 40 = 90.
        // With the resize point at (1, 1), shrinking to 80 by 20 must then move the button to
        // (140, 70).
        b->resize(120, 40);
        b->set_x(100);
        b->set_y(50);
        b->resize_point = vudizi::math::VzPoint::get(1, 1);
        b->resize(c.w, c.h);
        EXPECT_EQ(b->width, c.expectW);
        EXPECT_EQ(b->height, c.expectH);
        EXPECT_EQ(b->x + b->width, 220) << "the bottom-right corner stays";
        EXPECT_EQ(b->y + b->height, 90);
    }
}

// A resize rebuilds the skin, so it has to carry the toggle setting over; otherwise the new skin
// would have three looks and the toggled states no frames.
TEST_F(UIButtonSkinTest, AResizedToggleButtonOnTheDefaultSkinStaysAToggle) {
    auto b = button("go", false);
    b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    b->resize(100, 30);
    EXPECT_TRUE(b->has_toggle);
    EXPECT_EQ(b->numFrames, 6);
    // Plays a click without a pointer. It flips toggled only on a button that is still a toggle.
    b->forceStateHandler("click_button");
    EXPECT_TRUE(b->toggled);
}

TEST_F(UIButtonSkinTest, ButtonsOfOneSkinAndSizeShareOneBitmap) {
    // Each button first gets the default 80 by 20 skin and then swaps it for 90 by 24. The
    // returned references are dropped, but made keeps all fifty buttons alive; if they died, their
    // skin would leave the cache with the last of them.
    for (int i = 0; i < 50; ++i) button("b" + std::to_string(i))->resize(90, 24);
    EXPECT_EQ(keysWith("_final=").size(), 1u) << "the skin of construction went with its last user";
    EXPECT_EQ(keysWith("_final=90x24").size(), 1u);
    EXPECT_TRUE(keysWith("{x:").empty()) << "grabbed frames live only while a skin is built";
    const auto first = vudizi::refCast<VzUIButton>(made.front());
    const auto last = vudizi::refCast<VzUIButton>(made.back());
    EXPECT_EQ(first->graphic, last->graphic);
}

// Stacked frames leave no nine-slice record to rebuild from, so a resize cannot scale them and
// takes the default button image at the new size.
TEST_F(UIButtonSkinTest, SkinsFromStackedFramesFallBackToTheDefaultWhenResized) {
    sheet("stack", 3);
    auto b = button(std::nullopt, false);
    b->loadGraphicsUpOverDown("stack");
    EXPECT_EQ(b->width, 10);
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(lookColor(*b, 1), SHADES[1]);
    b->resize(70, 22);
    ASSERT_TRUE(b->graphic);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the key varies with the size.
    EXPECT_EQ(b->graphic->key->rfind("[vudizi/vudizi-ui/img/button.png]", 0), 0u);
    EXPECT_EQ(b->width, 70);
}

// A style or colour is looked up for the exact look, and the toggled looks do not borrow from the
// plain ones.
TEST_F(UIButtonSkinTest, LabelStylesColourTheLabelPerLookWithoutToggledFallback) {
    auto b = button("go");
    b->has_toggle = true;
    b->label->set_color(0x123456);
    b->up_style = make<vudizi::addons::ui::ButtonLabelStyle>(nullptr, std::nullopt, 0xFF0000);
    // The first click enters the toggled up look, which has no style, so the label keeps 0x123456.
    // The second click returns to the plain up look and its red style.
    b->forceStateHandler("click_button");
    EXPECT_TRUE(b->toggled);
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0x123456) << "no toggled style leaves the label alone";
    b->forceStateHandler("click_button");
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0xFF0000);

    // A style that exists but names no colour is not the same as no style: the first sets the
    // label to 0, the second leaves it untouched.
    b->over_style = make<vudizi::addons::ui::ButtonLabelStyle>();
    b->forceStateHandler("over_button");
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0) << "a style without a colour turns the label black";

    b->down_color = 0x00FF00;
    b->down_visible = false;
    b->forceStateHandler("down_button");
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0x00FF00);
    EXPECT_FALSE(b->label->visible);
    b->forceStateHandler("out_button");
    EXPECT_TRUE(b->label->visible);
    EXPECT_EQ(int32_t(b->label->color) & 0xFFFFFF, 0xFF0000);

    // Without a label there is nothing to format or to swap, so both setters return null and the
    // offered toggle label is not kept.
    auto bare = button(std::nullopt);
    EXPECT_EQ(bare->setLabelFormat(), nullptr);
    EXPECT_EQ(bare->set_toggle_label(make<VzSprite>()), nullptr);
    EXPECT_FALSE(bare->toggle_label);
}

// The source is moved, toggled and styled first, so that each value checked on the copy differs
// from what a new button would have.
TEST_F(UIButtonSkinTest, ACloneHasTheSkinTextAndStyleButNotThePositionOrToggle) {
    auto b = button("copy me");
    b->resize(100, 30);
    b->set_x(30);
    b->set_y(40);
    b->has_toggle = true;
    b->set_toggled(true);
    b->over_color = 0xABCDEF;
    b->up_style = make<vudizi::addons::ui::ButtonLabelStyle>(nullptr, std::nullopt, 0x010203);
    const auto copy = vudizi::refCast<VzUIButton>(b->clone());
    ASSERT_TRUE(copy);
    // A clone does not pass through button(), so it has to be registered by hand to be destroyed
    // with the others.
    made.push_back(copy);
    EXPECT_EQ(copy->x, 0);
    EXPECT_EQ(copy->width, 100);
    EXPECT_EQ(copy->height, 30);
    EXPECT_EQ(copy->graphic, b->graphic) << "rebuilt from the same nine-slice record, found in the cache";
    EXPECT_EQ(copy->label->text, "copy me");
    EXPECT_FALSE(copy->toggled);
    EXPECT_EQ(copy->over_color, b->over_color);
    EXPECT_EQ(copy->up_style, b->up_style);
}

// Icons are drawn into the skin's pixels and are not separate sprites on screen, so the test finds
// them by counting coloured pixels.
TEST_F(UIButtonSkinTest, AnIconFollowsTheLabelOffsetsAndAChangedIconReplacesTheOldOne) {
    auto b = button("go");
    auto red = make<VzSprite>();
    red->makeGraphic(4, 4, vudizi::util::argb(0xFFFF0000u));
    auto blue = make<VzSprite>();
    blue->makeGraphic(4, 4, vudizi::util::argb(0xFF0000FFu));
    // Fetches the skin anew at each call, so the count also holds if an icon change gives the
    // button another graphic.
    auto count = [&](uint32_t argb) {
        const BitmapData& skin = *b->graphic->get_bitmap();
        int n = 0;
        for (int y = 0; y < skin.height(); ++y)
            for (int x = 0; x < skin.width(); ++x) n += skin.getPixel32(x, y) == argb;
        return n;
    };
    // A 4 by 4 icon in an 80 by 20 frame is centred at (80 - 4) / 2 = 38 and (20 - 4) / 2 = 8. The
    // down frame begins at row 40 and shifts its content by one, hence row 49. Three looks of 16
    // pixels give 48.
    b->addIcon(red);
    EXPECT_EQ(b->graphic->get_bitmap()->getPixel32(38, 8), 0xFFFF0000u) << "centred in the up frame";
    EXPECT_EQ(b->graphic->get_bitmap()->getPixel32(38, 2 * 20 + 8 + 1), 0xFFFF0000u)
        << "one lower in the down frame, as the label";
    EXPECT_EQ(count(0xFFFF0000u), 3 * 16);
    b->changeIcon(blue);
    // Setting the same icon twice must neither lose it nor draw it a second time elsewhere; the
    // count stays at 48.
    b->changeIcon(blue);
    EXPECT_EQ(count(0xFFFF0000u), 0);
    EXPECT_EQ(count(0xFF0000FFu), 3 * 16);
    b->removeIcon();
    EXPECT_EQ(count(0xFF0000FFu), 0);
    // The icons survive being replaced or removed and are not in made, so the test destroys them
    // itself.
    red->destroy();
    blue->destroy();
}

// Hover is a record of its own beside the status, with a one-time "just" phase that updates turn
// into a settled one. The test ends a hover in two ways: by hiding the button and by setting its
// status directly.
TEST_F(UIButtonSkinTest, TheHoverRecordEndsWhenTheButtonHidesOrFallsBackToNormal) {
    auto b = button("go");
    // With the button's own update skipped, the forced handler calls decide the state and no
    // pointer position interferes.
    b->skipButtonUpdate = true;
    b->forceStateHandler("over_button");
    EXPECT_TRUE(b->get_justMousedOver());
    b->set_visible(false);
    EXPECT_TRUE(b->get_justMousedOut());
    b->update(0.01);
    b->update(0.01);
    EXPECT_TRUE(b->get_mouseIsOut());
    EXPECT_FALSE(b->get_justMousedOut()) << "settled on a later update";

    b->set_visible(true);
    b->forceStateHandler("over_button");
    b->update(0.01);
    EXPECT_TRUE(b->get_mouseIsOver());
    // This bypasses the out handler, so the hover record is stale until the next update compares
    // it with the status.
    b->set_status(VzUIButton::NORMAL);
    b->update(0.01);
    EXPECT_TRUE(b->get_mouseIsOut()) << "a status back at normal by another road ends the hover";
}

// The expected values match adding a half and then cutting the fraction towards zero: 10.5 gives
// 11 and 2.2 gives 2, while -3.6 becomes -3.1 and then -3, and -3.4 becomes -2.9 and then -2.
// Below zero this differs from rounding to the nearest whole number.
TEST_F(UIButtonSkinTest, LabelsArePlacedOnWholePixelsRoundingHalvesUp) {
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {{10.5, 11}, {-3.6, -3}, {-3.4, -2}, {2.2, 2}};
    for (const Case& c : cases) {
        auto b = make<VzUITypedButton<VzSprite>>(0, 0);
        made.push_back(b);
        b->set_label(make<VzSprite>());
        // Both kinds of offset are cleared, so the label's position comes from the button's x
        // alone.
        b->setAllLabelOffsets(0, 0);
        b->setCenterLabelOffset(0, 0);
        b->skipButtonUpdate = true;
        b->x = c.x;
        b->update(0.01);
        EXPECT_EQ(b->label->x, c.expected) << c.x;
    }
}

// Two centrings are checked. Inside the group the smaller sprite is inset by (30 - 10) / 2 = 10
// and (12 - 4) / 2 = 4; the group as a whole sits in the button at (80 - 30) / 2 = 25 and (20 -
// 12) / 2 = 4.
TEST_F(UIButtonSkinTest, SpriteButtonGroupLabelsAreCentredOnEachOtherAndInTheButton) {
    auto small = make<VzSprite>();
    small->makeGraphic(10, 4);
    auto large = make<VzSprite>();
    large->makeGraphic(30, 12);
    auto group = make<vudizi::group::VzSpriteGroup>();
    group->add(small);
    group->add(large);
    auto b = make<VzUISpriteButton>(0, 0, group);
    made.push_back(b);
    b->resize(80, 20);
    EXPECT_EQ(small->x - large->x, 10);
    EXPECT_EQ(small->y - large->y, 4);
    EXPECT_EQ(b->up_color, vudizi::util::argb(0xFFFFFFFFu));
    const auto center = b->getCenterLabelOffset();
    EXPECT_EQ(center->x, 25);
    EXPECT_EQ(center->y, 4);
    // The offset comes as a pooled point, which the caller hands back after reading it.
    center->put();
}

// A label group's member may be a sprite group itself: it is centred by its members' span, as
// a sprite is by its own size.
TEST_F(UIButtonSkinTest, SpriteButtonLabelsCentreANestedGroupByItsSpan) {
    auto small = make<VzSprite>();
    small->makeGraphic(10, 4);
    // The inner group spans just its one member, 10 by 4, so the expected insets equal those for a
    // bare sprite. The checks read the member's own position, which shows that moving the nested
    // group carries it along.
    auto inner = make<vudizi::group::VzSpriteGroup>();
    inner->add(small);
    auto large = make<VzSprite>();
    large->makeGraphic(30, 12);
    auto group = make<vudizi::group::VzSpriteGroup>();
    group->add(inner);
    group->add(large);
    auto b = make<VzUISpriteButton>(0, 0, group);
    made.push_back(b);
    b->resize(80, 20);
    EXPECT_EQ(small->x - large->x, 10);
    EXPECT_EQ(small->y - large->y, 4);
}

} // namespace
