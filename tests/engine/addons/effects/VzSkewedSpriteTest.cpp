/*
 * Checks a sprite that is sheared by a skew in degrees, first through its matrix and its choice
 * between simple and complex rendering, then through drawn pixels. The render tests follow one
 * path: square builds a solid sprite, onCamera prepares it for drawing, shoot captures what its
 * lambda draws, and span measures the red run in a chosen row. They skip themselves when
 * backgroundReaches returns false. The expected columns come from the shear formula, with a pixel
 * of slack where an edge falls between pixels.
 */
#include "engine/addons/effects/VzSkewedSprite.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/addons/AddonRenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vudizi;
using vudizi::addons::effects::VzSkewedSprite;

namespace {

constexpr uint32_t kSkewRed = 0xFFFF0000u;

using SkewedSpriteTest = vztest::SpriteTest;
using SkewedSpriteRenderTest = vztest::AddonRenderTest;

Ref<VzSkewedSprite> square(double x, double y, int size = 8, uint32_t fill = kSkewRed) {
    return make<VzSkewedSprite>(x, y, make<platform::BitmapData>(size, size, true, fill));
}

// Columns of row y that hold colour, as [first, last], or {-1, -1}.
std::pair<int, int> span(const platform::BitmapData& pixels, int y, uint32_t colour = kSkewRed) {
    // -1 marks a row without a match. Just the two extremes are kept, so a gap inside the run goes
    // unnoticed, and a pixel of a slightly different shade does not count as part of it.
    int first = -1, last = -1;
    for (int x = 0; x < pixels.width(); ++x) {
        if (pixels.getPixel32(x, y) != colour) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

} // namespace

TEST_F(SkewedSpriteTest, SkewMatrixHoldsTheTangents) {
    // The two angles cross over: b is the tangent of skewY and c the tangent of skewX. For (-45,
    // 30), c is -1 and b is about 0.577.
    struct Case {
        double skewX, skewY, b, c;
    } cases[] = {{0, 0, 0, 0}, {45, 0, 0, 1}, {0, 45, 1, 0}, {-45, 30, std::tan(std::numbers::pi / 6), -1}};
    for (const auto& c : cases) {
        auto sprite = square(0, 0);
        sprite->skew->set(c.skewX, c.skewY);
        // Nothing is drawn in this test, so the matrix has to be brought up to date by hand after
        // the skew changes.
        sprite->updateSkewMatrix();
        const auto& m = *sprite->get_skewMatrix();
        EXPECT_NEAR(m.a, 1, 1e-12);
        EXPECT_NEAR(m.d, 1, 1e-12);
        EXPECT_NEAR(m.b, c.b, 1e-12) << c.skewX << "," << c.skewY;
        EXPECT_NEAR(m.c, c.c, 1e-12) << c.skewX << "," << c.skewY;
        EXPECT_EQ(m.tx, 0);
    }
}

TEST_F(SkewedSpriteTest, ComplexUnderTheTileRendererAndSimpleOnlyWhenPlainInBlitMode) {
    auto sprite = square(0, 0);
    EXPECT_FALSE(sprite->isSimpleRender(nullptr)) << "tile renderer: always the complex path";

    VzG::renderTile = false;
    VzG::renderBlit = true;
    sprite->set_pixelPerfectRender(true);
    EXPECT_TRUE(sprite->isSimpleRender(nullptr));
    sprite->skew->set(0, 10);
    EXPECT_FALSE(sprite->isSimpleRender(nullptr));
    // The skew goes back to zero first, so that the next refusal can come from matrixExposed
    // alone.
    sprite->skew->set(0, 0);
    sprite->matrixExposed = true;
    EXPECT_FALSE(sprite->isSimpleRender(nullptr));
}

TEST_F(SkewedSpriteTest, DestroyReturnsTheSkewAndIsSafeTwice) {
    auto sprite = square(0, 0);
    // destroy clears the sprite's own reference, so a second one is kept here to look at the pool
    // flag afterwards.
    auto skew = sprite->skew;
    sprite->destroy();
    EXPECT_FALSE(sprite->skew);
    EXPECT_FALSE(sprite->transformMatrix.has_value());
    EXPECT_FALSE(sprite->get_skewMatrix().has_value());
    EXPECT_TRUE(skew->_inPool);
    sprite->destroy();
    EXPECT_FALSE(sprite->skew);
}

// skew.x = 45 on an 8 by 8 square about its centre: the top edge lies a full height to the left
// of the bottom edge.
TEST_F(SkewedSpriteRenderTest, SkewOf45ShiftsTheTopEdgeByTheHeight) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    auto sprite = square(16, 10);
    sprite->skew->set(45, 0);
    onCamera(sprite);
    auto pixels = shoot([&] { sprite->draw(); });
    EXPECT_EQ(span(*pixels, 9), std::make_pair(-1, -1));
    // The square's centre is at y = 14. Row 10 has its centre at y = 10.5, which is 3.5 above, so
    // its left edge moves from 16 to 12.5; row 17 lies 3.5 below and starts at 19.5.
    const auto top = span(*pixels, 10);
    const auto bottom = span(*pixels, 17);
    ASSERT_GE(top.first, 0);
    ASSERT_GE(bottom.first, 0);
    // Row centres lie half a pixel in: the top row starts at 12.5 + 0.5, the bottom one at 19.5.
    EXPECT_NEAR(top.first, 13, 1);
    EXPECT_NEAR(bottom.first - top.first, 7, 1) << "rows 10 and 17 are 7 apart, each moves by 1";
    EXPECT_NEAR(bottom.second - bottom.first, top.second - top.first, 1) << "each row keeps its width";
    EXPECT_EQ(span(*pixels, 18), std::make_pair(-1, -1));

    // The full shift between the top and bottom edges is the height: 8.
    EXPECT_NEAR((bottom.first - top.first) * 8.0 / 7.0, 8, 1.2);
}

TEST_F(SkewedSpriteRenderTest, NoSkewDrawsLikeAPlainSpriteOfTheSameAngle) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    auto skewed = square(16, 16);
    skewed->set_angle(30);
    auto plain = make<VzSprite>(16, 16, make<platform::BitmapData>(8, 8, true, kSkewRed));
    plain->set_angle(30);
    onCamera(skewed);
    onCamera(plain);
    // Both sprites are on the camera, but each shot draws one of them, so the two pictures can be
    // compared pixel by pixel.
    auto a = shoot([&] { skewed->draw(); });
    auto b = shoot([&] { plain->draw(); });
    int red = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            ASSERT_EQ(a->getPixel32(x, y), b->getPixel32(x, y)) << x << "," << y;
            red += a->getPixel32(x, y) == kSkewRed ? 1 : 0;
        }
    // Two empty pictures would also be equal. The unrotated square has 64 red pixels, and the
    // lower bound leaves room for those lost along the slanted edges.
    EXPECT_GT(red, 40);
}

// The user's matrix replaces rotation and skew; scale still applies.
TEST_F(SkewedSpriteRenderTest, ExposedMatrixIgnoresAngleAndSkew) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    auto exposed = square(16, 16);
    exposed->matrixExposed = true;
    // Angle and skew are both far from zero, so either one leaking into the result would break the
    // upright 16 to 23 run.
    exposed->set_angle(45);
    exposed->skew->set(45, 20);
    onCamera(exposed);
    auto pixels = shoot([&] { exposed->draw(); });
    EXPECT_EQ(span(*pixels, 16), std::make_pair(16, 23)) << "an identity matrix draws the square upright";
    EXPECT_EQ(span(*pixels, 23), std::make_pair(16, 23));
    EXPECT_EQ(span(*pixels, 15), std::make_pair(-1, -1));

    // The origin sits at x = 16 + 4 = 20. Doubling the width puts the left edge at 20 - 8 = 12 and
    // the last column at 20 + 8 - 1 = 27.
    exposed->scale->set(2, 1);
    pixels = shoot([&] { exposed->draw(); });
    EXPECT_EQ(span(*pixels, 16), std::make_pair(12, 27)) << "scaled about the origin at (4, 4)";

    exposed->scale->set(1, 1);
    // With c = 1 each row moves right by its distance in y, so rows 16 and 23 end up 7 columns
    // apart.
    exposed->transformMatrix = math::VzMatrix(1, 0, 1, 1, 0, 0);
    pixels = shoot([&] { exposed->draw(); });
    const auto top = span(*pixels, 16), bottom = span(*pixels, 23);
    EXPECT_NEAR(bottom.first - top.first, 7, 1) << "the user's shear applies instead";
}
