/*
 * Checks how a layout element that names an image is turned into a bitmap key, scaled when one of
 * its scale children applies. Small images are written to an asset folder, XML snippets go through
 * loadScaledSrc, and the returned key is compared with the scaled list of the ui, the graphics
 * cache and the traces. The key is also the input of the nine-slice step, which compares the image
 * used with the one the element names.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/interfaces/IFireTongue.h"

#include "engine/core/VzG.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/addons/ui/LayoutFixture.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using platform::BitmapData;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::VzUI;

// A 1280 by 720 game with an asset folder of its own holding "box" (10 by 20) and "box_hd"
// (20 by 40), an empty graphics cache, and traces kept.
class ScaledSourcesTest : public LayoutAssetsTestOn<GraphicsTest> {
protected:
    // The images are written before loadAssets, and the ui is made last, when the assets it looks
    // up are in place. The third image, "sheet", is 8 by 4.
    void SetUp() override {
        LayoutAssetsTestOn::SetUp();
        writePng("assets/gfx/box.png", make<BitmapData>(10, 20, true, 0xFFFF0000u));
        writePng("assets/gfx/box_hd.png", make<BitmapData>(20, 40, true, 0xFF0000FFu));
        writePng("assets/gfx/sheet.png", make<BitmapData>(8, 4, true, 0xFF00FF00u));
        loadAssets();
        ui = make<VzUI>();
    }
    // The ui goes first, while the assets and graphics set up by the base are still there.
    void TearDown() override {
        ui->destroy();
        LayoutAssetsTestOn::TearDown();
    }

    Ref<VzUI> ui;
};

TEST_F(ScaledSourcesTest, FirstScaleChildThatFitsTheScreenDecides) {
    // The scaled flag says whether the key is listed by scaledAssets, which is not the same as
    // having a size in the key: scale="1" returns the plain key and is still listed.
    struct Case {
        const char* element;
        const char* key;
        bool scaled;
    };
    // The screen ratio is 1280 / 720 = 1.7778. A child asking for 1.3333 is off by 0.4445, so it
    // fails by default and passes with a tolerance of 0.5. Sizes start from 10 by 20:
    // to_height="40" doubles the height and the width follows to 20, and value="0.5" halves the
    // given 30 by 30 to 15 by 15. In the case with three children the first fails on its ratio,
    // the second gives 20 by 40 and the third is not used.
    const Case cases[] = {
        {R"(<n src="box"/>)", "assets/gfx/box.png", false},
        {R"(<n src="box"><scale screen_ratio="1.7778" width="20" height="10"/></n>)",
         "assets/gfx/box.png_20x10", true},
        {R"(<n src="box"><scale screen_ratio="1.3333" width="20" height="10"/></n>)", "assets/gfx/box.png",
         false},
        {R"(<n src="box"><scale screen_ratio="1.3333" tolerance="0.5" width="20" height="10"/></n>)",
         "assets/gfx/box.png_20x10", true},
        {R"(<n src="box"><scale screen_ratio="0" width="20" height="10"/></n>)", "assets/gfx/box.png", false},
        {R"(<n src="box"><scale screen_ratio="1.3333" scale="3"/><scale scale="2"/><scale scale="5"/></n>)",
         "assets/gfx/box.png_20x40", true},
        {R"(<n src="box"><scale to_height="40"/></n>)", "assets/gfx/box.png_20x40", true},
        {R"(<n src="box"><scale value="0.5" width="30" height="30"/></n>)", "assets/gfx/box.png_15x15", true},
        {R"(<n src="box"><scale scale_x="2" scale_y="0.5"/></n>)", "assets/gfx/box.png_20x10", true},
        {R"(<n src="box"><scale scale="1"/></n>)", "assets/gfx/box.png", true},
        {R"(<n src="box"><scale suffix="_hd" width="10" height="10"/></n>)", "assets/gfx/box_hd.png_10x10",
         true},
        // A zero side stops the search: the later child is never looked at.
        {R"(<n src="box"><scale width="0" height="5"/><scale scale="2"/></n>)", "assets/gfx/box.png", false},
        {R"(<n img="box"><size scale="2"/></n>)", "", false},
        {"<n/>", "", false},
    };
    for (const Case& c : cases) {
        // A new ui for each case keeps the scaled list of one case out of the next.
        ui = make<VzUI>();
        EXPECT_EQ(ui->loadScaledSrc(node(c.element)), c.key) << c.element;
        EXPECT_EQ(ui->scaledAssets(), c.scaled ? std::vector<std::string>{c.key} : std::vector<std::string>{})
            << c.element;
    }
    // The same element gave an empty key in the table, because the default names are "src" and
    // "scale". Passing its own names makes it resolve.
    EXPECT_EQ(ui->loadScaledSrc(node(R"(<n img="box"><size scale="2"/></n>)"), "img", "size"),
              "assets/gfx/box.png_20x40");
    EXPECT_TRUE(traces().empty());
    // The key must also lead to a real bitmap in the cache, not just be a well-formed name.
    ASSERT_TRUE(cache().checkCache("assets/gfx/box.png_20x40"));
}

TEST_F(ScaledSourcesTest, MissingImageIsTracedByItsAttribute) {
    // A missing image still returns the key it would have had. The trace names the attribute, not
    // the image, so the two calls leave different lines.
    EXPECT_EQ(ui->loadScaledSrc(node(R"(<n src="ghost"/>)")), "assets/gfx/ghost.png");
    EXPECT_EQ(ui->loadScaledSrc(node(R"(<n img="ghost"/>)"), "img"), "assets/gfx/ghost.png");
    EXPECT_EQ(traces(), std::vector<std::string>({"couldn't load bmp \"src\"", "couldn't load bmp \"img\""}));
    // Emptied so that the last check covers the kit images alone.
    traces().clear();
    // The kit's own default images serve without an asset pack.
    EXPECT_EQ(ui->loadScaledSrc(node(R"(<n src="raw:vudizi/vudizi-ui/img/chrome.png"/>)")),
              "vudizi/vudizi-ui/img/chrome.png");
    EXPECT_EQ(
        ui->loadScaledSrc(node(R"(<n src="raw:vudizi/vudizi-ui/img/chrome.png"><scale scale="2"/></n>)")),
        "vudizi/vudizi-ui/img/chrome.png_24x24");
    EXPECT_TRUE(traces().empty());
}

TEST_F(ScaledSourcesTest, TileSheetsScaleTileByTile) {
    const std::string key =
        ui->loadScaledSrc(node(R"(<n src="sheet"><scale scale="2"/></n>)"), "src", "scale", 2, 1);
    EXPECT_EQ(ui->scaledAssets(), std::optional(std::vector<std::string>{key}));
    // An absent key gives null here, so the assertion can print the key instead of the test
    // reading through a null bitmap.
    const Ref<BitmapData> sheet = cache().get(key) ? cache().get(key)->get_bitmap() : nullptr;
    ASSERT_NE(sheet, nullptr) << key;
    // 8 by 4 at scale 2 is 16 by 8.
    EXPECT_EQ(sheet->width(), 16);
    EXPECT_EQ(sheet->height(), 8);
}

// The factor is the size of the image used over the size of the named one: 20 / 10 across and 40 /
// 20 down, so 2 both ways.
TEST_F(ScaledSourcesTest, SlicesFollowTheImageActuallyUsed) {
    const std::string used = ui->loadScaledSrc(node(R"(<n src="box"><scale scale="2"/></n>)"));
    std::optional<std::vector<int32_t>> slices = std::vector<int32_t>{2, 4, 8, 16};
    ui->load9SliceSprite_scaleSub(slices, node(R"(<n src="box"/>)"), used);
    // The borders keep their share: twice as thick on the right and at the bottom too.
    EXPECT_EQ(slices, std::optional(std::vector<int32_t>{4, 8, 16, 32}));

    // The used key is the named image itself, the factor is 1 and the slices stay as they are.
    std::optional<std::vector<int32_t>> same = std::vector<int32_t>{2, 4, 8, 16};
    ui->load9SliceSprite_scaleSub(same, node(R"(<n src="box"/>)"), "assets/gfx/box.png");
    EXPECT_EQ(same, std::optional(std::vector<int32_t>{2, 4, 8, 16}));

    // Missing entries count as 0, so a list of one comes back with four: 2 becomes 4 and the rest
    // stay 0.
    std::optional<std::vector<int32_t>> shortList = std::vector<int32_t>{2};
    ui->load9SliceSprite_scaleSub(shortList, node(R"(<n src="box"/>)"), used);
    EXPECT_EQ(shortList, std::optional(std::vector<int32_t>{4, 0, 0, 0}));

    std::optional<std::vector<int32_t>> none;
    ui->load9SliceSprite_scaleSub(none, node(R"(<n src="box"/>)"), used);
    EXPECT_FALSE(none.has_value());

    // The named image cannot be loaded, so there is no size to compare with. The slices are left
    // alone and the trace carries the attribute name that was passed in.
    std::optional<std::vector<int32_t>> ghost = std::vector<int32_t>{2, 4, 8, 16};
    ui->load9SliceSprite_scaleSub(ghost, node(R"(<n art="ghost"/>)"), used, "art");
    EXPECT_EQ(ghost, std::optional(std::vector<int32_t>{2, 4, 8, 16}));
    EXPECT_EQ(traces(), std::vector<std::string>({"couldn't load bmp \"art\""}));
}

} // namespace
} // namespace vztest
