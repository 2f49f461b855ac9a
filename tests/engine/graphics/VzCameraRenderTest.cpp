/*
 * Renders whole frames with the GL renderer and compares the pixels that come back. Each test
 * builds a camera of 32 by 32, gives it a background colour and passes its draw calls to shoot as
 * a callback, which returns the picture of the stage. The stage is larger than the camera, so
 * pixels beyond 32 show whether the clip holds. Some tests also read the static draw and vertex
 * counters to see how quads were batched.
 */
#include "platform/display/Pixel.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GLStats.h"
#include "tests/engine/graphics/CameraFixture.h"
#include "tests/support/CameraRendering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace vudizi;

namespace {

constexpr uint32_t kCameraRed = 0xFFFF0000u, kCameraGreen = 0xFF00FF00u, kCameraBlue = 0xFF0000FFu;

class CameraRenderTest : public vztest::WithCameraRendering<vztest::CameraTest> {
protected:
    // An 8 by 8 graphic: red left half, green right half.
    static Ref<graphics::VzGraphic> halves() {
        // Two colours make a mirrored or turned picture visible, which a plain square would hide.
        // Columns 0 to 3 are red and 4 to 7 green.
        auto b = make<platform::BitmapData>(8, 8, true, kCameraRed);
        b->fillRect(platform::Rectangle(4, 0, 4, 8), kCameraGreen);
        return graphics::VzGraphic::fromBitmapData(b, true);
    }
    // Compares channel by channel, because a product such as 0.5 * 255 = 127.5 may come out as 127
    // or 128. Comparing the packed values would let a small step in a high channel look huge.
    static void expectNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
        for (int shift : {24, 16, 8, 0}) {
            const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
            EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
        }
    }
};

} // namespace

TEST_F(CameraRenderTest, ZoomOneDrawsTheQuadAtItsViewPosition) {
    auto g = halves();
    auto f = frame(g, 0, 0, 8, 8);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    auto pixels = shoot(*cam, [&] { cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 4, 4)); });
    // The quad covers 4 to 11, so x 5 is in its red half and x 10 in its green half.
    EXPECT_EQ(pixels->getPixel32(5, 6), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(10, 6), kCameraGreen);
    EXPECT_EQ(pixels->getPixel32(20, 20), kCameraBlue);
    // Outside the camera: the clip keeps the stage's clear colour.
    EXPECT_EQ(pixels->getPixel32(40, 40), 0xFF000000u);
}

TEST_F(CameraRenderTest, ZoomTwoScalesAboutTheCentre) {
    auto g = halves();
    auto f = frame(g, 0, 0, 8, 8);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    cam->set_zoom(2);
    // View (8..16) lands on screen 2 * v - 16, so the quad covers 0..16.
    auto pixels = shoot(*cam, [&] { cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 8, 8)); });
    EXPECT_EQ(pixels->getPixel32(1, 1), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(7, 14), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(9, 1), kCameraGreen);
    EXPECT_EQ(pixels->getPixel32(15, 15), kCameraGreen);
    EXPECT_EQ(pixels->getPixel32(17, 17), kCameraBlue);
    EXPECT_EQ(pixels->getPixel32(31, 31), kCameraBlue);
    // The zoom enlarges the content but not the camera's area, so x 33 is still outside it.
    EXPECT_EQ(pixels->getPixel32(33, 10), 0xFF000000u);
}

TEST_F(CameraRenderTest, AngleTurnsTheViewAboutItsCentre) {
    auto g = halves();
    auto f = frame(g, 0, 0, 8, 8);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    cam->set_angle(90);
    // A quarter turn maps view (x, y) to screen (32 - y, x).
    auto pixels = shoot(*cam, [&] { cam->drawPixels(f, nullptr, math::VzMatrix()); });
    // Read backwards, screen (28, 2) is view (2, 4) in the red half and (28, 6) is view (6, 4) in
    // the green half. Screen (4, 28) is view (28, 28), which is background.
    EXPECT_EQ(pixels->getPixel32(28, 2), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(28, 6), kCameraGreen);
    EXPECT_EQ(pixels->getPixel32(4, 28), kCameraBlue);
}

TEST_F(CameraRenderTest, PerQuadAlphaAndColourTransformsInOneBatch) {
    auto white =
        graphics::VzGraphic::fromBitmapData(make<platform::BitmapData>(4, 4, true, 0xFFFFFFFFu), true);
    auto f = frame(white, 0, 0, 4, 4);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = 0xFF000000u;
    const platform::ColorTransform half(1, 1, 1, 0.5);
    const platform::ColorTransform tint(0.5, 1, 0, 1);
    const platform::ColorTransform otherTint(1, 0, 1, 0.5);
    const platform::ColorTransform offset(0, 0, 0, 1, 0, 0, 255, 0);
    auto pixels = shoot(*cam, [&] {
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 0, 0), &tint);
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 8, 0), &otherTint);
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 16, 0), &half);
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 24, 0), &offset);
    });
    // Two tints share a batch; the alpha-only quad and the offset quad each start one.
    EXPECT_EQ(graphics::tile::VzDrawBaseItem::drawCalls, 3);
    // White times (0.5, 1, 0) is 80FF00. The second tint gives magenta at alpha 0.5, which over
    // black is 800080, and plain white at half alpha is 808080. The last transform multiplies the
    // colour away and adds 255 to blue.
    expectNear(pixels->getPixel32(1, 1), 0xFF80FF00u);
    expectNear(pixels->getPixel32(9, 1), 0xFF800080u);
    expectNear(pixels->getPixel32(17, 1), 0xFF808080u);
    expectNear(pixels->getPixel32(25, 1), 0xFF0000FFu);
}

TEST_F(CameraRenderTest, QuadsWithoutColourTransformSendOnlyPositionCoordinateAndAlpha) {
    auto g = halves();
    auto f = frame(g, 0, 0, 8, 8);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    const platform::ColorTransform half(1, 1, 1, 0.5);
    const platform::ColorTransform tint(0.5, 1, 1, 1);
    // The counters are static and add up, so they are reset just before each shot that is
    // measured.
    platform::GLStats::reset();
    auto pixels = shoot(*cam, [&] {
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 0, 0), &half);
        cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 8, 0));
    });
    // The opaque background is a clear; the batch is four vertices of 5 floats a quad.
    EXPECT_EQ(platform::GLStats::drawCalls, 1u);
    EXPECT_EQ(platform::GLStats::vertexBytes, 2u * 4 * 5 * sizeof(float));
    // Half red over the blue background leaves 80 in both channels, written here as a sum.
    expectNear(pixels->getPixel32(1, 1), 0xFF800000u + 0x80u);
    EXPECT_EQ(pixels->getPixel32(9, 1), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(20, 20), kCameraBlue);

    platform::GLStats::reset();
    pixels = shoot(*cam, [&] { cam->drawPixels(f, nullptr, math::VzMatrix(1, 0, 0, 1, 0, 0), &tint); });
    // One quad without a tint would need exactly 4 * 5 floats, so anything above that is the
    // colour data.
    EXPECT_GT(platform::GLStats::vertexBytes, 4u * 5 * sizeof(float)) << "a tinted batch carries its tint";
    expectNear(pixels->getPixel32(1, 1), 0xFF800000u);
}

TEST_F(CameraRenderTest, TransparentTexelsStayTransparentUnderOffsets) {
    auto clear = graphics::VzGraphic::fromBitmapData(make<platform::BitmapData>(4, 4, true, 0u), true);
    auto f = frame(clear, 0, 0, 4, 4);
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    // Added to every texel, these offsets would turn an empty one into opaque white. Texels with
    // alpha 0 must skip them, or the see-through parts of a sprite would show as a solid box.
    const platform::ColorTransform glow(1, 1, 1, 1, 255, 255, 255, 255);
    auto pixels = shoot(*cam, [&] { cam->drawPixels(f, nullptr, math::VzMatrix(), &glow); });
    EXPECT_EQ(pixels->getPixel32(1, 1), kCameraBlue);
}

TEST_F(CameraRenderTest, FlashAndFadeAtTheirMidpoints) {
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = 0xFF000000u;
    cam->flash(0xFFFFFFFFu, 1);
    cam->update(0.5);
    // Nothing is drawn by the callback, so the colour comes from the camera's own overlay. The
    // flash falls from 1 to 0 and the fade below rises from 0 to 1, so both stand at one half
    // here.
    expectNear(shoot(*cam, [] {})->getPixel32(10, 10), 0xFF808080u);

    auto faded = make<VzCamera>(0, 0, 32, 32, 1);
    faded->bgColor = 0xFF000000u;
    faded->fade(0xFFFF0000u, 1);
    faded->update(0.5);
    expectNear(shoot(*faded, [] {})->getPixel32(10, 10), 0xFF800000u);
}

TEST_F(CameraRenderTest, TrianglesDrawThroughTheCanvas) {
    auto g = halves();
    auto cam = make<VzCamera>(0, 0, 32, 32, 1);
    cam->bgColor = kCameraBlue;
    const std::vector<double> vertices{0, 0, 16, 0, 16, 16, 0, 16};
    // Two triangles that share the diagonal from corner 0 to corner 2 form a square of 16. The
    // texture coordinates span the whole graphic, which is thus doubled: red up to x 8, green from
    // there to 16.
    const std::vector<int> indices{0, 1, 2, 2, 3, 0};
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1};
    auto pixels = shoot(*cam, [&] { cam->drawTriangles(g, vertices, indices, uv); });
    EXPECT_EQ(pixels->getPixel32(3, 8), kCameraRed);
    EXPECT_EQ(pixels->getPixel32(12, 8), kCameraGreen);
    EXPECT_EQ(pixels->getPixel32(20, 8), kCameraBlue);
}
