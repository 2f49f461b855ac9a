/*
 * Checks the size rules of four small widgets: a sprite rescaled from its source image, an empty
 * region, a line and a checkerboard. Each case makes a widget, resizes it and compares its outer
 * size with the frame or pixels beneath, which shows whether it was redrawn or just scaled. The
 * fixture supplies the one image the sprite cases load, while the other widgets need no asset.
 * Widgets are destroyed inside each case, before the fixture resets the assets.
 */
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUILine.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUITileTest.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::Assets;
using platform::BitmapData;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::LineAxis;
using vudizi::addons::ui::VzUILine;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUITileTest;
using vudizi::math::VzPoint;
namespace fs = std::filesystem;

// An asset folder holding one 20 by 20 image, "assets/gfx/face.png".
class UISpriteTest : public vztest::GraphicsTest {
protected:
    // The root is set and both files are written before loadLibrary, which needs the manifest to
    // be there when it runs.
    void SetUp() override {
        GraphicsTest::SetUp();
        Assets::reset();
        Assets::setRoot(dir.path());
        const std::vector<uint8_t> png = make<BitmapData>(20, 20, true, 0xFF2080C0u)->encodePNG();
        write("assets/gfx/face.png", std::string(png.begin(), png.end()));
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
        Assets::loadLibrary("default");
    }
    void TearDown() override {
        Assets::reset();
        GraphicsTest::TearDown();
    }
    // The parent folders are made first because an output stream does not create them. Binary mode
    // keeps the PNG bytes unchanged, and the temporary stream closes at the end of its statement,
    // so the file is complete on return.
    void write(const std::string& relative, const std::string& text) {
        const fs::path path = dir.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    vztest::TempDir dir;
};

// The axis names the side that is worked out from the other. With a ratio of 2 and 100 by 100
// asked for, RESIZE_RATIO_Y gives a height of 100 / 2 = 50, and RESIZE_RATIO_X a width of 100 * 2
// = 200.
struct RatioCase {
    int32_t axis;
    double expectedWidth;
    double expectedHeight;
};

TEST_F(UISpriteTest, ResizeKeepsTheRatioAlongItsAxisAndAlwaysScalesTheUnscaledImage) {
    for (const RatioCase& c :
         {RatioCase{VzUISprite::RESIZE_RATIO_Y, 100, 50}, RatioCase{VzUISprite::RESIZE_RATIO_X, 200, 100}}) {
        auto sprite = make<VzUISprite>(0, 0, std::string("assets/gfx/face.png"));
        ASSERT_EQ(sprite->originalKey(), "assets/gfx/face.png");
        sprite->set_resize_ratio(2);
        sprite->resize_ratio_axis = c.axis;
        sprite->resize(100, 100);
        EXPECT_EQ(sprite->get_width(), c.expectedWidth);
        EXPECT_EQ(sprite->get_height(), c.expectedHeight);
        EXPECT_EQ(sprite->originalKey(), "assets/gfx/face.png") << "the scaled copy never becomes the source";
        // Back to the image's own size: the plain image again, not a copy of a copy.
        sprite->set_resize_ratio(0);
        sprite->resize(20, 20);
        EXPECT_EQ(sprite->graphic->key, std::optional<std::string>("assets/gfx/face.png"));
        sprite->destroy();
    }
}

TEST_F(UISpriteTest, TheResizePointStaysInPlaceAndIsTheSpritesOwn) {
    auto sprite = make<VzUISprite>(50, 60, std::string("assets/gfx/face.png"));
    auto centre = VzPoint::get(0.5, 0.5);
    sprite->set_resize_point(centre);
    centre->set(1, 1);
    EXPECT_EQ(sprite->resize_point->x, 0.5) << "the caller's point is copied, not shared";
    sprite->set_resize_point(nullptr);
    ASSERT_TRUE(sprite->resize_point);
    EXPECT_EQ(sprite->resize_point->x, 0.5) << "null keeps the anchor";
    sprite->resize(40, 40);
    // Growing from 20 to 40 adds 20 on each axis, and the centre anchor puts half of it before the
    // position: 50 - 10 = 40 and 60 - 10 = 50.
    EXPECT_EQ(sprite->x, 40);
    EXPECT_EQ(sprite->y, 50);
    centre->put();
    sprite->destroy();
}

TEST_F(UISpriteTest, WithoutASourceImageOnlyTheAnchorStepRuns) {
    auto sprite = make<VzUISprite>();
    // A drawn graphic leaves originalKey empty, so resize has no image to scale from.
    sprite->makeGraphic(10, 10);
    EXPECT_EQ(sprite->originalKey(), "");
    const auto before = sprite->graphic;
    sprite->set_resize_point(VzPoint::weak(1, 0));
    sprite->resize(30, 30);
    EXPECT_EQ(sprite->graphic, before);
    // With the anchor on the right edge, growth to 30 would have moved x to -20. It stays at 0
    // because the width did not change.
    EXPECT_EQ(sprite->x, 0);
    sprite->destroy();
    // A second destroy must be tolerated.
    sprite->destroy();
}

TEST_F(UISpriteTest, ARegionIsAtLeastOnePixelWhenMadeButResizesToAnySize) {
    // The sizes 0 and -2 are both raised to 1. The limit belongs to construction, as the resize to
    // 0 by 0 below is taken as given.
    auto region = make<VzUIRegion>(3, 4, 0, -2);
    EXPECT_EQ(region->get_width(), 1);
    EXPECT_EQ(region->get_height(), 1);
    EXPECT_EQ(region->frameWidth, 1) << "the graphic stays one pixel";
    region->resize(0, 0);
    EXPECT_EQ(region->get_width(), 0);
    EXPECT_EQ(region->get_height(), 0);
    region->resize(120, 30);
    EXPECT_EQ(region->get_width(), 120);
    // The region reaches 120 by 30 by scaling, its frame is still one pixel wide, and that pixel
    // is fully transparent.
    EXPECT_EQ(region->frameWidth, 1);
    EXPECT_EQ(region->get_pixels()->getPixel32(0, 0), 0u);
    region->destroy();
}

TEST_F(UISpriteTest, ALineIsATwoPixelWhiteImageScaledToLengthByThickness) {
    // Length comes before thickness in the arguments: 40 long and 3 thick gives 40 by 3 here and 3
    // by 40 for the vertical line.
    auto horizontal = make<VzUILine>(0, 0, LineAxis::HORIZONTAL, 40, 3, 0xFF0000);
    EXPECT_EQ(horizontal->get_width(), 40);
    EXPECT_EQ(horizontal->get_height(), 3);
    EXPECT_EQ(horizontal->frameWidth, 2);
    EXPECT_EQ(horizontal->get_pixels()->getPixel32(1, 1), 0xFFFFFFFFu) << "the colour is a tint";
    EXPECT_EQ(static_cast<int32_t>(horizontal->color), 0xFF0000);

    auto vertical = make<VzUILine>(0, 0, LineAxis::VERTICAL, 40, 3, 0xFFFFFF);
    EXPECT_EQ(vertical->get_width(), 3);
    EXPECT_EQ(vertical->get_height(), 40);
    // Unlike the constructor, resize takes width and height, so the axis decides which field each
    // one lands in: the height of 60 is the vertical line's length but the horizontal line's
    // thickness.
    vertical->resize(5, 60);
    EXPECT_EQ(vertical->get_width(), 5);
    EXPECT_EQ(vertical->get_height(), 60);
    EXPECT_EQ(vertical->length, 60);
    horizontal->resize(5, 60);
    EXPECT_EQ(horizontal->get_width(), 5);
    EXPECT_EQ(horizontal->get_height(), 60);
    EXPECT_EQ(horizontal->thickness, 60);
    horizontal->destroy();
    vertical->destroy();
}

// The expected tile is the side of one square tile in pixels, after the smaller side, the rounding
// to even and the base size have been applied.
struct TileCase {
    int32_t tileWidth;
    bool floorToEven;
    int32_t baseTileSize;
    double expectedTile;
};

TEST_F(UISpriteTest, TileTestsAreSquareCheckerboardsSizedFromTheirFields) {
    constexpr uint32_t one = 0xFF101010u;
    constexpr uint32_t two = 0xFFE0E0E0u;
    // The tile height is 16 throughout. 10 wide gives 10; 11 rounded down to even gives 10; 10
    // with a base of 4 drops to the multiple 8; 20 wide is held to the height of 16.
    const TileCase cases[] = {
        {10, false, -1, 10}, {11, true, -1, 10}, {10, false, 4, 8}, {20, false, -1, 16}};
    for (const TileCase& c : cases) {
        auto tiles = make<VzUITileTest>(0, 0, c.tileWidth, 16, 3, 2, vudizi::util::argb(one),
                                        vudizi::util::argb(two), c.floorToEven);
        tiles->baseTileSize = c.baseTileSize;
        // The requested 999 by 999 has no effect: the board is sized from its own fields, for
        // example 10 * 3 by 10 * 2.
        tiles->resize(999, 999);
        EXPECT_EQ(tiles->get_width(), c.expectedTile * 3) << c.tileWidth;
        EXPECT_EQ(tiles->get_height(), c.expectedTile * 2) << c.tileWidth;
        const Ref<BitmapData> pixels = tiles->get_pixels();
        // The board is drawn with one pixel per tile, 3 by 2, and scaled up. The top left tile
        // takes the second colour, as do the others whose column plus row is even.
        ASSERT_EQ(pixels->width(), 3);
        ASSERT_EQ(pixels->height(), 2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(pixels->getPixel32(column, row), (column + row) % 2 == 0 ? two : one)
                    << column << "," << row;
        tiles->destroy();
    }
    // Two boards of one size and colour each keep their own pixels.
    auto first = make<VzUITileTest>(0, 0, 4, 4, 2, 2, vudizi::util::argb(one), vudizi::util::argb(two));
    auto second = make<VzUITileTest>(0, 0, 4, 4, 2, 2, vudizi::util::argb(one), vudizi::util::argb(two));
    EXPECT_NE(first->get_pixels(), second->get_pixels());
    first->destroy();
    second->destroy();
}

} // namespace
