/*
 * Checks how a tile block sizes, clears and fills its bitmap from a tile sheet. The fixture
 * reseeds the shared random generator before each test, so a random fill can be repeated. The
 * sheets give every tile its own opaque colour, which lets a test count the filled cells by alpha
 * and tell from one pixel which tile was drawn.
 */
#include "engine/sprites/tile/VzTileblock.h"
#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzGraphic.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using vudizi::tile::VzTileblock;

namespace vztest {
namespace {

class VzTileblockTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The generator is global and outlives a test, so it is made only when absent but reseeded
        // each time.
        if (!VzG::random) VzG::random = make<math::VzRandom>();
        VzG::random->set_initialSeed(1234);
    }
    // A sheet of count 16 x 16 tiles in one row, tile i filled with colour 0xFF0000(i+1).
    static Ref<platform::BitmapData> sheet(int count, bool vertical = false) {
        auto b = make<platform::BitmapData>(vertical ? 16 : 16 * count, vertical ? 16 * count : 16, true, 0u);
        for (int i = 0; i < count; ++i)
            b->fillRect(vertical ? platform::Rectangle(0, 16 * i, 16, 16)
                                 : platform::Rectangle(16 * i, 0, 16, 16),
                        0xFF000000u | uint32_t(i + 1));
        return b;
    }
    // Samples the centre of each 16 x 16 cell, (8, 8), (24, 8) and so on. One pixel is enough
    // because the sheet's tiles are opaque all over.
    static int filledCells(VzTileblock& b) {
        int n = 0;
        auto px = b.get_pixels();
        for (int y = 8; y < px->height(); y += 16)
            for (int x = 8; x < px->width(); x += 16) n += (px->getPixel32(x, y) >> 24) != 0;
        return n;
    }
};

TEST_F(VzTileblockTest, ConstructedBlockIsStaticAndTransparent) {
    auto b = make<VzTileblock>(3, 4, 50, 20);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->immovable);
    EXPECT_FALSE(b->moves);
    EXPECT_EQ(b->get_pixels()->width(), 50);
    EXPECT_EQ(b->get_pixels()->getPixel32(10, 10), 0u);
}

TEST_F(VzTileblockTest, GrowsToWholeTilesOrKeepsAndClearsItsBitmap) {
    auto grow = make<VzTileblock>(0, 0, 100, 40);
    const auto oldPixels = grow->get_pixels();
    grow->loadTiles(sheet(4), 16, 16);
    // 100 / 16 = 6.25 rounds up to 7 tiles, 112 pixels; 40 / 16 = 2.5 rounds up to 3 tiles, 48
    // pixels.
    EXPECT_DOUBLE_EQ(grow->width, 112);
    EXPECT_DOUBLE_EQ(grow->height, 48);
    EXPECT_NE(grow->get_pixels(), oldPixels);
    EXPECT_EQ(filledCells(*grow), 7 * 3) << "no empties: every cell gets a tile";

    auto keep = make<VzTileblock>(0, 0, 96, 48);
    const auto kept = keep->get_pixels();
    // 96 x 48 is already 6 x 3 whole tiles, so the bitmap stays. Painting it white first means
    // that a missing clear would show up as 18 filled cells.
    kept->fillRect(kept->rect(), 0xFFFFFFFFu);
    keep->loadTiles(sheet(4), 16, 16, 1000000);
    EXPECT_EQ(keep->get_pixels(), kept);
    EXPECT_LE(filledCells(*keep), 1) << "cleared, then nearly all cells left empty";
}

TEST_F(VzTileblockTest, TileSizeFromTheSheetAndSeededFill) {
    for (bool vertical : {false, true}) {
        auto b = make<VzTileblock>(0, 0, 64, 64);
        b->loadTiles(sheet(4, vertical));
        ASSERT_TRUE(b->tileSprite);
        EXPECT_EQ(b->tileSprite->frameWidth, 16);
        EXPECT_EQ(b->tileSprite->frameHeight, 16);
        EXPECT_EQ(b->tileSprite->numFrames, 4);
    }
    // Filling draws from the generator, so the seed must be set again before the second block.
    VzG::random->set_initialSeed(99);
    auto a = make<VzTileblock>(0, 0, 160, 160);
    a->loadTiles(sheet(4), 16, 16, 4);
    VzG::random->set_initialSeed(99);
    auto b = make<VzTileblock>(0, 0, 160, 160);
    b->loadTiles(sheet(4), 16, 16, 4);
    EXPECT_EQ(a->get_pixels()->data().size(), b->get_pixels()->data().size());
    EXPECT_TRUE(std::equal(a->get_pixels()->data().begin(), a->get_pixels()->data().end(),
                           b->get_pixels()->data().begin()))
        << "the same seed fills the same cells";
    // Each of the 10 x 10 cells is filled with chance 4 / 8, so 50 are expected with a standard
    // deviation of 5; the bounds lie four deviations away.
    const int filled = filledCells(*a);
    EXPECT_GT(filled, 30);
    EXPECT_LT(filled, 70) << "about half of 100 cells with 4 tiles and 4 empties";
}

TEST_F(VzTileblockTest, SetTileStampsOneCellAndMissingTilesChangeNothing) {
    auto b = make<VzTileblock>(0, 0, 32, 32);
    b->setTile(0, 0, 0);
    b->loadTiles(nullptr);
    EXPECT_FALSE(b->tileSprite);
    b->loadTiles(sheet(4), 16, 16, 1000000);
    // Cell (1, 1) covers pixels 16 to 31 both ways, and tile 2 has colour 2 + 1 = 3.
    b->setTile(1, 1, 2);
    EXPECT_EQ(b->get_pixels()->getPixel32(20, 20), 0xFF000003u);
    b->setTile(5, 5, 1); // outside: clipped by the bitmap
    b->destroy();
    EXPECT_FALSE(b->tileSprite);
}

} // namespace
} // namespace vztest
