/*
 * Checks the bitmap helpers on small bitmaps with results that can be worked out by hand, then the
 * pool that hands out used bitmaps again. The pool is static state shared by the whole program, so
 * its fixture empties it and restores the limit of 8 before and after each test. The pool tests
 * compare references, which shows whether the same bitmap came back or a new one.
 */
#include "engine/sprites/util/VzBitmapDataUtil.h"

#include "engine/sprites/util/VzBitmapDataPool.h"
#include "kit/Error.h"

#include <gtest/gtest.h>

using namespace vudizi;
using platform::BitmapData;
using util::VzBitmapDataPool;
using util::VzBitmapDataUtil;

namespace {

Ref<BitmapData> bitmap(int w, int h, uint32_t fill = 0xFF000000u, bool transparent = true) {
    return make<BitmapData>(w, h, transparent, fill);
}

} // namespace

TEST(VzBitmapDataUtil, ChannelArithmetic) {
    // The difference wraps to one byte: 10 - 20 = -10, which becomes 246.
    EXPECT_EQ(VzBitmapDataUtil::getDiff(10, 20), 246);
    EXPECT_EQ(VzBitmapDataUtil::getDiff(20, 10), 10);
    // The weight is out of 256, not 255: 100 + (200 - 100) * 128 / 256 = 150, and 256 gives the
    // first colour in full.
    EXPECT_EQ(VzBitmapDataUtil::mergeColorComponent(200, 100, 128), 150);
    EXPECT_EQ(VzBitmapDataUtil::mergeColorComponent(200, 100, 256), 200);
    EXPECT_EQ(VzBitmapDataUtil::mergeColorComponent(200, 100, 0), 100);
    // Four bytes a pixel: 100 * 50 * 4.
    EXPECT_EQ(VzBitmapDataUtil::getMemorySize(*bitmap(100, 50)), 20000);
}

TEST(VzBitmapDataUtil, Compare) {
    const Ref<BitmapData> a = bitmap(10, 10), b = bitmap(10, 10);
    // The result is a number or a bitmap: 0 for equal content, -3 for different widths, -4 for
    // different heights, and otherwise a picture of the differences.
    EXPECT_EQ(VzBitmapDataUtil::compare(a, a), Dynamic(0));
    EXPECT_EQ(VzBitmapDataUtil::compare(a, b), Dynamic(0));
    EXPECT_EQ(VzBitmapDataUtil::compare(a, bitmap(12, 10)), Dynamic(-3));
    EXPECT_EQ(VzBitmapDataUtil::compare(a, bitmap(10, 12)), Dynamic(-4));
    a->setPixel32(3, 4, 0xFF102030u);
    b->setPixel32(3, 4, 0xFF203040u);
    const Dynamic diff = VzBitmapDataUtil::compare(a, b);
    const auto* marked = diff.getObjectAs<BitmapData>();
    ASSERT_NE(marked, nullptr);
    // Each colour channel holds the wrapped difference, 0x10 - 0x20 = 0xF0, and alpha is full so
    // that the pixel shows. Equal pixels stay 0.
    EXPECT_EQ(marked->getPixel32(3, 4), 0xFFF0F0F0u);
    EXPECT_EQ(marked->getPixel32(0, 0), 0u);
}

TEST(VzBitmapDataUtil, ReplaceColor) {
    const Ref<BitmapData> b = bitmap(4, 4);
    // Null means that nothing was replaced. When positions are asked for, as in the next call, the
    // result is an empty list instead.
    EXPECT_FALSE(VzBitmapDataUtil::replaceColor(*b, 0xFFFFFFFFu, 0xFF00FF00u));
    const auto none = VzBitmapDataUtil::replaceColor(*b, 0xFFFFFFFFu, 0xFF00FF00u, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    b->setPixel32(1, 2, 0xFFFFFFFFu);
    b->setPixel32(3, 3, 0xFFFFFFFFu);
    // The rectangle covers x and y from 0 to 2, so the white pixel at (3, 3) is left for the last
    // call.
    const auto found =
        VzBitmapDataUtil::replaceColor(*b, 0xFFFFFFFFu, 0xFF00FF00u, true, math::VzRect::get(0, 0, 3, 3));
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->x, 1);
    EXPECT_EQ((*found)[0]->y, 2);
    EXPECT_EQ(b->getPixel32(1, 2), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(3, 3), 0xFFFFFFFFu);
    // One pixel is replaced here, so the list exists, but it is empty because positions were not
    // asked for.
    const auto changed = VzBitmapDataUtil::replaceColor(*b, 0xFFFFFFFFu, 0xFF00FF00u);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->empty());
}

TEST(VzBitmapDataUtil, AddSpacesAndBordersExtrudesEdges) {
    const Ref<BitmapData> sheet = bitmap(64, 32);
    sheet->fillRect({0, 0, 32, 32}, 0xFFFF0000u);
    sheet->fillRect({32, 0, 32, 32}, 0xFF0000FFu);
    const Ref<BitmapData> padded = VzBitmapDataUtil::addSpacesAndBorders(
        sheet, math::VzPoint::get(32, 32), math::VzPoint::get(2, 2), math::VzPoint::get(1, 1));
    // Two frames, one gap and a border on both sides of each frame: 2 * 32 + 2 + 4 = 70. The
    // height is 32 + 2 = 34.
    EXPECT_EQ(padded->width(), 70);
    EXPECT_EQ(padded->height(), 34);
    EXPECT_EQ(padded->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(padded->getPixel32(37, 1), 0xFF0000FFu);
    // The border repeats the nearest edge pixel of its frame. Across, the first frame with borders
    // takes x 0 to 33, the gap 34 to 35, and the second starts with its border at 36.
    EXPECT_EQ(padded->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(padded->getPixel32(33, 33), 0xFFFF0000u);
    EXPECT_EQ(padded->getPixel32(36, 0), 0xFF0000FFu);
    EXPECT_EQ(padded->getPixel32(35, 5), 0u);
    EXPECT_THROW((void)VzBitmapDataUtil::addSpacesAndBorders(sheet, math::VzPoint::get(0, 32)), Error);
}

TEST(VzBitmapDataUtil, GenerateRotationsSheetSize) {
    const Ref<BitmapData> brush = bitmap(10, 20, 0xFFFFFFFFu);
    const Ref<BitmapData> sheet = VzBitmapDataUtil::generateRotations(brush, 16);
    // A cell is as wide as the brush's longer side, 20, and 16 rotations make a 4 x 4 grid.
    EXPECT_EQ(sheet->width(), 80);
    EXPECT_EQ(sheet->height(), 80);
    // The first cell holds the brush upright about the cell centre.
    EXPECT_EQ(sheet->getPixel32(10, 10), 0xFFFFFFFFu);
    // The brush is 10 wide in a cell of 20, so upright it covers x 5 to 14 and leaves x 1 empty.
    EXPECT_EQ(sheet->getPixel32(1, 10), 0u);
    const Ref<BitmapData> buffered = VzBitmapDataUtil::generateRotations(brush, 16, false, true);
    // The buffer makes each cell half as large again: 4 * 30 = 120.
    EXPECT_EQ(buffered->width(), 120);
    const Ref<BitmapData> ten = VzBitmapDataUtil::generateRotations(brush, 10);
    // Ten rotations take 4 columns and 3 rows, so two cells are spare.
    EXPECT_EQ(ten->width(), 80);
    EXPECT_EQ(ten->height(), 60);
    EXPECT_THROW((void)VzBitmapDataUtil::generateRotations(brush, 0), Error);
}

TEST(VzBitmapDataUtil, MergeClipsAgainstNegativeDestinations) {
    const Ref<BitmapData> source = bitmap(10, 10, 0xFFFFFFFFu);
    const Ref<BitmapData> dest = bitmap(10, 10, 0xFF000000u);
    // Both are named variables because merge clips them in place: a destination x of -5 cuts five
    // columns off the source's left and moves the point to 0.
    platform::Rectangle r(0, 0, 10, 10);
    platform::Point p(-5, 0);
    VzBitmapDataUtil::merge(*source, r, *dest, p, 256, 128, 0, 256);
    EXPECT_EQ(r, platform::Rectangle(5, 0, 5, 10));
    EXPECT_EQ(p, platform::Point(0, 0));
    // Each channel has its own weight: red 256 takes the source, green 128 gives 255 * 128 / 256 =
    // 127 (0x7F), and blue 0 keeps the destination.
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFFF7F00u);
    EXPECT_EQ(dest->getPixel32(5, 0), 0xFF000000u);
}

class VzBitmapDataPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzBitmapDataPool::clear();
        // The limit must be restored too, since a test lowers it to 1.
        VzBitmapDataPool::set_maxLength(8);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(VzBitmapDataPoolTest, MatchingReuseAndRefill) {
    const Ref<BitmapData> big = bitmap(20, 20, 0xFF112233u);
    VzBitmapDataPool::put(big);
    // The pooled bitmap is transparent, so a request for an opaque one does not match it.
    EXPECT_NE(VzBitmapDataPool::get(10, 10, false), big);
    // An exact request refuses the larger 20 x 20 bitmap and gets a new one, white when no colour
    // is given.
    const Ref<BitmapData> exact = VzBitmapDataPool::get(10, 10, true, std::nullopt, true);
    EXPECT_NE(exact, big);
    EXPECT_EQ(exact->width(), 10);
    EXPECT_EQ(exact->getPixel32(0, 0), 0xFFFFFFFFu);
    // Without the exact flag a larger bitmap will do. Only the requested 10 x 10 area is refilled,
    // so the old colour remains at (15, 15) and callers must not read past the size they asked
    // for.
    const Ref<BitmapData> reused = VzBitmapDataPool::get(10, 10, true, 0xFF00FF00u);
    EXPECT_EQ(reused, big);
    EXPECT_EQ(reused->getPixel32(9, 9), 0xFF00FF00u);
    EXPECT_EQ(reused->getPixel32(15, 15), 0xFF112233u);
    EXPECT_EQ(VzBitmapDataPool::length, 0);
}

TEST_F(VzBitmapDataPoolTest, EvictsTheOldest) {
    std::vector<Ref<BitmapData>> all;
    // The ninth put exceeds the limit of 8 and disposes the first bitmap.
    for (int i = 0; i < 9; ++i) {
        all.push_back(bitmap(1, 1));
        VzBitmapDataPool::put(all.back());
    }
    EXPECT_TRUE(all[0]->disposed());
    EXPECT_FALSE(all[1]->disposed());
    EXPECT_EQ(VzBitmapDataPool::length, 8);
    // Lowering the limit evicts at once, oldest first, so only bitmaps 7 and 8 remain.
    VzBitmapDataPool::set_maxLength(2);
    EXPECT_EQ(VzBitmapDataPool::length, 2);
    EXPECT_TRUE(all[6]->disposed());
    EXPECT_FALSE(all[7]->disposed());
    VzBitmapDataPool::set_maxLength(1);
    // Bitmap 8 is the one left under the limit of 1, so this put pushes it out.
    VzBitmapDataPool::put(bitmap(1, 1));
    EXPECT_EQ(VzBitmapDataPool::length, 1);
    EXPECT_TRUE(all[8]->disposed());
    VzBitmapDataPool::clear();
    EXPECT_EQ(VzBitmapDataPool::length, 0);
    EXPECT_EQ(VzBitmapDataPool::get(1, 1)->width(), 1);
}
