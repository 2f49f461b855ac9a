/*
 * Checks the camera in blit mode, where it draws into a pixel buffer of its own and a bitmap puts
 * that buffer on the stage. The fixture turns the mode on before a test makes its camera, because
 * construction settles whether there is a buffer or a canvas. Tests then draw small dots or
 * triangles and read single pixels back as ARGB values. Others follow the buffer through resizing,
 * the screen sprite with its cached picture, the frame loop and the colour effects.
 */
#include "engine/sprites/VzSprite.h"
#include "platform/display/Bitmap.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;

namespace {

class CameraBlitTest : public vztest::CameraTest {
protected:
    // The flags are set after the base SetUp, so they have the last word over whatever it chose.
    void SetUp() override {
        CameraTest::SetUp();
        VzG::renderBlit = true;
        VzG::renderTile = false;
    }
    // Two pixels wide, so a test can check one pixel inside and the first one past the edge: drawn
    // at x 3 it covers 3 and 4, and 5 stays blank.
    static Ref<platform::BitmapData> dot(uint32_t color = 0xFFFF0000u) {
        return make<platform::BitmapData>(2, 2, true, color);
    }
};

} // namespace

TEST_F(CameraBlitTest, ConstructionMakesTheBufferAndShowsIt) {
    auto cam = camera(40, 30);
    ASSERT_TRUE(cam->buffer);
    EXPECT_EQ(cam->buffer->width(), 40);
    EXPECT_EQ(cam->buffer->height(), 30);
    EXPECT_TRUE(cam->pixelPerfectRender);
    EXPECT_FALSE(cam->canvas);
    ASSERT_TRUE(cam->_flashBitmap);
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    cam->set_antialiasing(true);
    EXPECT_TRUE(cam->_flashBitmap->smoothing);
    cam->set_alpha(0.5);
    EXPECT_EQ(cam->_flashBitmap->get_alpha(), 0.5);
}

TEST_F(CameraBlitTest, AtTheInitialZoomDrawsLandAtTheirMatrix) {
    auto cam = camera(40, 30);
    EXPECT_FALSE(cam->_useBlitMatrix);
    EXPECT_EQ(cam->viewOffsetX, 0);
    cam->drawPixels(nullptr, dot(), math::VzMatrix(1, 0, 0, 1, 3, 4));
    EXPECT_EQ(cam->buffer->getPixel32(3, 4), 0xFFFF0000u);
    EXPECT_EQ(cam->buffer->getPixel32(5, 4), 0u);
    // The blend mode is applied.
    cam->drawPixels(nullptr, dot(0xFF00FF00u), math::VzMatrix(1, 0, 0, 1, 3, 4), nullptr,
                    platform::BlendMode::ADD);
    // Red plus green, added channel by channel: FF0000 + 00FF00 gives FFFF00.
    EXPECT_EQ(cam->buffer->getPixel32(3, 4), 0xFFFFFF00u);
}

TEST_F(CameraBlitTest, HalfZoomUsesTheBlitMatrix) {
    auto cam = camera(640, 360, 1);
    cam->set_zoom(0.5);
    // The view is 640 / 0.5 = 1280 wide, so it starts at (640 - 1280) / 2 = -320; vertically (360
    // - 720) / 2 = -180.
    EXPECT_EQ(cam->viewOffsetX, -320);
    EXPECT_EQ(cam->viewOffsetY, -180);
    EXPECT_TRUE(cam->_useBlitMatrix);
    // The shrinking happens while drawing into the buffer, so the bitmap must keep scale 1 or the
    // picture would be halved twice.
    EXPECT_EQ(cam->_flashBitmap->get_scaleX(), 1);
    auto r = math::VzRect::get(100, 100, 50, 50);
    cam->transformRect(r);
    // (100 + 320) * 0.5 = 210 and (100 + 180) * 0.5 = 140, while the size is only halved.
    EXPECT_EQ(r->x, 210);
    EXPECT_EQ(r->y, 140);
    EXPECT_EQ(r->width, 25);
    EXPECT_EQ(r->height, 25);
    r->put();
    auto p = math::VzPoint::get(100, 100);
    cam->transformPoint(p);
    EXPECT_EQ(p->x, 210);
    // A vector is scaled but not moved by the view offset: 20 * 0.5 = 10.
    cam->transformVector(p->set(10, 20));
    EXPECT_EQ(p->y, 10);
    p->put();
    // The frame's checkResize brings the blit matrix up to the new view offsets; then a dot at
    // world 0 draws, halved, at (160, 90).
    cam->checkResize();
    cam->drawPixels(nullptr, make<platform::BitmapData>(4, 4, true, 0xFF0000FFu), math::VzMatrix());
    EXPECT_EQ(cam->buffer->getPixel32(160, 90), 0xFF0000FFu);
    EXPECT_EQ(cam->buffer->getPixel32(162, 90), 0u);
}

TEST_F(CameraBlitTest, ZoomInScalesTheBitmapInstead) {
    auto cam = camera(100, 100, 1);
    cam->set_zoom(2);
    EXPECT_FALSE(cam->_useBlitMatrix);
    EXPECT_EQ(cam->_flashBitmap->get_scaleX(), 2);
    // The view is 50 wide, so it starts at (100 - 50) / 2 = 25, and the dot at 30 goes unscaled to
    // buffer pixel 5.
    EXPECT_EQ(cam->viewOffsetX, 25);
    cam->drawPixels(nullptr, dot(), math::VzMatrix(1, 0, 0, 1, 30, 30));
    EXPECT_EQ(cam->buffer->getPixel32(5, 5), 0xFFFF0000u);
}

TEST_F(CameraBlitTest, CopyPixelsDropsTheFractionOfTheViewOffset) {
    auto cam = camera(40, 30);
    cam->viewOffsetX = 10.7;
    cam->viewOffsetY = 0;
    // The offset 10.7 counts as 10, which puts the dot at 20 - 10 = 10. Rounding down after
    // subtracting would give 9, hence the check that pixel 9 is blank.
    cam->copyPixels(nullptr, dot(), nullptr, platform::Point(20, 5));
    EXPECT_EQ(cam->buffer->getPixel32(10, 5), 0xFFFF0000u);
    EXPECT_EQ(cam->buffer->getPixel32(9, 5), 0u);
}

TEST_F(CameraBlitTest, TrianglesOutsideTheCameraLeaveTheBufferUntouched) {
    auto cam = camera(40, 30);
    auto g = graphic(4, 4, 0xFF00FF00u);
    const std::vector<int> idx{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    cam->drawTriangles(g, std::vector<double>{-20, 0, -10, 0, -10, 10}, idx, uv);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(cam->buffer->getPixel32(x, y), 0u);
    EXPECT_TRUE(VzCamera::drawVertices.empty());
    // This triangle contains (2, 2), which shows that the blank buffer above came from culling and
    // not from a call that draws nothing.
    cam->drawTriangles(g, std::vector<double>{0, 0, 20, 0, 0, 20}, idx, uv);
    EXPECT_EQ(cam->buffer->getPixel32(2, 2), 0xFF00FF00u);
}

TEST_F(CameraBlitTest, CheckResizeReplacesTheBufferOnlyWhenTheSizeChanged) {
    auto cam = camera(40, 30);
    // Holding a reference keeps the old buffer alive, so a new one cannot get the same address and
    // compare equal by chance.
    const Ref<platform::BitmapData> before = cam->buffer;
    cam->checkResize();
    EXPECT_EQ(cam->buffer, before);
    cam->set_width(50);
    cam->checkResize();
    EXPECT_NE(cam->buffer, before);
    EXPECT_EQ(cam->buffer->width(), 50);
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    EXPECT_EQ(cam->_flashRect.width, 50);
    EXPECT_EQ(cam->_fill->width(), 50);
}

TEST_F(CameraBlitTest, ScreenSpriteShowsTheBufferAndTheOldPictureLeavesTheCache) {
    auto cam = camera(40, 30);
    ASSERT_TRUE(cam->screen);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer);
    EXPECT_EQ(cam->screen->origin->x, 0);
    EXPECT_EQ(cam->screen->origin->y, 0);
    const Ref<graphics::VzGraphic> first = cam->screen->graphic;
    ASSERT_TRUE(first && first->key);
    // The key is copied, so the lookup after the resize does not depend on what the old graphic
    // still holds.
    const std::string firstKey = *first->key;
    EXPECT_EQ(VzG::bitmap->get(firstKey), first);

    cam->checkResize(); // same size: the picture and its cache entry stay
    EXPECT_EQ(cam->screen->graphic, first);
    EXPECT_EQ(VzG::bitmap->get(firstKey), first);

    cam->setSize(50, 20);
    cam->checkResize();
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer);
    EXPECT_EQ(cam->screen->frameWidth, 50);
    EXPECT_EQ(cam->screen->origin->x, 0);
    // The replaced picture has no user left; if it stayed, every resize would add an entry to the
    // cache.
    EXPECT_FALSE(VzG::bitmap->get(firstKey));
    ASSERT_TRUE(cam->screen->graphic && cam->screen->graphic->key);
    EXPECT_EQ(VzG::bitmap->get(*cam->screen->graphic->key), cam->screen->graphic);

    // A picture someone else still shows survives the resize.
    auto viewer = make<VzSprite>();
    viewer->set_pixels(cam->buffer);
    const std::string sharedKey = *cam->screen->graphic->key;
    cam->setSize(60, 20);
    cam->checkResize();
    EXPECT_TRUE(VzG::bitmap->get(sharedKey));

    cam->destroy();
    EXPECT_FALSE(cam->screen);
}

TEST_F(CameraBlitTest, FrameLoopMarksTheScreenDirtyBeforeAndAfterDrawing) {
    auto cameras = make<system::frontEnds::CameraFrontEnd>();
    auto cam = camera(40, 30);
    cameras->add(cam);
    // Cleared by hand before each call, so that each check proves that this very call set it.
    cam->screen->dirty = false;
    cameras->lock();
    EXPECT_TRUE(cam->screen->dirty);
    cam->screen->dirty = false;
    cameras->unlock();
    EXPECT_TRUE(cam->screen->dirty);
    // A hidden camera is skipped by both.
    cam->set_visible(false);
    cam->screen->dirty = false;
    cameras->lock();
    cameras->unlock();
    EXPECT_FALSE(cam->screen->dirty);
}

TEST_F(CameraBlitTest, FillsAndEffectsPaintTheBuffer) {
    auto cam = camera(10, 10);
    cam->fill(0xFF112233u, false);
    EXPECT_EQ(cam->buffer->getPixel32(9, 9), 0xFF112233u);
    // With blending a fill of alpha 0 changes nothing; without it the fill overwrites, so the
    // pixel becomes fully transparent.
    cam->fill(0x00FFFFFFu, true);
    EXPECT_EQ(cam->buffer->getPixel32(9, 9), 0xFF112233u);
    cam->fill(0x00FFFFFFu, false);
    EXPECT_EQ(cam->buffer->getPixel32(9, 9), 0u);

    cam->fill(0xFF000000u, false);
    cam->flash(0xFFFFFFFFu, 1);
    cam->update(0.5);
    cam->drawFX();
    // Halfway through a one second flash, white at alpha 0.5 over black gives about 127 per
    // channel; the tolerance allows for rounding.
    const uint32_t pixel = cam->buffer->getPixel32(5, 5);
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(double(pixel & 0xFF), 127, 2);
}
