/*
 * Checks the loaders of the graphic elements one at a time: sprites, nine-slices, boxes, lines,
 * bars, regions and tile tests, and the cutting of a rectangle from an image. A test usually
 * writes a small element as text, passes it to the matching loader and reads size, style or pixels
 * from the widget it gets. Many run through a table of such elements, covering defaults, size
 * limits and values that do not parse. Equal graphics are meant to share cached bitmaps, so some
 * checks compare bitmap handles or count cache entries instead of looking at pixels.
 */
#include "engine/addons/ui/LineAxis.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIBar.h"
#include "engine/addons/ui/VzUILine.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUITileTest.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vztest {
namespace {

using vudizi::Ref;
using vudizi::addons::ui::LineAxis;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUI9SliceSprite;
using vudizi::addons::ui::VzUIBar;
using vudizi::addons::ui::VzUILine;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUITileTest;

using GraphicLoadingTest = ElementLoadersTest;

// Reads one pixel as alpha, red, green and blue. A sprite without pixels gives 0xDEADBEEF, whose
// alpha byte is 0xDE, so it fails the checks for a transparent pixel as well as those for the
// colours used here.
uint32_t graphicPixel(const vudizi::VzSprite& sprite, int32_t x, int32_t y) {
    const Ref<platform::BitmapData> pixels = sprite.get_pixels();
    return pixels ? pixels->getPixel32(x, y) : 0xDEADBEEFu;
}

TEST_F(GraphicLoadingTest, SpriteSizes) {
    struct Case {
        const char* element;
        double width, height;
    };
    // The skin image is 20 by 20. With one side and a ratio given, the other side is the given one
    // divided by the ratio: 100 / 2 = 50 and 30 / 0.5 = 60. With both sides given, no ratio is
    // needed. The limits come last and act on each side alone, so 80 by 10 under a maximum of 50
    // by 50 becomes 50 by 10 and loses its proportions.
    const Case cases[] = {
        {R"(<sprite src="skin"/>)", 20, 20},
        {R"(<sprite src="skin" width="100" resize_ratio="2"/>)", 100, 50},
        {R"(<sprite src="skin" height="30" resize_ratio="0.5"/>)", 60, 30},
        {R"(<sprite src="skin" width="40" height="10"/>)", 40, 10},
        {R"(<sprite width="20" height="10" color="0xFF00FF00"/>)", 20, 10},
        {R"(<sprite width="20" height="10"><min_size width="20" height="30"/></sprite>)", 20, 30},
        {R"(<sprite width="80" height="10"><max_size width="50" height="50"/></sprite>)", 50, 10},
        // Without an image a side left at -1 has nothing to take a size from: it becomes 1.
        {R"(<sprite width="20"/>)", 20, 1},
        {R"(<sprite/>)", 1, 1},
    };
    for (const Case& c : cases) {
        // Names the element in a failure message, since the checks below are the same lines for
        // every row.
        SCOPED_TRACE(c.element);
        const Ref<VzUISprite> sprite = as<VzUISprite>(ui->_loadSprite(node(c.element)));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->get_width(), c.width);
        EXPECT_EQ(sprite->get_height(), c.height);
    }
}

TEST_F(GraphicLoadingTest, ASpriteLoadedAtASizeOfItsOwnResizesAsOneAtItsNaturalSize) {
    auto document = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(document->load_string(R"(<data>
        <sprite id="sized" src="skin" width="40" height="40"/>
        <sprite id="natural" src="skin"/>
        <change id="sized" width="80" height="80"/>
        <change id="natural" width="80" height="80"/>
    </data>)"));
    // The change elements stand after the sprites they name, so both sprites exist when their size
    // is changed.
    ui->load({document, document->document_element()});
    // The layout's own: it destroys them.
    const Ref<VzUISprite> sized(dynamic_cast<VzUISprite*>(ui->getAsset("sized").get()));
    const Ref<VzUISprite> natural(dynamic_cast<VzUISprite*>(ui->getAsset("natural").get()));
    ASSERT_TRUE(sized && natural);
    EXPECT_EQ(sized->originalKey(), "assets/gfx/skin.png") << "the unscaled image, not the 40 by 40 copy";

    // Checks that the two sprites cannot be told apart at the given size. A fatal check in here
    // leaves only the lambda, not the test.
    const auto expectAlike = [&](double side, const char* key) {
        EXPECT_EQ(sized->get_width(), side);
        EXPECT_EQ(sized->get_height(), side);
        EXPECT_EQ(natural->get_width(), side);
        ASSERT_TRUE(sized->graphic);
        EXPECT_EQ(sized->graphic->key, std::optional<std::string>(key));
        EXPECT_EQ(sized->graphic, natural->graphic) << "the same copy of the same image";
        EXPECT_EQ(sized->originalKey(), natural->originalKey());
    };
    {
        SCOPED_TRACE("changed by the layout");
        // A scaled copy has the image's key with the new size added. Had the first sprite been
        // scaled from its 40 by 40 copy, its key would be built on that copy's and the two
        // graphics would differ.
        expectAlike(80, "assets/gfx/skin.png_80x80");
    }
    sized->resize(20, 20);
    natural->resize(20, 20);
    {
        SCOPED_TRACE("resized to the image's own size");
        // At 20 by 20 no scaling is needed, so both go back to the image itself, under its key
        // without a size.
        expectAlike(20, "assets/gfx/skin.png");
    }
}

TEST_F(GraphicLoadingTest, SpriteColourAndResizeRule) {
    const Ref<VzUISprite> green = as<VzUISprite>(ui->_loadSprite(
        node(R"(<sprite width="20" height="10" color="0xFF00FF00" resize_ratio_x="2" resize_point="se"/>)")));
    ASSERT_TRUE(green);
    // The last pixel of the 20 by 10 area, which shows that the colour fills it to the corner.
    EXPECT_EQ(graphicPixel(*green, 19, 9), 0xFF00FF00u);
    // The ratio attribute that names an axis sets both the ratio and the axis. Without one, the
    // ratio is -1 and the axis unknown, as the second sprite shows.
    EXPECT_EQ(green->resize_ratio, 2);
    EXPECT_EQ(green->resize_ratio_axis, VzUISprite::RESIZE_RATIO_X);
    ASSERT_TRUE(green->resize_point);
    // The point is given in shares of the size, so the south-east corner is 1 and 1.
    EXPECT_EQ(green->resize_point->x, 1);
    EXPECT_EQ(green->resize_point->y, 1);

    const Ref<VzUISprite> clear =
        as<VzUISprite>(ui->_loadSprite(node(R"(<sprite width="20" height="10"/>)")));
    ASSERT_TRUE(clear);
    // Shifting right by 24 bits leaves only the alpha byte, the part that matters for
    // transparency.
    EXPECT_EQ(graphicPixel(*clear, 5, 5) >> 24, 0u) << "no colour is transparent";
    EXPECT_EQ(clear->resize_ratio, -1);
    EXPECT_EQ(clear->resize_ratio_axis, VzUISprite::RESIZE_RATIO_UNKNOWN);

    // A colour that cannot be read stops the load with an error instead of falling back to a
    // default. Boxes and lines behave the same way.
    EXPECT_EQ(
        errorOf([&] { (void)ui->_loadSprite(node(R"(<sprite width="2" height="2" color="mauve-ish"/>)")); }),
        "U.parseHex() unable to parse hex String mauve-ish");
    EXPECT_EQ(errorOf([&] { (void)ui->_loadBox(node(R"(<box color="zz"/>)")); }),
              "U.parseHex() unable to parse hex String zz");
    EXPECT_EQ(errorOf([&] { (void)ui->_loadLine(node(R"(<line color="zz"/>)")); }),
              "U.parseHex() unable to parse hex String zz");
}

TEST_F(GraphicLoadingTest, NineSlices) {
    // A side that comes to 0 yields no widget at all. The fraction is dropped first, so 0.9 counts
    // as 0 too.
    EXPECT_FALSE(ui->_load9SliceSprite(node(R"(<chrome width="0"/>)")));
    EXPECT_FALSE(ui->_load9SliceSprite(node(R"(<chrome height="0.9"/>)")));

    struct Case {
        const char* element;
        // The load code chooses the default image only: the third row has a code and a source, and
        // the source wins.
        const char* loadCode;
        std::string asset;
        double width, height;
    };
    // A side that is not given is 10. A width of 64.9 is cut to 64, and the minimum of 120 by 12
    // raises both the given 100 and the default 10.
    const Case cases[] = {
        {R"(<chrome/>)", "", VzUI9SliceSprite::DEFAULT_GRAPHIC, 10, 10},
        {R"(<chrome/>)", "tab_menu", "vudizi/vudizi-ui/img/chrome_flat.png", 10, 10},
        {R"(<chrome src="skin" width="64.9" height="30" slice9="4,4,16,16"/>)", "tab_menu",
         "assets/gfx/skin.png", 64, 30},
        {R"(<chrome src="skin" width="100"><min_size width="120" height="12"/></chrome>)", "",
         "assets/gfx/skin.png", 120, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUI9SliceSprite> slice =
            as<VzUI9SliceSprite>(ui->_load9SliceSprite(node(c.element), c.loadCode));
        ASSERT_TRUE(slice);
        EXPECT_EQ(slice->assetId(), c.asset);
        EXPECT_EQ(slice->get_width(), c.width);
        EXPECT_EQ(slice->get_height(), c.height);
        EXPECT_EQ(slice->resize_ratio_axis, VzUISprite::RESIZE_RATIO_Y);
    }
}

TEST_F(GraphicLoadingTest, BoxIsAFrameSharedByEveryEqualBox) {
    const Ref<VzUISprite> box =
        as<VzUISprite>(ui->_loadBox(node(R"(<box width="100" height="50" thickness="2"/>)")));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->get_width(), 100);
    EXPECT_EQ(box->get_height(), 50);
    // With a thickness of 2 the left edge covers columns 0 and 1, so the inside starts at (2, 2).
    // On the far side it ends at column 100 - 2 - 1 = 97 and row 50 - 2 - 1 = 47, and column 98 is
    // frame again.
    EXPECT_EQ(graphicPixel(*box, 0, 0), 0xFF000000u);
    EXPECT_EQ(graphicPixel(*box, 1, 49), 0xFF000000u);
    EXPECT_EQ(graphicPixel(*box, 2, 2) >> 24, 0u) << "the inside is transparent";
    EXPECT_EQ(graphicPixel(*box, 97, 47) >> 24, 0u);
    EXPECT_EQ(graphicPixel(*box, 98, 47), 0xFF000000u);
    ASSERT_TRUE(vudizi::VzG::bitmap->checkCache("100x50:-16777216:2"));

    // Counted after the first box is in the cache, so any growth in the loop comes from the
    // repeated boxes.
    const std::size_t entries = vudizi::VzG::bitmap->_cache.size();
    for (int32_t i = 0; i < 200; ++i) {
        const Ref<VzUISprite> again =
            as<VzUISprite>(ui->_loadBox(node(R"(<box width="100" height="50" thickness="2"/>)")));
        ASSERT_TRUE(again);
        // The very same bitmap has to come back, not an equal one. The check is fatal, so a
        // mistake is reported once and not 200 times.
        ASSERT_EQ(again->get_pixels(), box->get_pixels());
    }
    EXPECT_EQ(vudizi::VzG::bitmap->_cache.size(), entries) << "200 equal boxes add no entry";
    (void)as<VzUISprite>(ui->_loadBox(node(R"(<box width="100" height="50" thickness="3"/>)")));
    // The thickness is part of the key, so a box that differs in nothing else needs an entry of
    // its own.
    EXPECT_EQ(vudizi::VzG::bitmap->_cache.size(), entries + 1);
}

TEST_F(GraphicLoadingTest, Lines) {
    struct Case {
        const char* element;
        LineAxis axis;
        double length, thickness;
    };
    // The axis decides which side is which: a vertical line takes its length from the height and
    // its thickness from the width, a horizontal one the other way round. Without an axis the line
    // is horizontal, but a word that is not known makes it vertical. Case does not matter, and a
    // side of 0 is raised to 1.
    const Case cases[] = {
        {R"(<line axis="vert" width="5" height="100"/>)", LineAxis::VERTICAL, 100, 5},
        {R"(<line axis="h" width="200" thickness="3"/>)", LineAxis::HORIZONTAL, 200, 3},
        {R"(<line/>)", LineAxis::HORIZONTAL, 10, 10},
        {R"(<line axis="diagonal" width="5" height="100"/>)", LineAxis::VERTICAL, 100, 5},
        {R"(<line axis="HORZ" width="0" height="0"/>)", LineAxis::HORIZONTAL, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUILine> line = as<VzUILine>(ui->_loadLine(node(c.element)));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->axis, c.axis);
        EXPECT_EQ(line->length, c.length);
        EXPECT_EQ(line->thickness, c.thickness);
    }
}

TEST_F(GraphicLoadingTest, Bars) {
    // Drawn by blitting, the bar keeps its looks as bitmaps to read.
    struct Blit {
        bool blit = vudizi::VzG::renderBlit, tile = vudizi::VzG::renderTile;
        Blit() { vudizi::VzG::renderBlit = true, vudizi::VzG::renderTile = false; }
        ~Blit() { vudizi::VzG::renderBlit = blit, vudizi::VzG::renderTile = tile; }
    } blit;
    // A bare element shows the defaults: 100 by 10, a range of 0 to 100, and a value at the
    // maximum, so the bar starts full.
    const Ref<VzUIBar> plain = as<VzUIBar>(ui->_loadBar(node("<bar/>")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->barWidth, 100);
    EXPECT_EQ(plain->barHeight, 10);
    EXPECT_EQ(plain->fillDirection, vudizi::ui::VzBarFillDirection::LEFT_TO_RIGHT);
    EXPECT_EQ(plain->min, 0);
    EXPECT_EQ(plain->max, 100);
    EXPECT_EQ(plain->value, 100);
    ASSERT_TRUE(plain->style);
    EXPECT_EQ(plain->style->filledColor, vudizi::util::argb(0xFFFF0000u));
    EXPECT_FALSE(plain->style->borderColor);
    EXPECT_EQ(plain->style->gradRotation, 90);
    EXPECT_EQ(plain->style->filledImgSrc, "");
    EXPECT_EQ(plain->style->emptyImgSrc, "");
    // The middle of the 100 by 10 bar, away from its edges.
    EXPECT_EQ(plain->_filledBar->getPixel32(50, 5), 0xFFFF0000u);

    // The direction word is read without regard to case. The two colour lists differ, so the check
    // below shows that filled_colors wins over colors, and that a list of one colour is accepted.
    const Ref<VzUIBar> gradient = as<VzUIBar>(ui->_loadBar(node(
        R"(<bar width="50" height="6" filled_colors="0xFF0000FF" colors="0xFF00FF00" fill_direction="Top_To_Bottom" value="30" min="10" max="40"/>)")));
    ASSERT_TRUE(gradient);
    ASSERT_TRUE(gradient->style->filledColors);
    EXPECT_EQ(*gradient->style->filledColors,
              (std::vector<vudizi::util::VzColor>{vudizi::util::argb(0xFF0000FFu)}));
    EXPECT_FALSE(gradient->style->filledColor) << "a gradient needs no plain colour";
    EXPECT_EQ(gradient->fillDirection, vudizi::ui::VzBarFillDirection::TOP_TO_BOTTOM);
    EXPECT_EQ(gradient->barWidth, 50);
    EXPECT_EQ(gradient->barHeight, 6);
    EXPECT_EQ(gradient->value, 30);
    EXPECT_EQ(gradient->min, 10);

    const Ref<VzUIBar> bordered =
        as<VzUIBar>(ui->_loadBar(node(R"(<bar border_color="0xFFFFFFFF" color="0xFF00FF00"/>)")));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->style->filledColor, vudizi::util::argb(0xFF00FF00u));
    // The border is drawn into the filled bitmap itself: the corner has the border colour and (5,
    // 5) the fill.
    EXPECT_EQ(bordered->_filledBar->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bordered->_filledBar->getPixel32(5, 5), 0xFF00FF00u);

    // A range without any width is refused, so equal limits are an error just as reversed ones
    // are.
    EXPECT_EQ(errorOf([&] { (void)ui->_loadBar(node(R"(<bar min="5" max="5"/>)")); }),
              "VzBar: max cannot be less than or equal to min");
}

TEST_F(GraphicLoadingTest, BarTracksAWidgetOfTheLayout) {
    const Ref<VzUISprite> target = vudizi::make<VzUISprite>(0, 0);
    // The target has to be in the layout before the bar is loaded, because the reference is looked
    // up during the load.
    ASSERT_TRUE(ui->addAsset(target, "target"));
    const Ref<VzUIBar> bar =
        as<VzUIBar>(ui->_loadBar(node(R"(<bar parent_ref="TARGET" variable="alpha"/>)")));
    ASSERT_TRUE(bar);
    // The reference is written in capitals and the id in small letters, yet they match. The bar
    // keeps its parent under the base type, hence the cast before the pointers are compared.
    EXPECT_EQ(bar->parent.get(), static_cast<vudizi::RefCounted*>(target.get()));
    EXPECT_EQ(bar->parentVariable, "alpha");
    // A reference to an unknown id is no error: the bar is still made, only without a parent.
    const Ref<VzUIBar> lost = as<VzUIBar>(ui->_loadBar(node(R"(<bar parent_ref="nobody"/>)")));
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->parent);
}

TEST_F(GraphicLoadingTest, Regions) {
    struct Case {
        const char* element;
        double width, height;
        bool visible;
    };
    // Without limits a fractional width stays as it is, 33.7. With a minimum of 5.5 by 40.2 the
    // result is whole, 5 by 40, so the width ends slightly below the limit.
    const Case cases[] = {
        {"<region/>", 10, 10, true},
        {R"(<region visible="false" width="33.7"/>)", 33.7, 10, false},
        {R"(<region width="33.7"><max_size width="20"/></region>)", 20, 10, true},
        {R"(<region width="3.7"><min_size width="5.5" height="40.2"/></region>)", 5, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIRegion> region = as<VzUIRegion>(ui->_loadRegion(node(c.element)));
        ASSERT_TRUE(region);
        EXPECT_EQ(region->get_width(), c.width);
        EXPECT_EQ(region->get_height(), c.height);
        EXPECT_EQ(region->visible, c.visible);
    }
}

TEST_F(GraphicLoadingTest, TileTests) {
    struct Case {
        const char* element;
        int32_t tile, wide, tall;
    };
    // Tiles are square, and the tighter side sets their size: 100 by 60 in 2 by 2 tiles allows 50
    // and 30, so 30 is used, and 100 by 100 in 4 by 5 allows 25 and 20, so 20. Size limits apply
    // before this division: a width cut to 40 gives 40 / 2 = 20. A tile count of 0 is kept as
    // given.
    const Case cases[] = {
        {R"(<tile_test width="100" height="60"/>)", 30, 2, 2},
        {R"(<tile_test width="3"/>)", 2, 2, 2},
        {R"(<tile_test width="100" height="100" tiles_w="4" tiles_h="5"/>)", 20, 4, 5},
        {R"(<tile_test width="100" height="100"><max_size width="40"/></tile_test>)", 20, 2, 2},
        {R"(<tile_test width="10" height="10"><min_size width="80" height="60"/></tile_test>)", 30, 2, 2},
        {R"(<tile_test width="10" tiles_w="0"/>)", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUITileTest> tiles = as<VzUITileTest>(ui->_loadTileTest(node(c.element)));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->tileWidth, c.tile);
        EXPECT_EQ(tiles->tileHeight, c.tile);
        EXPECT_EQ(tiles->get_widthInTiles(), c.wide);
        EXPECT_EQ(tiles->get_heightInTiles(), c.tall);
    }
    const Ref<VzUITileTest> colours = as<VzUITileTest>(ui->_loadTileTest(
        node(R"(<tile_test color1="0xFF112233" color2="nonsense" base_tile_size="4" floor_to_even="1"/>)")));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->baseTileSize, 4);
    EXPECT_TRUE(colours->floorToEven);
    // Neighbouring pixels hold the two colours. Here a colour that cannot be read does not stop
    // the load, unlike in sprites, boxes and lines.
    EXPECT_EQ(graphicPixel(*colours, 1, 0), 0xFF112233u);
    EXPECT_EQ(graphicPixel(*colours, 0, 0), 0u) << "a colour that does not read is 0";
}

TEST_F(GraphicLoadingTest, BitmapRectangles) {
    // The four numbers are x, y, width and height in the source image.
    const Ref<platform::BitmapData> rect = VzUI::_loadBitmapRect("skin", "2,3,4,5");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width(), 4);
    EXPECT_EQ(rect->height(), 5);
    // The last pixel of the 4 by 5 piece, so the copy reaches its far corner.
    EXPECT_EQ(rect->getPixel32(3, 4), 0xFFFF0000u);
    const Ref<platform::BitmapData> over = VzUI::_loadBitmapRect("skin", "18,0,x,4");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->width(), 0) << "a part that is no number counts as 0";
    // Anything but exactly four parts gives null, whether there are too few or too many.
    for (const char* text : {"", "1,2,3", "1,2,3,4,5"})
        EXPECT_FALSE(VzUI::_loadBitmapRect("skin", text)) << text;
}

} // namespace
} // namespace vztest
