/*
 * Checks pixel collision between sprites, between a point and a sprite, and the walls built around
 * a camera. The sprites are mostly solid 10 x 10 boxes at chosen places, so each overlap can be
 * worked out by hand, and every sprite pair is checked against the fixture's camera. The bitmap
 * pool is emptied around each test, so its length shows how many bitmaps a check borrowed and gave
 * back.
 */
#include "engine/sprites/util/VzCollision.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/tile/VzTileblock.h"
#include "engine/sprites/util/VzBitmapDataPool.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using vudizi::util::VzBitmapDataPool;
using vudizi::util::VzCollision;

namespace vztest {
namespace {

class VzCollisionTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        cam = make<VzCamera>(0, 0, 320, 180);
        VzBitmapDataPool::clear();
    }
    void TearDown() override {
        VzBitmapDataPool::clear();
        SpriteTest::TearDown();
    }
    // The top byte of the fill is its alpha, the value that the tolerance is compared with.
    static Ref<VzSprite> box(double x, double y, uint32_t fill = 0xFFFFFFFFu, int w = 10, int h = 10) {
        auto s = make<VzSprite>(x, y);
        s->makeGraphic(w, h, static_cast<int32_t>(fill), true);
        return s;
    }
    Ref<VzCamera> cam;
};

TEST_F(VzCollisionTest, OverlapEdgeCases) {
    struct Case {
        double bx;
        uint32_t fillB;
        int32_t tolerance;
        bool hit;
    };
    // The first box spans x 0 to 10, so the second overlaps it by 10 - bx: 1, 0.5 or 0 pixels in
    // the first three rows. A pixel counts when its alpha is at least the tolerance: 0x80 is 128
    // and hits at 128, while 0x7F is 127 and misses.
    const std::vector<Case> cases = {
        {9, 0xFFFFFFFFu, 1, true},    // one whole pixel column
        {9.5, 0xFFFFFFFFu, 1, false}, // half a pixel
        {10, 0xFFFFFFFFu, 0, false},  // touching boxes do not overlap
        {5, 0x00000000u, 1, false},   // transparent pixels are ignored at tolerance 1
        {5, 0x00000000u, 0, true},    // tolerance 0: any overlap of 1 x 1 hits
        {5, 0x80FFFFFFu, 128, true},  {5, 0x7FFFFFFFu, 128, false}, {5, 0xFFFFFFFFu, 255, true},
    };
    for (const auto& c : cases) {
        auto a = box(0, 0);
        auto b = box(c.bx, 0, c.fillB);
        EXPECT_EQ(VzCollision::pixelPerfectCheck(a.get(), b.get(), c.tolerance, cam.get()), c.hit)
            << c.bx << " " << std::hex << c.fillB << " " << std::dec << c.tolerance;
    }
}

TEST_F(VzCollisionTest, TheFacadeForwardsWithFullTolerance) {
    auto a = box(0, 0);
    // The temporary box lives until the end of the full expression, so its raw pointer stays valid
    // during the call.
    EXPECT_TRUE(VzG::pixelPerfectOverlap(a.get(), box(5, 0).get(), 255, cam.get()));
    // At full tolerance only fully opaque pixels count: a nearly opaque sprite does not touch.
    EXPECT_FALSE(VzG::pixelPerfectOverlap(a.get(), box(5, 0, 0xFEFFFFFFu).get(), 255, cam.get()));
    EXPECT_TRUE(VzG::pixelPerfectOverlap(a.get(), box(5, 0, 0xFEFFFFFFu).get(), 1, cam.get()));
}

TEST_F(VzCollisionTest, SeesTransparentMarginsAndUnscaledFrames) {
    auto a = box(0, 0);
    auto b = make<VzSprite>(5, 0);
    auto bmp = bitmap(10, 10, 0u);
    bmp->fillRect(platform::Rectangle(6, 0, 4, 10), 0xFFFFFFFFu); // opaque only on its right part
    b->set_pixels(bmp);
    // The boxes overlap from x 5 to 10, but the opaque columns 6 to 9 land at x 11 to 14, beyond
    // the first sprite. After the move to -5 they land at 1 to 4 and hit.
    EXPECT_FALSE(VzCollision::pixelPerfectCheck(a.get(), b.get(), 1, cam.get()));
    b->set_x(-5);
    EXPECT_TRUE(VzCollision::pixelPerfectCheck(a.get(), b.get(), 1, cam.get()));

    // Drawn at double size the box would reach past x 12, but the check uses its 10 pixel frame,
    // which ends at x 10.
    auto big = box(0, 30);
    big->scale->set(2, 2);
    auto other = box(12, 30);
    EXPECT_FALSE(VzCollision::pixelPerfectCheck(big.get(), other.get(), 1, cam.get()))
        << "frames, not scaled";
}

TEST_F(VzCollisionTest, RotatedSpritesBorrowPooledBitmapsAndReturnThem) {
    auto a = box(0, 0);
    auto b = box(8, 0);
    b->set_angle(45);
    const auto before = VzBitmapDataPool::length;
    EXPECT_TRUE(VzCollision::pixelPerfectCheck(a.get(), b.get(), 1, cam.get()));
    // The pool starts empty, so the two bitmaps the check needs are new, and putting them back
    // raises the length by 2.
    EXPECT_EQ(VzBitmapDataPool::length, before + 2);
    auto far = box(200, 100);
    far->set_angle(10);
    EXPECT_FALSE(VzCollision::pixelPerfectCheck(a.get(), far.get(), 1, cam.get()));
    auto c = box(30, 30);
    // The boxes overlap but this one is fully transparent, so the miss is found by looking at
    // pixels and not by the bounds.
    auto d = box(36, 30, 0u);
    d->set_angle(30);
    EXPECT_FALSE(VzCollision::pixelPerfectCheck(c.get(), d.get(), 1, cam.get()));
    // A lower bound is used because later checks may reuse the bitmaps returned by the first one.
    EXPECT_GE(VzBitmapDataPool::length, 2) << "returned after a miss too";
}

TEST_F(VzCollisionTest, PointCheck) {
    auto s = box(10.5, 20, 0xFFFFFFFFu, 8, 4);
    s->set_pixels(nullptr);
    auto t = make<VzSprite>(10, 20);
    auto bmp = bitmap(8, 4, 0xFFFFFFFFu);
    bmp->setPixel32(0, 0, 0u);
    t->set_pixels(bmp);
    struct Case {
        int px, py, tol;
        bool hit;
    };
    // The sprite covers x 10 to 17 and y 20 to 23, with its top left pixel transparent. That pixel
    // misses at tolerance 1 but hits at 0. So does x 18, the right edge just past the last column,
    // while x 9 lies outside and misses even at 0.
    for (const auto& c : std::vector<Case>{{11, 21, 1, true},
                                           {10, 20, 1, false},
                                           {10, 20, 0, true},
                                           {18, 21, 1, false},
                                           {18, 21, 0, true},
                                           {9, 21, 0, false}})
        EXPECT_EQ(VzCollision::pixelPerfectPointCheck(c.px, c.py, t.get(), c.tol), c.hit)
            << c.px << "," << c.py;
    t->set_alpha(0.5);
    // The tile renderer scales the pixel's alpha by the sprite's (the frame pixels may already
    // carry the sprite's colour transform, which scales it once more).
    EXPECT_TRUE(VzCollision::pixelPerfectPointCheck(12, 21, t.get(), 60));
    EXPECT_FALSE(VzCollision::pixelPerfectPointCheck(12, 21, t.get(), 128));
}

TEST_F(VzCollisionTest, CameraWalls) {
    auto c = make<VzCamera>(100, 50, 640, 480);
    if (!VzG::worldBounds) VzG::worldBounds = math::VzRect::get();
    auto out = VzCollision::createCameraWall(c.get(), true, 10, true);
    ASSERT_EQ(out->members.size(), 4u);
    // The cast is unchecked and relies on the group holding only tile blocks.
    auto at = [&](std::size_t i) { return static_cast<tile::VzTileblock*>(out->members[i].get()); };
    // The order is left, right, top, bottom. Outside walls 10 thick put the left one at x 100 - 10
    // = 90, the right at 100 + 640 = 740 and the bottom at y 50 + 480 = 530; the top and bottom
    // are 640 + 2 * 10 = 660 wide.
    const double expect[4][4] = {
        {90, 60, 10, 460}, {740, 60, 10, 460}, {90, 40, 660, 10}, {90, 530, 660, 10}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(at(i)->x, expect[i][0]) << i;
        EXPECT_DOUBLE_EQ(at(i)->y, expect[i][1]) << i;
        EXPECT_DOUBLE_EQ(at(i)->width, expect[i][2]) << i;
        EXPECT_DOUBLE_EQ(at(i)->height, expect[i][3]) << i;
        EXPECT_TRUE(at(i)->immovable);
        EXPECT_FALSE(at(i)->active);
    }
    // The last argument was true, so the world bounds were moved to take in the outside walls.
    EXPECT_DOUBLE_EQ(VzG::worldBounds->x, 90);
    EXPECT_DOUBLE_EQ(VzG::worldBounds->width, 660);
    auto in = VzCollision::createCameraWall(c.get(), false, 10, false);
    auto inner = static_cast<tile::VzTileblock*>(in->members[3].get());
    // Placed inside, the bottom wall keeps the camera's x and width and starts at y 50 + 480 - 10
    // = 520.
    EXPECT_DOUBLE_EQ(inner->x, 100);
    EXPECT_DOUBLE_EQ(inner->y, 520);
    EXPECT_DOUBLE_EQ(inner->width, 640);
}

} // namespace
} // namespace vztest
