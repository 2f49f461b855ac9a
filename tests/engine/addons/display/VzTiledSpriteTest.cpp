#include "engine/addons/display/VzTiledSprite.h"
#include "engine/addons/display/VzGridOverlay.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/addons/AddonRenderFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vudizi;
using vudizi::addons::display::VzGridOverlay;
using vudizi::addons::display::VzTiledSprite;

// Named, not anonymous: a unity batch puts this file beside the grid overlay's own tests.
namespace tiled_sprite_test {

constexpr uint32_t kLight = 0xffe7e6e6u, kGrey = 0xffd9d5d5u;

using TiledGridTest = vztest::AddonRenderTest;

// The colour the full grid has at (x, y): what createGrid paints over the whole area.
uint32_t gridColour(int x, int y, int cell, bool alternate) {
    const int column = x / cell;
    const int row = y / cell;
    return ((alternate ? row + column : column) % 2 == 0) ? kLight : kGrey;
}

int quadsDrawn(const VzCamera& cam) {
    int quads = 0;
    for (auto* item = cam._headOfDrawStack.get(); item; item = item->next)
        if (auto* tiles = dynamic_cast<graphics::tile::VzDrawQuadsItem*>(item))
            quads += static_cast<int>(tiles->rects.size() / 4);
    return quads;
}

TEST_F(TiledGridTest, ReportsTheFullSizeFromOneCachedTile) {
    const std::size_t cached = VzG::bitmap->_cache.size();
    auto first = VzGridOverlay::createTiled(10, 10, 40, 100000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 40);
    EXPECT_EQ(first->height, 100000) << "far past the texture limit";
    EXPECT_EQ(first->get_fullHeight(), 100000);
    EXPECT_EQ(first->get_pixels()->width(), 40);
    EXPECT_EQ(first->get_pixels()->height(), 20) << "two rows of cells";
    EXPECT_EQ(first->get_tileCount(), 5000);
    EXPECT_EQ(VzG::bitmap->_cache.size(), cached + 1);

    // Grids of the same look share the tile whatever their height; the cut last copy too.
    for (int64_t height : {95, 100000, 40}) {
        auto other = VzGridOverlay::createTiled(10, 10, 40, height);
        EXPECT_EQ(other->graphic, first->graphic) << height;
        other->destroy();
    }
    EXPECT_EQ(VzG::bitmap->_cache.size(), cached + 1);
    auto stripes = VzGridOverlay::createTiled(10, 10, 40, 100, false);
    EXPECT_NE(stripes->graphic, first->graphic);
    EXPECT_EQ(stripes->get_pixels()->height(), 10) << "rows that do not alternate repeat every row";
    stripes->destroy();

    EXPECT_FALSE(VzGridOverlay::createTiled(10, 10, 40, 9)) << "no room for a cell";
    EXPECT_FALSE(VzGridOverlay::createTiled(0, 10, 40, 100));
    EXPECT_FALSE(VzGridOverlay::createTiled(10, 10, 5, 100));
    first->destroy();
    EXPECT_EQ(VzG::bitmap->_cache.size(), cached) << "the tile goes with its last sprite";
}

TEST_F(TiledGridTest, DrawsTheGridWhereverTheViewIs) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's background does not reach the screen here";
    struct Case {
        const char* name;
        int64_t height;
        bool alternate;
        double scrollY;
    } cases[] = {
        {"the top", 99990, true, 0},
        // 9999 rows: the last copy of the two-row tile is cut to one row.
        {"the last row", 99990, true, 99990 - 30},
        {"a cut cell at the bottom", 95, true, 95 - 40},
        {"stripes far down", 123456, false, 60000},
    };
    for (const Case& c : cases) {
        auto grid = VzGridOverlay::createTiled(10, 10, 40, c.height, c.alternate);
        ASSERT_TRUE(grid) << c.name;
        onCamera(grid);
        cam->scroll->set(0, c.scrollY);
        const auto pixels = shoot([&] { grid->draw(); });
        for (int y = 0; y < 48; y += 3)
            for (int x = 0; x < 48; x += 3) {
                const double worldY = c.scrollY + y;
                const uint32_t want =
                    x < 40 && worldY < double(c.height) ? gridColour(x, int(worldY), 10, c.alternate) : kBlue;
                ASSERT_EQ(pixels->getPixel32(x, y), want) << c.name << " at " << x << "," << y;
            }
        // The view is 48 pixels high; a copy is two rows of 10 (one when rows do not alternate).
        const int tile = c.alternate ? 20 : 10;
        EXPECT_LE(quadsDrawn(*cam), 48 / tile + 2) << c.name << ": only the copies in view";
        grid->destroy();
    }
}

TEST_F(TiledGridTest, TurnedAndScaledItStaysOneArea) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's background does not reach the screen here";
    auto grid = VzGridOverlay::createTiled(10, 10, 20, 30000);
    onCamera(grid);
    grid->scale->set(2, 2);
    grid->updateHitbox();
    EXPECT_EQ(grid->width, 40);
    EXPECT_EQ(grid->height, 60000);
    cam->scroll->set(0, 60000 - 24);
    auto pixels = shoot([&] { grid->draw(); });
    // Cells of 20 pixels now; the bottom row (row 2999, odd) starts grey.
    EXPECT_EQ(pixels->getPixel32(5, 10), kGrey);
    EXPECT_EQ(pixels->getPixel32(25, 10), kLight);
    EXPECT_EQ(pixels->getPixel32(5, 30), kBlue) << "below the grid";
    EXPECT_LE(quadsDrawn(*cam), 3);

    // A quarter turn about its centre lays it across the view: rows become columns.
    grid->scale->set(1, 1);
    grid->updateHitbox();
    grid->set_angle(90);
    // Its centre at (0, 10): turned, it spans y 0 to 20 and x -15000 to 15000.
    grid->setPosition(-10, -15000 + 10);
    cam->scroll->set(-24, -14);
    pixels = shoot([&] { grid->draw(); });
    EXPECT_NE(pixels->getPixel32(20, 20), kBlue) << "the turned grid reaches the view";
    EXPECT_EQ(pixels->getPixel32(20, 8), kBlue) << "above it";
    EXPECT_EQ(pixels->getPixel32(20, 40), kBlue) << "below it";
    EXPECT_LE(quadsDrawn(*cam), 6) << "only the copies in view, turned too";
    grid->destroy();
}

} // namespace tiled_sprite_test
