/*
 * Checks how a nine-slice sprite cuts a source picture at two cut points, paints the nine sections
 * at the asked size and shares the result. Most tests build a panel, read the pixels back and
 * compare them with the source, then look at the static records of painted pictures and cut
 * sections. Those records and the cut counter belong to the class, not to a sprite, so the exact
 * counts expected here hold only because the fixture resets them around each test. The order of
 * creating, resizing and destroying sprites matters too, since the sprite that painted a picture
 * owns its record.
 */
#include "engine/addons/ui/VzUI9SliceSprite.h"

#include "engine/graphics/VzGraphic.h"
#include "engine/system/VzAssets.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::BitmapData;
using platform::Rectangle;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::VzUI9SliceSprite;

constexpr const char* CHROME = "vudizi/vudizi-ui/img/chrome.png";

// Every test starts with no painted pictures and no cut sections.
class UI9SliceTest : public vztest::GraphicsTest {
protected:
    // The base fixture goes first here and last in TearDown, so the static caches are reset while
    // the graphics set-up of the base is in place.
    void SetUp() override {
        GraphicsTest::SetUp();
        VzUI9SliceSprite::resetCaches();
        VzUI9SliceSprite::useSectionCache = true;
    }
    void TearDown() override {
        VzUI9SliceSprite::resetCaches();
        VzUI9SliceSprite::useSectionCache = true;
        GraphicsTest::TearDown();
    }
    // The panel sits at the origin, and its size goes in as a rectangle. A null graphic selects
    // the default chrome picture, and empty slices select the default cut points.
    static Ref<VzUI9SliceSprite> panel(const vudizi::graphics::VzGraphicAsset& graphic, double w, double h,
                                       VzUI9SliceSprite::Slice9 slices = std::nullopt, int32_t tile = 0,
                                       std::optional<std::string> id = std::nullopt) {
        return make<VzUI9SliceSprite>(0, 0, graphic, Rectangle(0, 0, w, h), std::move(slices), tile, false,
                                      std::move(id));
    }
    // Compares two blocks pixel by pixel, alpha included, and stops at the first difference. The
    // caller must pick blocks that lie inside both pictures.
    static bool sameBlock(const BitmapData& a, int ax, int ay, const BitmapData& b, int bx, int by, int w,
                          int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.getPixel32(ax + x, ay + y) != b.getPixel32(bx + x, by + y)) return false;
        return true;
    }
};

TEST_F(UI9SliceTest, TheDefaultChromeKeepsItsCornersAndStretchesItsEdgesAndMiddle) {
    const Ref<BitmapData> source = vudizi::system::VzAssets::getBitmapData(CHROME);
    ASSERT_TRUE(source);
    auto sprite = panel(nullptr, 40, 20);
    EXPECT_EQ(sprite->assetId(), CHROME);
    // The four numbers are x1, y1, x2, y2. The left column is 4 wide, the middle 7 - 4 = 3 and the
    // right one 5, so in a 40 wide panel the right column starts at 40 - 5 = 35 and the middle
    // grows to 35 - 4 = 31. Downwards, the bottom row starts at 20 - 5 = 15.
    EXPECT_EQ(sprite->slice9(), (std::vector<int32_t>{4, 4, 7, 7})) << "no slices: the default ones";
    const Ref<BitmapData> picture = sprite->get_pixels();
    ASSERT_EQ(picture->width(), 40);
    ASSERT_EQ(picture->height(), 20);
    EXPECT_TRUE(sameBlock(*picture, 0, 0, *source, 0, 0, 4, 4)) << "top left";
    EXPECT_TRUE(sameBlock(*picture, 35, 0, *source, 7, 0, 5, 4)) << "top right 5 by 4 at (35, 0)";
    EXPECT_TRUE(sameBlock(*picture, 0, 15, *source, 0, 7, 4, 5)) << "bottom left";
    EXPECT_TRUE(sameBlock(*picture, 35, 15, *source, 7, 7, 5, 5)) << "bottom right";
    // The middle (3 by 3 of one face colour) fills 31 by 11 at (4, 4); the top edge keeps its rows.
    for (const auto& [x, y] : {std::pair{4, 4}, {34, 14}, {20, 9}})
        EXPECT_EQ(picture->getPixel32(x, y), source->getPixel32(5, 5)) << x << "," << y;
    for (int row = 0; row < 4; ++row) EXPECT_EQ(picture->getPixel32(20, row), source->getPixel32(5, row));
    // Column 37 is 2 pixels into the right edge, which is source column 7 + 2 = 9. Row 9 lies in
    // the part stretched downwards, where source row 5 shows.
    EXPECT_EQ(picture->getPixel32(37, 9), source->getPixel32(9, 5)) << "the right edge, 5 by 11 at (35, 4)";

    // The keys as the cache and the records name them.
    EXPECT_EQ(sprite->paintScale9_id, std::string(CHROME) + "_4,4,7,7_(x: 0 | y: 0 | w: 40 | h: 20)");
    EXPECT_TRUE(cache().checkCache(std::string(CHROME) + "_4,4,7,7_40x20_0_false"));
    ASSERT_TRUE(VzUI9SliceSprite::sectionCache);
    // A section's key ends in its x, y, width and height in the source: here the top right corner.
    EXPECT_EQ(VzUI9SliceSprite::sectionCache->count(std::string(CHROME) + "_7_0_5_4_"), 1u);
    // Four corners, four edges and the middle are cut once each.
    EXPECT_EQ(VzUI9SliceSprite::cacheCounter, 9);
    sprite->destroy();
}

// Columns of three colours across the top edge and the middle, so that tiling shows.
Ref<BitmapData> ui9SliceStripes() {
    // The coloured columns 4 to 6 are exactly the middle span of the default cut, so one tile is
    // one run of red, green and blue. The columns beside them stay black.
    auto image = make<BitmapData>(12, 12, true, 0xFF000000u);
    constexpr uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int y = 0; y < 12; ++y)
        for (int x = 4; x < 7; ++x) image->setPixel32(x, y, colours[x - 4]);
    return image;
}

TEST_F(UI9SliceTest, TilingRepeatsTheEdgesEveryThreePixelsAndAZeroWidthSectionIsSkipped) {
    const Ref<BitmapData> stripes = ui9SliceStripes();
    // The three panels share the id and the size and differ in tile mode or slices, so each must
    // get a picture of its own and not the one painted before it.
    auto tiled = panel(stripes, 40, 20, std::nullopt, VzUI9SliceSprite::TILE_H, "stripes");
    const Ref<BitmapData> picture = tiled->get_pixels();
    // The span is 31 wide, which is ten full tiles and one column over: at x = 34, (34 - 4) % 3 is
    // 0, so it ends on red again.
    for (int x = 4; x < 35; ++x) {
        EXPECT_EQ(picture->getPixel32(x, 0), stripes->getPixel32(4 + (x - 4) % 3, 0)) << "top at " << x;
        EXPECT_EQ(picture->getPixel32(x, 10), stripes->getPixel32(4 + (x - 4) % 3, 5)) << "middle at " << x;
    }
    // Three source columns spread over 31 pixels take a little over ten each, so x = 5 and x = 12
    // both lie in the first one.
    auto stretched = panel(stripes, 40, 20, std::nullopt, 0, "stripes");
    EXPECT_EQ(stretched->get_pixels()->getPixel32(5, 0), stretched->get_pixels()->getPixel32(12, 0))
        << "stretched, a column is about ten pixels wide";

    // x1 = x2: the top, middle and bottom sections are 0 wide; the paint ends and leaves them white.
    auto thin =
        panel(stripes, 40, 20, std::vector<int32_t>{4, 4, 4, 7}, VzUI9SliceSprite::TILE_BOTH, "stripes");
    // White is the untouched canvas, and x = 20 lies in the span of the zero-wide top section.
    EXPECT_EQ(thin->get_pixels()->getPixel32(20, 0), 0xFFFFFFFFu);
    EXPECT_EQ(thin->get_pixels()->getPixel32(0, 0), stripes->getPixel32(0, 0));
    for (auto* s : {tiled.get(), stretched.get(), thin.get()}) s->destroy();
}

TEST_F(UI9SliceTest, ASecondSpriteOfTheSamePictureLoadsItAndDestroyingThePainterPurges) {
    auto painter = panel(nullptr, 40, 20);
    const std::string id = painter->paintScale9_id;
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->at(id).useCount, 1);
    auto second = panel(nullptr, 40, 20);
    // The second sprite finds the finished picture in the graphics cache, so it neither cuts
    // sections nor takes a share in the record.
    EXPECT_EQ(VzUI9SliceSprite::cacheCounter, 9) << "nothing cut again";
    EXPECT_EQ(second->paintScale9_id, "") << "only painters are counted";
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->at(id).useCount, 1);
    EXPECT_EQ(second->get_pixels(), painter->get_pixels());

    // The painter held the one count, so its end removes the record and the cut sections. The
    // bitmap itself must outlive it, because the second sprite still shows it.
    painter->destroy();
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->count(id), 0u);
    EXPECT_TRUE(VzUI9SliceSprite::sectionCache->empty());
    EXPECT_NE(second->get_pixels()->getPixel32(20, 10), 0xFFFFFFFFu) << "the cached picture still shows";
    painter->destroy();
    second->destroy();

    // A painter that moves to another picture lets go of the first.
    auto mover = panel(nullptr, 40, 20);
    // The size is part of the id, so a resize means a new record, and the old one has to go or it
    // would stay behind for good.
    mover->resize(50, 30);
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->count(id), 0u);
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->size(), 1u);
    mover->destroy();
    EXPECT_TRUE(VzUI9SliceSprite::bitmapsCreated->empty());
}

TEST_F(UI9SliceTest, APictureDroppedFromTheCacheIsPaintedAgainWithoutRecounting) {
    auto sprite = panel(nullptr, 40, 20);
    const std::string id = sprite->paintScale9_id;
    cache().removeByKey(std::string(CHROME) + "_4,4,7,7_40x20_0_false");
    // The size is unchanged and so is the id, but the cached picture is gone and must be painted
    // anew. The count has to stay at 1: at 2, the single destroy below would leave the record
    // behind.
    sprite->resize(40, 20);
    const Ref<BitmapData> source = vudizi::system::VzAssets::getBitmapData(CHROME);
    EXPECT_TRUE(sameBlock(*sprite->get_pixels(), 35, 0, *source, 7, 0, 5, 4)) << "not a white canvas";
    EXPECT_EQ(VzUI9SliceSprite::bitmapsCreated->at(id).useCount, 1);
    sprite->destroy();
    EXPECT_TRUE(VzUI9SliceSprite::bitmapsCreated->empty());
}

TEST_F(UI9SliceTest, SizesMissingSourcesAndSizeOnly) {
    // Zero and negative sizes are both raised to 1.
    auto tiny = panel(nullptr, 0, -5);
    EXPECT_EQ(tiny->get_pixels()->width(), 1);
    EXPECT_EQ(tiny->get_pixels()->height(), 1);
    tiny->destroy();

    // The last argument is width over height, so a 40 by 40 request becomes 40 by 40 / 2 = 20.
    auto ratio = make<VzUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 40, 40), std::nullopt, 0, false,
                                        std::nullopt, 2.0);
    EXPECT_EQ(ratio->get_width(), 40);
    EXPECT_EQ(ratio->get_height(), 20) << "the ratio holds";
    ratio->destroy();

    auto missing = panel(std::string("assets/gfx/no_such_image.png"), 30, 10);
    EXPECT_EQ(missing->paintScale9_id, "");
    EXPECT_EQ(missing->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu) << "nothing painted";
    // The record map may be null as well as empty, so the pointer is tested before it is used.
    EXPECT_TRUE(!VzUI9SliceSprite::bitmapsCreated || VzUI9SliceSprite::bitmapsCreated->empty());
    missing->destroy();

    // The ratio of -1 holds nothing, so 30 by 12 stays as asked. The final true asks for a size
    // without a picture.
    auto later = make<VzUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 30, 12), std::nullopt, 0, false,
                                        std::nullopt, -1.0, nullptr, VzUI9SliceSprite::RESIZE_RATIO_Y, true);
    EXPECT_EQ(later->get_width(), 30);
    EXPECT_EQ(later->get_height(), 12);
    EXPECT_FALSE(later->graphic) << "no picture before the first resize";
    // The 1 by 1 panel cut its four corners only (no edge fits) and purged them when destroyed;
    // the 40 by 20 one cut all nine again; the missing source and the size-only panel cut none.
    EXPECT_EQ(VzUI9SliceSprite::cacheCounter, 13);
    later->destroy();
}

TEST_F(UI9SliceTest, RectanglesFromText) {
    // Both readers want exactly four parts and give nothing for three or five.
    EXPECT_EQ(VzUI9SliceSprite::getRectFromString("1,2,3"), std::nullopt);
    const auto rect = VzUI9SliceSprite::getRectFromString("1,2,3,4");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, 1);
    EXPECT_EQ(rect->y, 2);
    EXPECT_EQ(rect->width, 3);
    EXPECT_EQ(rect->height, 4);
    // A part that is no number reads as 0 and does not spoil the rest.
    EXPECT_EQ(VzUI9SliceSprite::getRectIntsFromString("6,x,11,11"), (std::vector<int32_t>{6, 0, 11, 11}));
    EXPECT_EQ(VzUI9SliceSprite::getRectIntsFromString("1,2,3,4,5"), std::nullopt);
}

} // namespace
