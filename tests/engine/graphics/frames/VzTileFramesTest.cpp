/*
 * Cuts graphics, bitmaps and atlas frames into grids of equal tiles and checks the counts, the
 * positions, the sharing and the ownership of what comes back. A grid is made from a tile size, a
 * region, a spacing and a border, and asking again with equal values returns the same collection
 * from the graphic. Later tests build on such grids: they pick frames out into strips, inset them
 * by a border, or copy them into a new sheet. Geometry objects passed in may be kept and changed
 * by the collection, and destroy hands them back to their pool, so who holds which point or
 * rectangle matters throughout.
 */
#include "engine/graphics/frames/VzTileFrames.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::graphics::VzGraphic;
using vudizi::graphics::frames::VzAtlasFrames;
using vudizi::graphics::frames::VzFrame;
using vudizi::graphics::frames::VzTileFrames;
using vudizi::math::VzPoint;
using vudizi::math::VzRect;

class VzTileFramesTest : public vztest::GraphicsTest {
protected:
    // The sheet enters the cache under the given key, and the key of a spaced copy is later built
    // from it. A test that needs several sheets gives them different keys.
    Ref<VzGraphic> graphic(int w, int h, const std::string& key) {
        return cache().add(bitmap(w, h), false, key);
    }
};

// The ASSERT leaves this helper alone, not the calling test, so a missing frame is reported
// without being dereferenced and the test runs on.
void expectRect(const Ref<VzFrame>& frame, double x, double y, double w, double h) {
    ASSERT_TRUE(frame);
    const Ref<VzRect>& r = frame->get_frame();
    EXPECT_DOUBLE_EQ(r->x, x);
    EXPECT_DOUBLE_EQ(r->y, y);
    EXPECT_DOUBLE_EQ(r->width, w);
    EXPECT_DOUBLE_EQ(r->height, h);
}

TEST_F(VzTileFramesTest, GridCountsAndTilePositions) {
    const Ref<VzTileFrames> tiles = VzTileFrames::fromGraphic(graphic(128, 64, "g"), VzPoint::get(32, 32));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->numCols, 4);
    EXPECT_EQ(tiles->numRows, 2);
    ASSERT_EQ(tiles->frames.size(), 8u);
    // The index is row * numCols + column: 1 * 4 + 3 = 7. The column is not held against numCols,
    // so (4, 0) gives index 4, the first tile of the second row, while (4, 1) gives 8 and (-1, 0)
    // gives -1, both outside the eight frames.
    EXPECT_EQ(tiles->getByTilePosition(3, 1), tiles->frames[7]);
    EXPECT_FALSE(tiles->getByTilePosition(4, 1));
    EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->frames[4]);
    EXPECT_FALSE(tiles->getByTilePosition(-1, 0));
    expectRect(tiles->getByTilePosition(1, 1), 32, 32, 32, 32);
}

TEST_F(VzTileFramesTest, CountsTableWithSpacingZeroSizesAndRegions) {
    // Tile size, spacing, region, then the expected grid. In the first row (100 + 2) / (32 + 2) =
    // 3 columns. A tile size of 0 takes the region's full extent, hence 1 column or row. In the
    // last row 16 - 16 makes a step of 0, which has to yield 0 columns and an empty collection,
    // not a division by zero.
    struct Case {
        double tw, th, sx, sy;
        double rx, ry, rw, rh;
        int cols, rows;
    };
    // Region width 0 means "to the right edge"; the trailing spacing is counted in.
    const Case cases[] = {
        {32, 32, 2, 0, 0, 0, 100, 32, 3, 1},  {32, 32, 2, 2, 0, 0, 101, 68, 3, 2},
        {0, 16, 0, 0, 0, 0, 100, 64, 1, 4},   {16, 0, 0, 0, 0, 0, 64, 100, 4, 1},
        {16, 16, 0, 0, 16, 16, 0, 0, 7, 3},   {30, 30, 0, 0, 0, 0, 100, 64, 3, 2},
        {16, 16, -16, 0, 0, 0, 64, 64, 0, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The trace takes the case's number before n++ below moves it on, so a failure names the
        // right row. The same number keeps the cases' cache keys apart.
        SCOPED_TRACE(n);
        const Ref<VzTileFrames> tiles =
            VzTileFrames::fromGraphic(graphic(128, 64, "g" + std::to_string(n++)), VzPoint::get(c.tw, c.th),
                                      VzRect::get(c.rx, c.ry, c.rw, c.rh), VzPoint::get(c.sx, c.sy));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->numCols, c.cols);
        EXPECT_EQ(tiles->numRows, c.rows);
        EXPECT_EQ(static_cast<int>(tiles->frames.size()), c.cols * c.rows);
    }
}

TEST_F(VzTileFramesTest, SpacedTilesSitOnTheirStepAndRegionOrigin) {
    const Ref<VzTileFrames> tiles = VzTileFrames::fromGraphic(graphic(128, 64, "g"), VzPoint::get(10, 8),
                                                              VzRect::get(4, 2, 60, 40), VzPoint::get(2, 3));
    // The step is tile plus spacing, 12 across and 11 down, counted from the region's origin (4,
    // 2): the tile sits at (28, 13). The spacing is not part of the tile, which stays 10 x 8.
    expectRect(tiles->getByTilePosition(2, 1), 4 + 2 * 12, 2 + 11, 10, 8);
    EXPECT_DOUBLE_EQ(tiles->frames[0]->sourceSize->x, 10);
    EXPECT_DOUBLE_EQ(tiles->frames[0]->offset->x, 0);
}

TEST_F(VzTileFramesTest, SameParametersGiveTheSameCollectionAndRoundInPlace) {
    const Ref<VzGraphic> g = graphic(128, 64, "g");
    const Ref<VzPoint> size = VzPoint::get(32.7, 32.2);
    const Ref<VzTileFrames> first = VzTileFrames::fromGraphic(g, size);
    // The caller's own point is rounded down and then kept as tileSize. It belongs to the
    // collection from here on and should not be reused for something else.
    EXPECT_DOUBLE_EQ(size->x, 32);
    EXPECT_DOUBLE_EQ(size->y, 32);
    EXPECT_EQ(first->tileSize, size);
    EXPECT_EQ(VzTileFrames::fromGraphic(g, VzPoint::get(32, 32)), first);
    // Spelling out the whole graphic as the region is the same request as leaving the region out.
    EXPECT_EQ(VzTileFrames::fromGraphic(g, VzPoint::get(32, 32), VzRect::get(0, 0, 128, 64)), first);
    EXPECT_NE(VzTileFrames::fromGraphic(g, VzPoint::get(32, 32), nullptr, VzPoint::get(1, 0)), first);
    EXPECT_NE(VzTileFrames::fromGraphic(g, VzPoint::get(16, 32)), first);
    EXPECT_EQ(VzTileFrames::findFrame(g, VzPoint::weak(32, 32)), first);
    // This differs from the search above in its last argument alone, which is enough to find
    // nothing.
    EXPECT_FALSE(
        VzTileFrames::findFrame(g, VzPoint::weak(32, 32), nullptr, nullptr, nullptr, VzPoint::weak(1, 1)));
}

TEST_F(VzTileFramesTest, FromRectangleCachesTheSource) {
    const Ref<VzTileFrames> tiles = VzTileFrames::fromRectangle(bitmap(64, 32), VzPoint::get(16, 16));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->numCols * tiles->numRows, 8);
    EXPECT_EQ(cache().get(tiles->parent->key), Ref<VzGraphic>(tiles->parent));
    // An asset path that cannot be loaded gives null instead of an exception.
    EXPECT_FALSE(VzTileFrames::fromRectangle("no/such/asset.png", VzPoint::get(16, 16)));
}

TEST_F(VzTileFramesTest, FromFramesNeedsOneGraphicAndOneSourceSize) {
    const Ref<VzGraphic> g = graphic(64, 64, "g");
    const Ref<VzTileFrames> grid = VzTileFrames::fromGraphic(g, VzPoint::get(16, 16));
    // The frames are picked out of grid order on purpose: the strip must keep the order given, in
    // a single row.
    std::vector<Ref<VzFrame>> row{grid->frames[2], grid->frames[0], grid->frames[5]};
    // The name is set before the strip is built, and the strip then finds the frame by it.
    row[0]->name = "named";
    const Ref<VzTileFrames> strip = VzTileFrames::fromFrames(row);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->numCols, 3);
    EXPECT_EQ(strip->numRows, 1);
    EXPECT_EQ(strip->frames[0], row[0]);
    EXPECT_EQ(strip->getByName("named"), row[0]);
    EXPECT_DOUBLE_EQ(strip->tileSize->x, 16);
    EXPECT_FALSE(strip->region);

    const Ref<VzTileFrames> other = VzTileFrames::fromGraphic(graphic(64, 64, "h"), VzPoint::get(16, 16));
    EXPECT_FALSE(VzTileFrames::fromFrames(std::vector<Ref<VzFrame>>{grid->frames[0], other->frames[0]}));
    // Same graphic and same width, but one pixel taller: a single differing dimension is enough to
    // refuse.
    const Ref<VzTileFrames> larger = VzTileFrames::fromGraphic(g, VzPoint::get(16, 17));
    EXPECT_FALSE(VzTileFrames::fromFrames(std::vector<Ref<VzFrame>>{grid->frames[0], larger->frames[0]}));
    // Source sizes are compared with a tolerance, so a difference of 0.00000001 still counts as
    // equal.
    grid->frames[1]->sourceSize->x += 0.00000001;
    EXPECT_TRUE(VzTileFrames::fromFrames(std::vector<Ref<VzFrame>>{grid->frames[0], grid->frames[1]}));
    EXPECT_FALSE(VzTileFrames::fromFrames(std::vector<Ref<VzFrame>>{}));
}

TEST_F(VzTileFramesTest, FromAtlasByPrefixSortsByTheNumber) {
    const Ref<VzGraphic> g = graphic(64, 16, "atlas");
    const Ref<VzAtlasFrames> atlas = make<VzAtlasFrames>(g.get());
    const char* names[] = {"run0002.png", "idle0000.png", "run0000.png", "run0001.png"};
    for (int i = 0; i < 4; ++i)
        atlas->addAtlasFrame(VzRect::get(i * 16, 0, 16, 16), VzPoint::get(16, 16), VzPoint::get(0, 0),
                             names[i]);
    // The sheet lists run 2, 0 and 1 with an idle frame between them; the result is run 0, 1, 2
    // without the idle frame. A prefix that matches nothing gives null, not an empty collection.
    const Ref<VzTileFrames> run = VzTileFrames::fromAtlasByPrefix(atlas, "run");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->frames.size(), 3u);
    EXPECT_EQ(*run->frames[0]->name, "run0000.png");
    EXPECT_EQ(*run->frames[1]->name, "run0001.png");
    EXPECT_EQ(*run->frames[2]->name, "run0002.png");
    EXPECT_FALSE(VzTileFrames::fromAtlasByPrefix(atlas, "jump"));
}

TEST_F(VzTileFramesTest, FromFrameCutsTheFrameAndOwnsACopyOfItsRectangle) {
    const Ref<VzGraphic> g = graphic(64, 64, "g");
    const Ref<VzAtlasFrames> atlas = make<VzAtlasFrames>(g.get());
    const Ref<VzFrame> frame =
        atlas->addAtlasFrame(VzRect::get(16, 8, 32, 16), VzPoint::get(32, 16), VzPoint::get(0, 0), "f");
    // A cut of the whole graphic with the same size must not be taken for a cut of the frame.
    const Ref<VzTileFrames> whole = VzTileFrames::fromGraphic(g, VzPoint::get(16, 16));
    const Ref<VzTileFrames> tiles = VzTileFrames::fromFrame(frame, VzPoint::get(16, 16));
    ASSERT_TRUE(tiles);
    EXPECT_NE(tiles, whole);
    EXPECT_EQ(tiles->atlasFrame, frame);
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 1);
    // Tiles are placed in the graphic's coordinates, not the frame's: the second starts at 16 + 16
    // = 32, on the frame's own y of 8.
    expectRect(tiles->frames[1], 32, 8, 16, 16);
    // The region must be a copy, because destroy gives up the collection's rectangle. Were it
    // shared, the frame would be left holding a rectangle that is back in the pool, which the
    // checks after destroy rule out.
    EXPECT_NE(tiles->region, frame->get_frame());
    tiles->destroy();
    expectRect(frame, 16, 8, 32, 16);
    EXPECT_FALSE(frame->get_frame()->_inPool);
}

TEST_F(VzTileFramesTest, AddBorderInsetsTheTilesAndKeepsTheGrid) {
    const Ref<VzGraphic> g = graphic(68, 68, "g");
    const Ref<VzTileFrames> tiles = VzTileFrames::fromGraphic(g, VzPoint::get(34, 34));
    const Ref<VzTileFrames> inset = vudizi::refCast<VzTileFrames>(tiles->addBorder(VzPoint::get(1, 1)));
    ASSERT_TRUE(inset);
    EXPECT_NE(inset, tiles);
    EXPECT_EQ(inset->numCols, 2);
    EXPECT_EQ(inset->numRows, 2);
    EXPECT_DOUBLE_EQ(inset->tileSize->x, 32);
    EXPECT_DOUBLE_EQ(inset->border->x, 1);
    // Tiles keep their 34-pixel step and shrink inside it: x is 34 + 1 = 35, y is 1, and the size
    // is 34 - 2 = 32.
    expectRect(inset->getByTilePosition(1, 0), 35, 1, 32, 32);
    EXPECT_EQ(tiles->addBorder(VzPoint::get(1, 1)), inset);
}

TEST_F(VzTileFramesTest, SpacesAndBordersAreCachedUnderTheirKey) {
    const Ref<VzGraphic> g = graphic(32, 16, "src");
    const Ref<VzTileFrames> tiles = VzTileFrames::fromBitmapAddSpacesAndBorders(
        g, VzPoint::get(16, 16), VzPoint::get(2, 2), VzPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    // The source's key, the tile size, the spacing and the border all go into the key, so a change
    // in one of them leads to another sheet.
    const std::string key = "src_FrameSize:16_16_Spaces:2_2_Border:1_1";
    const Ref<VzGraphic> spaced = cache().get(key);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(tiles->parent, spaced.get());
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 1);
    EXPECT_DOUBLE_EQ(tiles->tileSize->x, 16);
    // A 16-pixel tile with its border takes 18; then come the spacing of 2 and the second tile's
    // own border of 1, so x is 21.
    expectRect(tiles->frames[1], 18 + 2 + 1, 1, 16, 16);
    const Ref<VzTileFrames> again = VzTileFrames::fromBitmapAddSpacesAndBorders(
        g, VzPoint::get(16, 16), VzPoint::get(2, 2), VzPoint::get(1, 1));
    EXPECT_EQ(again, tiles);
    EXPECT_EQ(cache().get(key), spaced);
}

TEST_F(VzTileFramesTest, CombineTileFramesLaysOutTheSheet) {
    const Ref<VzTileFrames> a = VzTileFrames::fromGraphic(graphic(32, 32, "a"), VzPoint::get(16, 16));
    const Ref<VzTileFrames> b = VzTileFrames::fromGraphic(graphic(64, 16, "b"), VzPoint::get(16, 16));
    // Marks the first pixel of a's second tile before combining, as the pixels are copied at that
    // point. The second tile lands at (16, 0) in the new sheet too, so the mark is looked for at
    // the same place.
    a->parent->get_bitmap()->setPixel32(16, 0, 0xFFFF0000u);
    const Ref<VzTileFrames> combined = VzTileFrames::combineTileFrames(std::vector<Ref<VzTileFrames>>{a, b});
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->parent->width, 32);
    EXPECT_EQ(combined->parent->height, 64);
    EXPECT_EQ(combined->numCols, 2);
    EXPECT_EQ(combined->numRows, 4);
    ASSERT_EQ(combined->frames.size(), 8u);
    // Four tiles from each source make eight, laid out two to a row. Index 5 is therefore row 2,
    // column 1, at (16, 32).
    expectRect(combined->frames[5], 16, 32, 16, 16);
    EXPECT_EQ(combined->parent->get_bitmap()->getPixel32(16, 0), 0xFFFF0000u);
}

TEST_F(VzTileFramesTest, CombineWithSpacingAndBorderCopiesEdgePixels) {
    const Ref<VzTileFrames> a = VzTileFrames::fromGraphic(graphic(8, 8, "a"), VzPoint::get(4, 4));
    const Ref<VzTileFrames> combined = VzTileFrames::combineTileFrames(
        std::vector<Ref<VzTileFrames>>{a}, VzPoint::get(2, 2), VzPoint::get(1, 1));
    ASSERT_TRUE(combined);
    // Four 6 x 6 cells, two by two, two pixels apart.
    EXPECT_EQ(combined->parent->width, 14);
    EXPECT_EQ(combined->parent->height, 14);
    // The last cell starts at 6 + 2 = 8, and its border moves the tile to 9.
    expectRect(combined->frames[3], 9, 9, 4, 4);
    // This pixel is border, not tile; it must carry the colour of the tile's edge instead of
    // staying blank.
    EXPECT_EQ(combined->parent->get_bitmap()->getPixel32(0, 0), 0xFF336699u);
}

TEST_F(VzTileFramesTest, CombineOneWideTileNeedsNoDivisionByZero) {
    // A square of this tile's area, 32 * 8 = 256, would be 16 wide, narrower than the tile itself.
    // A column count taken from it would come to 0, so the layout has to hold to at least one
    // column.
    const Ref<VzTileFrames> wide = VzTileFrames::fromGraphic(graphic(32, 8, "w"), VzPoint::get(32, 8));
    const Ref<VzTileFrames> combined = VzTileFrames::combineTileFrames(std::vector<Ref<VzTileFrames>>{wide});
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->numCols, 1);
    EXPECT_EQ(combined->numRows, 1);
    EXPECT_EQ(combined->parent->width, 32);
    EXPECT_EQ(combined->parent->height, 8);
    EXPECT_FALSE(VzTileFrames::combineTileFrames(std::vector<Ref<VzTileFrames>>{}));
}

TEST_F(VzTileFramesTest, CombineTileSetsCutsEachBitmap) {
    // The null entry is skipped: two tiles from the first sheet and one from the last make three,
    // stacked in one column.
    const std::vector<Ref<platform::BitmapData>> sheets{bitmap(32, 16), nullptr, bitmap(16, 16)};
    const Ref<VzPoint> size = VzPoint::get(16, 16);
    const Ref<VzTileFrames> combined = VzTileFrames::combineTileSets(sheets, size);
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->frames.size(), 3u);
    EXPECT_EQ(combined->numCols, 1);
    EXPECT_EQ(combined->numRows, 3);
}

TEST_F(VzTileFramesTest, DestroyReturnsItsGeometry) {
    const Ref<VzPoint> size = VzPoint::get(16, 16);
    const Ref<VzTileFrames> tiles = VzTileFrames::fromGraphic(graphic(32, 32, "g"), size);
    tiles->destroy();
    // The collection kept this very point as its tile size, so after destroy the local variable
    // refers to a pooled object and its values must not be relied on.
    EXPECT_TRUE(size->_inPool);
    EXPECT_FALSE(tiles->tileSize);
    EXPECT_FALSE(tiles->region);
    // A second destroy finds the geometry already gone and has to cope with that.
    tiles->destroy();
}

} // namespace
