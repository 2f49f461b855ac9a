/*
 * Packs bitmaps into an atlas and checks the tree of rectangles behind it: where a bitmap lands,
 * which free leaves remain, and how the root grows between its minimum and maximum size. A leaf is
 * one pixel wider and higher than its bitmap, so 100 x 50 takes 101 x 51, and most expected
 * numbers follow from that. Later tests follow the leaves into frames, tile sheets, the batch
 * queue and the LibGdx text, which is also read back. The tests share no atlas, but they do use
 * the fixture's graphics cache and the facade's signals.
 */
#include "engine/graphics/atlas/VzAtlas.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/graphics/frames/VzTileFrames.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::graphics::atlas::VzAtlas;
using vudizi::graphics::atlas::VzNode;
using vudizi::graphics::frames::VzAtlasFrames;
using vudizi::graphics::frames::VzFrame;
using vudizi::graphics::frames::VzFrameAngle;
using vudizi::graphics::frames::VzTileFrames;
using vudizi::math::VzPoint;
using vudizi::math::VzRect;

// Atlases listen to the facade's state signals, so every test starts from fresh engine statics.
class AtlasTest : public vztest::GraphicsTest {
protected:
    // The base SetUp comes second so that it works on the new statics and not on ones about to be
    // reset.
    void SetUp() override {
        VzG::staticInit();
        vztest::GraphicsTest::SetUp();
    }
};

// A null rectangle ends this helper before it is read through, but ASSERT_TRUE returns from the
// helper alone, so the calling test carries on with its next line.
void expectAtlasRect(const Ref<VzRect>& r, double x, double y, double w, double h) {
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, x);
    EXPECT_DOUBLE_EQ(r->y, y);
    EXPECT_DOUBLE_EQ(r->width, w);
    EXPECT_DOUBLE_EQ(r->height, h);
}

// A bitmap whose pixel (x, y) tells where it came from, so turned copies can be checked.
Ref<platform::BitmapData> marked(int w, int h) {
    // The bitmap starts fully transparent. Each pixel then becomes opaque with x above the low
    // byte and y in it, so (9, 59) holds 0xFF00093B. Coordinates stay distinguishable up to 255.
    const auto b = make<platform::BitmapData>(w, h, true, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    return b;
}

// A 101 x 51 leaf in a 128 x 128 root leaves 27 columns and 77 rows. The root is cut across its
// height first, giving a strip 51 high and a rest of 77, and the strip is then cut at x = 101.
TEST_F(AtlasTest, FirstBitmapDividesTheDefaultRoot) {
    const auto atlas = make<VzAtlas>("a");
    EXPECT_EQ(atlas->get_width(), 128);
    const Ref<VzNode> node = atlas->addNode(bitmap(100, 50), "b");
    ASSERT_TRUE(node);
    // A reference to the atlas's own root, so the checks below walk the live tree.
    const Ref<VzNode>& root = atlas->root;
    expectAtlasRect(root->rect, 0, 0, 128, 128);
    expectAtlasRect(root->left->rect, 0, 0, 128, 51);
    expectAtlasRect(root->right->rect, 0, 51, 128, 77);
    EXPECT_EQ(root->left->left, node);
    expectAtlasRect(node->rect, 0, 0, 101, 51);
    EXPECT_TRUE(node->filled);
    expectAtlasRect(root->left->right->rect, 101, 0, 27, 51);
    EXPECT_TRUE(root->left->right->get_isEmpty());
    ASSERT_TRUE(atlas->get_bitmapData());
    EXPECT_EQ(atlas->get_bitmapData()->width(), 128);
    // (99, 49) is the last painted pixel of the 100 x 50 bitmap. Column 100 belongs to the leaf's
    // spare pixel and must stay transparent, or neighbours would touch.
    EXPECT_EQ(atlas->get_bitmapData()->getPixel32(99, 49), 0xFF336699u);
    EXPECT_EQ(atlas->get_bitmapData()->getPixel32(100, 49), 0u);
    EXPECT_EQ(atlas->getNode("b"), node);
    EXPECT_TRUE(atlas->hasNodeWithName("b"));
}

// The key decides, not the pixels: a second bitmap under a known key returns the existing node,
// even though its size and colour differ. The corner pixel proves that the red bitmap was not
// drawn.
TEST_F(AtlasTest, SameKeyDrawsNothingAgain) {
    const auto atlas = make<VzAtlas>("a");
    const Ref<VzNode> node = atlas->addNode(bitmap(10, 10), "k");
    EXPECT_EQ(atlas->addNode(bitmap(20, 20, 0xFFFF0000u), "k"), node);
    EXPECT_EQ(atlas->get_bitmapData()->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(atlas->nodes.size(), 1u);
}

// Both refusals return null before the tree is touched, so the root still has no children and no
// name is recorded.
TEST_F(AtlasTest, RefusesWhatHasNoKeyOrNoPixels) {
    const auto atlas = make<VzAtlas>("a");
    EXPECT_FALSE(atlas->addNode(bitmap(10, 10)));
    EXPECT_FALSE(atlas->addNode("no/such/asset.png"));
    EXPECT_TRUE(atlas->nodes.empty());
    EXPECT_FALSE(atlas->root->left);
}

// The first bitmap may enlarge the root. With powers of two on, a leaf of 201 x 101 is rounded up
// to 256 x 128.
TEST_F(AtlasTest, FirstBitmapSizesTheRoot) {
    const auto pot = make<VzAtlas>("p", true);
    ASSERT_TRUE(pot->addNode(bitmap(200, 100), "x"));
    EXPECT_EQ(pot->get_width(), 256);
    EXPECT_EQ(pot->get_height(), 128);

    // The spare pixel counts towards the limit: 1024 + 1 is 1025, one more than the default
    // maximum of 1024. The refusal leaves no leaf, bitmap or name behind.
    const auto wide = make<VzAtlas>("w");
    EXPECT_FALSE(wide->addNode(bitmap(1024, 10), "x"));
    EXPECT_FALSE(wide->root->left);
    EXPECT_FALSE(wide->get_bitmapData());
    EXPECT_TRUE(wide->nodes.empty());
}

// The first leaf is 128 x 128 and fills the root. For the 31 x 11 leaf, growing right would give
// 159 x 128 = 20352 pixels, growing down 128 x 139 = 17792, so the smaller area wins.
TEST_F(AtlasTest, GrowsToTheBottomWhenThatIsSmaller) {
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(127, 127), "full"));
    const Ref<VzNode> node = atlas->addNode(bitmap(30, 10), "small");
    ASSERT_TRUE(node);
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_EQ(atlas->get_height(), 139);
    expectAtlasRect(node->rect, 0, 128, 31, 11);
    EXPECT_EQ(atlas->get_bitmapData()->height(), 139);
    // The larger bitmap must still hold what was painted before the growth.
    EXPECT_EQ(atlas->get_bitmapData()->getPixel32(0, 0), 0xFF336699u);
}

// Growing right gives 200 x 100 and growing down 100 x 200, which are equal areas, and the tie
// goes to the right.
TEST_F(AtlasTest, TiesGrowToTheRight) {
    const auto atlas = make<VzAtlas>("a", false, 1, false, VzPoint::get(100, 100));
    ASSERT_TRUE(atlas->addNode(bitmap(99, 99), "one"));
    // The first leaf fits exactly, so there is no rest to split off and the right child stays
    // null.
    EXPECT_FALSE(atlas->root->right);
    const Ref<VzNode> node = atlas->addNode(bitmap(99, 99), "two");
    ASSERT_TRUE(node);
    EXPECT_EQ(atlas->get_width(), 200);
    EXPECT_EQ(atlas->get_height(), 100);
    expectAtlasRect(node->rect, 100, 0, 100, 100);
}

TEST_F(AtlasTest, FillsFreeLeavesBeforeGrowing) {
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(100, 50), "b"));
    const Ref<VzNode> small = atlas->addNode(bitmap(20, 20), "c");
    ASSERT_TRUE(small);
    // The 27 x 51 leaf beside the first bitmap is smaller than the 128 x 77 strip below it.
    expectAtlasRect(small->rect, 101, 0, 21, 21);
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_EQ(atlas->get_height(), 128);
    const Ref<VzNode> strip = atlas->addNode(bitmap(120, 70), "d");
    ASSERT_TRUE(strip);
    expectAtlasRect(strip->rect, 0, 51, 121, 71);
}

// A second leaf of 101 would need 128 + 101 = 229 in either direction, beyond 200. The refusal
// must leave the atlas usable: a leaf of 51 needs just 179 and is accepted afterwards.
TEST_F(AtlasTest, RefusesGrowthBeyondTheMaximum) {
    const auto atlas = make<VzAtlas>("a", false, 1, false, VzPoint::get(128, 128), VzPoint::get(200, 200));
    ASSERT_TRUE(atlas->addNode(bitmap(127, 127), "one"));
    EXPECT_FALSE(atlas->addNode(bitmap(100, 100), "two"));
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_TRUE(atlas->addNode(bitmap(50, 50), "three"));
}

TEST_F(AtlasTest, NoMaximumMeansEveryInsertionGrows) {
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(10, 10), "one"));
    // The setter does not take 0 as "no limit"; it keeps 1024 and returns the value in force.
    EXPECT_EQ(atlas->set_maxWidth(0), 1024);
    // Only a construction with no size at all reaches a maximum of 0, which means no limit.
    const auto unlimited = make<VzAtlas>("u", false, 1, false, VzPoint::get(0, 0), VzPoint::get(0, 0));
    EXPECT_EQ(unlimited->get_maxWidth(), 0);
    ASSERT_TRUE(unlimited->addNode(bitmap(10, 10), "one"));
    // The root starts at 0 x 0 and takes the size of the first leaf, 11 x 11.
    EXPECT_EQ(unlimited->get_width(), 11);
    ASSERT_TRUE(unlimited->addNode(bitmap(1, 1), "two"));
    // A 2 x 2 leaf added to 11 x 11 costs two columns or two rows. The area is compared so that
    // the test does not depend on the direction.
    EXPECT_EQ(unlimited->get_width() * unlimited->get_height(), 11 * 13);
    // The strip added for "two" still has room for another 2 x 2 leaf, yet the area grows from 143
    // to 165: without a maximum, free leaves are not searched first.
    ASSERT_TRUE(unlimited->addNode(bitmap(1, 1), "three"));
    EXPECT_EQ(unlimited->get_width() * unlimited->get_height(), 11 * 15);
    ASSERT_TRUE(unlimited->addNode(bitmap(2000, 3), "wide"));
    EXPECT_GE(unlimited->get_width(), 2001);
}

// At construction a minimum of 2048 is not taken and the minimum stays 128, while an explicit
// maximum of 4096 is kept. Without an explicit maximum, the same request ends with a maximum of
// 128.
TEST_F(AtlasTest, SizeBoundsAtConstructionAndThroughSetters) {
    const auto big = make<VzAtlas>("a", false, 1, false, VzPoint::get(2048, 2048), VzPoint::get(4096, 4096));
    EXPECT_EQ(big->get_minWidth(), 128);
    EXPECT_EQ(big->get_maxWidth(), 4096);
    const auto capped = make<VzAtlas>("b", false, 1, false, VzPoint::get(2048, 2048));
    EXPECT_EQ(capped->get_maxWidth(), 128);

    const auto atlas = make<VzAtlas>("c");
    // set_width returns its argument even when it refuses it, so the getter has to be read to
    // learn the result: 100 is below the minimum and 2000 above the maximum, and both leave 128.
    EXPECT_EQ(atlas->set_width(100), 100);
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_EQ(atlas->set_width(2000), 2000);
    EXPECT_EQ(atlas->get_width(), 128);
    EXPECT_EQ(atlas->set_width(300), 300);
    EXPECT_EQ(atlas->get_width(), 300);
    // The limit setters return the value in force instead. A maximum of 200 is refused while the
    // atlas is 300 wide, and a minimum of 2000 because it exceeds the maximum of 1024.
    EXPECT_EQ(atlas->set_maxWidth(200), 1024);
    EXPECT_EQ(atlas->set_minHeight(2000), 128);
    EXPECT_EQ(atlas->set_minHeight(256), 256);
    // Raising the minimum above the current height pulls the height up with it.
    EXPECT_EQ(atlas->get_height(), 256);
}

// Switching the option on rounds the existing 151 x 128 root up to 256 x 128. The leaf keeps its
// width of 151, so positions already handed out remain valid.
TEST_F(AtlasTest, PowerOfTwoSwitchedOnLater) {
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(150, 20), "x"));
    EXPECT_EQ(atlas->get_width(), 151);
    EXPECT_TRUE(atlas->set_powerOfTwo(true));
    EXPECT_EQ(atlas->get_width(), 256);
    EXPECT_EQ(atlas->get_height(), 128);
    EXPECT_EQ(atlas->root->left->left->rect->width, 151);
    EXPECT_EQ(atlas->getNode("x")->get_width(), 151);

    const auto capped = make<VzAtlas>("b", false, 1, false, VzPoint::get(128, 128), VzPoint::get(200, 200));
    ASSERT_TRUE(capped->addNode(bitmap(150, 20), "x"));
    // 151 would have to become 256, beyond the maximum of 200, so the option is refused and stays
    // off.
    EXPECT_FALSE(capped->set_powerOfTwo(true));
    EXPECT_FALSE(capped->get_powerOfTwo());
    EXPECT_EQ(VzAtlas::getNextPowerOfTwo(0), 1);
    EXPECT_EQ(VzAtlas::getNextPowerOfTwo(64), 64);
    // A fraction above a power moves on to the next one, while an exact power such as 64 stays as
    // it is.
    EXPECT_EQ(VzAtlas::getNextPowerOfTwo(65.9), 128);
}

// Upright, the 10 x 60 bitmap needs 11 x 61, which is too high for the 61 x 11 leaf. Turned, it
// needs exactly 61 x 11, so it fits without growing the atlas.
TEST_F(AtlasTest, TurnsABitmapIntoALyingLeaf) {
    const auto atlas = make<VzAtlas>("a", false, 1, true, VzPoint::get(61, 40));
    // The first bitmap leaves a 61 x 11 leaf below it.
    ASSERT_TRUE(atlas->addNode(bitmap(60, 28), "top"));
    ASSERT_TRUE(atlas->root->right);
    expectAtlasRect(atlas->root->right->rect, 0, 29, 61, 11);
    const Ref<VzNode> node = atlas->addNode(marked(10, 60), "tall");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->rotated);
    expectAtlasRect(node->rect, 0, 29, 61, 11);
    // Turned a quarter clockwise: source (x, y) lands at (59 - y, x) from the corner.
    const auto& pixels = atlas->get_bitmapData();
    EXPECT_EQ(pixels->getPixel32(59, 29), 0xFF000000u);
    EXPECT_EQ(pixels->getPixel32(0, 29), 0xFF000000u | 59u);
    EXPECT_EQ(pixels->getPixel32(0, 29 + 9), 0xFF000000u | 9u << 8 | 59u);
    // Column 60 is the spare pixel of the turned leaf, which lies to its right and not below the
    // original bottom edge.
    EXPECT_EQ(pixels->getPixel32(60, 29), 0u);

    const Ref<VzAtlasFrames> frames = atlas->getAtlasFrames();
    ASSERT_TRUE(frames);
    const Ref<VzFrame> frame = frames->getByName("tall");
    ASSERT_TRUE(frame);
    // The frame leaves the spare pixel out, 60 x 10 inside a leaf of 61 x 11, and its source size
    // is that of the bitmap before turning.
    expectAtlasRect(frame->get_frame(), 0, 29, 60, 10);
    EXPECT_EQ(frame->angle, VzFrameAngle::ANGLE_NEG_90);
    EXPECT_DOUBLE_EQ(frame->sourceSize->x, 10);
    EXPECT_DOUBLE_EQ(frame->sourceSize->y, 60);
}

// The frames collection is built once and then kept in step: later insertions add to the same
// object, and the graphic's width follows when the atlas grows.
TEST_F(AtlasTest, FramesOfTheGraphicFollowTheLeaves) {
    const auto atlas = make<VzAtlas>("atlasName");
    ASSERT_TRUE(atlas->addNode(bitmap(10, 10), "one"));
    const Ref<VzAtlasFrames> frames = atlas->getAtlasFrames();
    ASSERT_TRUE(frames);
    EXPECT_EQ(cache().get("atlasName"), atlas->get_graphic());
    EXPECT_EQ(frames->parent, atlas->get_graphic().get());
    ASSERT_TRUE(frames->getByName("one"));
    expectAtlasRect(frames->getByName("one")->get_frame(), 0, 0, 10, 10);
    // Inserted while the frames exist: its frame comes at once.
    ASSERT_TRUE(atlas->addNode(bitmap(200, 20), "two"));
    EXPECT_TRUE(frames->getByName("two"));
    EXPECT_EQ(atlas->get_graphic()->width, atlas->get_width());
    EXPECT_EQ(atlas->getAtlasFrames(), frames);
    EXPECT_EQ(frames->frames.size(), 2u);

    const Ref<VzNode> node = atlas->getNode("two");
    const auto image = node->getImageFrame();
    ASSERT_TRUE(image);
    expectAtlasRect(image->get_frame()->get_frame(), node->get_x(), node->get_y(), 200, 20);
    // The tiles cover the 200 painted columns without the spare one, so 200 / 50 gives four.
    const Ref<VzTileFrames> tiles = node->getTileFrames(VzPoint::get(50, 20));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->numCols, 4);
    // A node that holds no bitmap yields null instead of an empty frame.
    EXPECT_FALSE(atlas->root->right->getImageFrame());
}

// clear drops nodes, bitmap and cached graphic but leaves the atlas ready for new bitmaps at its
// minimum size. A state change goes further and takes the root away unless the atlas persists.
TEST_F(AtlasTest, ClearAndStateChangesEndTheAtlas) {
    const auto atlas = make<VzAtlas>("gone");
    ASSERT_TRUE(atlas->addNode(bitmap(10, 10), "one"));
    ASSERT_TRUE(atlas->get_graphic());
    atlas->clear();
    EXPECT_TRUE(atlas->nodes.empty());
    EXPECT_FALSE(cache().get("gone"));
    EXPECT_FALSE(atlas->get_bitmapData());
    EXPECT_EQ(atlas->get_width(), 128);
    ASSERT_TRUE(atlas->addNode(bitmap(10, 10), "again"));

    VzG::signals->preStateCreate->dispatch1(nullptr);
    EXPECT_FALSE(atlas->root);
    EXPECT_TRUE(atlas->nodes.empty());

    const auto kept = make<VzAtlas>("kept");
    kept->set_persist(true);
    ASSERT_TRUE(kept->addNode(bitmap(10, 10), "one"));
    kept->get_graphic()->set_useCount(1);
    VzG::signals->preStateCreate->dispatch1(nullptr);
    EXPECT_TRUE(kept->root);
    EXPECT_TRUE(kept->get_graphic()->persist);
    kept->destroy();
    // A second destroy must pass without effect; the test has no expectation here beyond getting
    // through.
    kept->destroy();
}

// Keys are paired with bitmaps by position, and the batch is sorted before insertion: "l" comes
// last in the list but lands in the corner. "m" follows at x = 31, in the leaf beside it.
TEST_F(AtlasTest, BatchesInsertTheLargerFirst) {
    const auto atlas = make<VzAtlas>("a");
    const std::vector<Ref<platform::BitmapData>> bitmaps{bitmap(10, 10), bitmap(30, 5), bitmap(30, 20)};
    const std::vector<std::string> keys{"s", "m", "l"};
    ASSERT_TRUE(atlas->addNodes(bitmaps, keys));
    // The first bitmap sits at the corner; the two others follow it in the free leaves.
    expectAtlasRect(atlas->getNode("l")->rect, 0, 0, 31, 21);
    EXPECT_EQ(atlas->getNode("m")->get_y(), 0);
    EXPECT_EQ(atlas->getNode("m")->get_x(), 31);
    EXPECT_FALSE(atlas->get_tempStorage());
    // Three bitmaps with one key cannot be paired, so the whole batch is refused.
    EXPECT_FALSE(atlas->addNodes(bitmaps, std::vector<std::string>{"x"}));

    const VzAtlas::QueueEntry wide{bitmap(40, 5), "w"}, square{bitmap(20, 20), "q"};
    // Without rotation 40 x 5 sorts before 20 x 20, although its area is 200 against 400. Allowing
    // rotation reverses the order.
    EXPECT_LT(atlas->bitmapSorter(wide, square), 0);
    atlas->allowRotation = true;
    EXPECT_GT(atlas->bitmapSorter(wide, square), 0);
}

// Adding to the queue inserts nothing until it is generated, and generating closes it. Generating
// without a queue is harmless and returns the atlas for chaining.
TEST_F(AtlasTest, QueueOpensAndCloses) {
    const auto atlas = make<VzAtlas>("a");
    EXPECT_EQ(atlas->generateFromQueue(), atlas);
    EXPECT_TRUE(atlas->nodes.empty());
    atlas->createQueue();
    atlas->addToQueue(bitmap(5, 5), "x")->addToQueue(bitmap(8, 8), "y");
    EXPECT_EQ(atlas->get_tempStorage()->size(), 2u);
    EXPECT_TRUE(atlas->nodes.empty());
    atlas->generateFromQueue();
    EXPECT_EQ(atlas->nodes.size(), 2u);
    EXPECT_FALSE(atlas->get_tempStorage());
    // No createQueue is needed here; adding opens a new queue.
    atlas->addToQueue(bitmap(5, 5), "z");
    EXPECT_EQ(atlas->get_tempStorage()->size(), 1u);
    // An empty batch replaces the pending queue, so "z" is dropped without being inserted.
    atlas->addNodes(std::vector<Ref<platform::BitmapData>>{}, std::vector<std::string>{});
    EXPECT_FALSE(atlas->get_tempStorage());
    EXPECT_FALSE(atlas->hasNodeWithName("z"));
}

// A border of 1 on both sides turns a 16 x 16 tile into 18 x 18, written into the caller's own
// point. The key keeps the 16 that came in, since it is made from the original size.
TEST_F(AtlasTest, SpacedTileSheetsGrowTheCallersTileSize) {
    const auto atlas = make<VzAtlas>("a");
    const auto sheet = bitmap(32, 16);
    const Ref<VzPoint> size = VzPoint::get(16, 16);
    const Ref<VzTileFrames> tiles =
        atlas->addNodeWithSpacesAndBorders(sheet, "sheet", size, VzPoint::get(0, 0), VzPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    EXPECT_DOUBLE_EQ(size->x, 18);
    EXPECT_DOUBLE_EQ(size->y, 18);
    const std::string key = "sheet_FrameSize:16_16_Spaces:0_0_Border:1_1";
    ASSERT_TRUE(atlas->hasNodeWithName(key));
    EXPECT_EQ(atlas->getNode(key)->get_width(), 36 + 1);
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_DOUBLE_EQ(tiles->tileSize->x, 16);
    // The second tile's cell starts at 18, and its border moves the picture to (19, 1).
    expectAtlasRect(tiles->frames[1]->get_frame(), 19, 1, 16, 16);

    const Ref<VzPoint> fresh = VzPoint::get(16, 16);
    const Ref<VzTileFrames> again =
        atlas->addNodeWithSpacesAndBorders(sheet, "sheet", fresh, VzPoint::get(0, 0), VzPoint::get(1, 1));
    ASSERT_TRUE(again);
    // When the key already exists, the point is left at 16. The border then comes off that 16,
    // leaving tiles of 14, so callers get a different tile size from the same arguments.
    EXPECT_DOUBLE_EQ(fresh->x, 16);
    EXPECT_EQ(again->numCols, 2);
    EXPECT_DOUBLE_EQ(again->tileSize->x, 14);
    EXPECT_FALSE(atlas->addNodeWithSpacesAndBorders(sheet, std::nullopt, VzPoint::get(16, 16), nullptr));
}

// An empty atlas still writes its header, led by a blank line. Sizes in the text are those of the
// leaf, 101 x 51, not those of the bitmap.
TEST_F(AtlasTest, LibGdxTextOfOneBitmapAndOfAnEmptyAtlas) {
    EXPECT_EQ(make<VzAtlas>("e")->getLibGdxData(),
              "\ne\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(100, 50), "b"));
    EXPECT_EQ(atlas->getLibGdxData(), "\na\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                      "b\n  rotate: false\n  xy: 0, 0\nsize: 101, 51\norig: 101, 51\n"
                                      "  offset: 0, 0\n  index: -1\n");
}

// The text holds leaf sizes, so the frames read back measure 101 x 51 and 21 x 11, and the
// comparison is with the nodes, not the bitmaps. The 128 x 128 sheet stands for the atlas, which
// did not have to grow.
TEST_F(AtlasTest, LibGdxTextReadsBack) {
    const auto atlas = make<VzAtlas>("a");
    ASSERT_TRUE(atlas->addNode(bitmap(100, 50), "b"));
    ASSERT_TRUE(atlas->addNode(bitmap(20, 10), "c"));
    const std::string text = atlas->getLibGdxData();
    const Ref<VzAtlasFrames> read = VzAtlasFrames::fromLibGdx(bitmap(128, 128), text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->frames.size(), 2u);
    for (const auto& [key, node] : atlas->nodes) {
        SCOPED_TRACE(key);
        const Ref<VzFrame> frame = read->getByName(key);
        ASSERT_TRUE(frame);
        expectAtlasRect(frame->get_frame(), node->get_x(), node->get_y(), node->get_width(),
                        node->get_height());
        EXPECT_DOUBLE_EQ(frame->sourceSize->x, node->get_width());
        EXPECT_DOUBLE_EQ(frame->sourceSize->y, node->get_height());
        EXPECT_DOUBLE_EQ(frame->offset->x, 0);
        EXPECT_EQ(frame->angle, VzFrameAngle::ANGLE_0);
    }
}

// The same leaf carries opposite angles depending on the route: "rotate: true" in the text reads
// as ANGLE_90, while the atlas's own frames use ANGLE_NEG_90.
TEST_F(AtlasTest, TurnedNodeReadsBackWithTheOtherAngle) {
    const auto atlas = make<VzAtlas>("a", false, 1, true, VzPoint::get(61, 40));
    ASSERT_TRUE(atlas->addNode(bitmap(60, 28), "top"));
    ASSERT_TRUE(atlas->addNode(bitmap(10, 60), "tall"));
    ASSERT_TRUE(atlas->getNode("tall")->rotated);
    const Ref<VzAtlasFrames> read = VzAtlasFrames::fromLibGdx(bitmap(128, 128), atlas->getLibGdxData());
    ASSERT_TRUE(read);
    const Ref<VzFrame> frame = read->getByName("tall");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->angle, VzFrameAngle::ANGLE_90);
    EXPECT_EQ(atlas->getAtlasFrames()->getByName("tall")->angle, VzFrameAngle::ANGLE_NEG_90);
}

} // namespace
