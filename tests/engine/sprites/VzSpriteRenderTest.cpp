#include "platform/display/Pixel.h"
#include "tests/engine/sprites/SpriteFixture.h"
#include "tests/support/CameraRendering.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vudizi;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Sprites drawn through a camera and the GL renderer on the offscreen driver.
class SpriteRenderTest : public vztest::WithCameraRendering<vztest::SpriteTest> {
protected:
    // An 8 by 8 sprite at (x, y): red left half, green right half.
    static Ref<VzSprite> halves(double x, double y, const Ref<VzCamera>& cam) {
        auto b = make<platform::BitmapData>(8, 8, true, kRed);
        b->fillRect(platform::Rectangle(4, 0, 4, 8), kGreen);
        auto sprite = make<VzSprite>(x, y, b);
        sprite->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
        return sprite;
    }
};

} // namespace

TEST_F(SpriteRenderTest, SpritesLandOnTheirPixels) {
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kBlue;

    ASSERT_EQ(shoot(*cam, [] {})->getPixel32(20, 20), kBlue) << "the camera's own background";

    auto plain = halves(4, 4, cam);
    auto pixels = shoot(*cam, [&] { plain->draw(); });
    EXPECT_EQ(pixels->getPixel32(5, 6), kRed);
    EXPECT_EQ(pixels->getPixel32(10, 6), kGreen);
    EXPECT_EQ(pixels->getPixel32(13, 6), kBlue);
    EXPECT_EQ(pixels->getPixel32(3, 3), kBlue);

    plain->set_flipX(true);
    pixels = shoot(*cam, [&] { plain->draw(); });
    EXPECT_EQ(pixels->getPixel32(5, 6), kGreen);
    EXPECT_EQ(pixels->getPixel32(10, 6), kRed);

    // Scaled about its centre and re-boxed: the scaled graphic's corner sits at (x, y).
    auto scaled = halves(0, 0, cam);
    scaled->scale->set(2, 2);
    scaled->updateHitbox();
    cam->scroll->set(-2, -2);
    pixels = shoot(*cam, [&] { scaled->draw(); });
    EXPECT_EQ(pixels->getPixel32(1, 1), kBlue);
    EXPECT_EQ(pixels->getPixel32(3, 3), kRed);
    EXPECT_EQ(pixels->getPixel32(9, 17), kRed);
    EXPECT_EQ(pixels->getPixel32(11, 3), kGreen);
    EXPECT_EQ(pixels->getPixel32(17, 17), kGreen);
    EXPECT_EQ(pixels->getPixel32(19, 19), kBlue);
}
