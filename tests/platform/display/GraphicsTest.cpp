/*
 * Records drawing commands on the Graphics of shapes and sprites, rasterises them with
 * BitmapData::draw and checks single pixels. Most tests follow the same path: begin a fill or
 * line, add geometry, draw onto a transparent canvas, then read 32-bit ARGB values back. Pixels
 * are chosen where the expected colour can be worked out, with a small tolerance where rounding or
 * blending is involved. The last test reads the recording itself, without drawing it.
 */
#include "platform/display/Graphics.h"

#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Pixel.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;
using vudizi::make;
using vudizi::Ref;

namespace {

// Starts fully transparent, so a pixel that nothing touched reads back as 0.
Ref<BitmapData> canvas(int w, int h) { return make<BitmapData>(w, h, true, 0u); }

// With ARGB pixels, shift 24 picks alpha, 16 red, 8 green and 0 blue.
uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Every channel within 2 of the other's.
bool near(uint32_t a, uint32_t b) {
    // The int casts matter: the difference of two unsigned values would wrap instead of going
    // negative.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int(channel(a, s)) - int(channel(b, s))) > 2) return false;
    return true;
}

} // namespace

TEST(GraphicsGradient, RatiosPlaceTheColourStops) {
    struct Case {
        std::vector<uint32_t> colors;
        std::vector<double> ratios;
        int x;
        uint32_t expected;
    };
    // The gradient box is 256 pixels wide, so ratios and columns line up: a stop at ratio 64 shows
    // its pure colour in column 64.
    const Case cases[] = {
        {{0xFF0000, 0x0000FF}, {0, 255}, 0, 0xFFFF0000},
        {{0xFF0000, 0x0000FF}, {0, 255}, 255, 0xFF0000FF},
        {{0xFF0000, 0x00FF00, 0x0000FF}, {0, 64, 255}, 64, 0xFF00FF00},
        {{0xFF0000, 0x00FF00, 0x0000FF}, {0, 127, 255}, 127, 0xFF00FF00},
        // Before the first stop and after the last the end colours pad.
        {{0xFF0000, 0x00FF00}, {100, 150}, 20, 0xFFFF0000},
        {{0xFF0000, 0x00FF00}, {100, 150}, 230, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        auto shape = make<Shape>();
        Matrix box;
        box.createGradientBox(256, 1);
        // One opaque alpha for each colour, since the three lists run in parallel.
        const std::vector<double> alphas(c.colors.size(), 1.0);
        shape->graphics->beginGradientFill(GradientType::LINEAR, c.colors, alphas, c.ratios, box);
        shape->graphics->drawRect(0, 0, 256, 1);
        auto b = canvas(256, 1);
        b->draw(*shape);
        EXPECT_EQ(b->getPixel32(c.x, 0), c.expected) << "x " << c.x << " ratios " << c.ratios[1];
    }
}

TEST(GraphicsGradient, AlphasInterpolationRotationAndRadial) {
    const std::vector<uint32_t> colors{0xFF0000, 0x00FF00};
    auto draw = [&](InterpolationMethod method, std::vector<double> alphas, double rotation, int w, int h) {
        auto shape = make<Shape>();
        Matrix box;
        box.createGradientBox(w, h, rotation);
        const std::vector<double> ratios{0, 255};
        shape->graphics->beginGradientFill(GradientType::LINEAR, colors, alphas, ratios, box,
                                           SpreadMethod::PAD, method);
        shape->graphics->drawRect(0, 0, w, h);
        auto b = canvas(w, h);
        b->draw(*shape);
        return b;
    };
    auto rgb = draw(InterpolationMethod::RGB, {1, 1}, 0, 255, 1);
    auto linear = draw(InterpolationMethod::LINEAR_RGB, {1, 1}, 0, 255, 1);
    EXPECT_NEAR(double(channel(rgb->getPixel32(127, 0), 8)), 127, 2);
    // Half-way between the stops, mixing stored values gives green about 127. Mixing in linear
    // light gives half the light, which is stored as about 187.
    EXPECT_NEAR(double(channel(linear->getPixel32(127, 0), 8)), 187, 3);
    auto faded = draw(InterpolationMethod::RGB, {1, 0}, 0, 255, 1);
    EXPECT_TRUE(near(faded->getPixel32(0, 0), 0xFFFF0000u));
    EXPECT_LE(faded->getPixel32(254, 0) >> 24, 2u);
    EXPECT_NEAR(double(faded->getPixel32(127, 0) >> 24), 127, 2);
    // A quarter turn runs the gradient down the height, so the colour changes between rows and is
    // constant along a row.
    auto vertical = draw(InterpolationMethod::RGB, {1, 1}, std::numbers::pi / 2, 4, 100);
    EXPECT_TRUE(near(vertical->getPixel32(2, 0), 0xFFFF0000u));
    EXPECT_TRUE(near(vertical->getPixel32(2, 99), 0xFF00FF00u));
    EXPECT_EQ(vertical->getPixel32(0, 50), vertical->getPixel32(3, 50));

    auto shape = make<Shape>();
    Matrix box;
    // The box puts the centre at (20, 20) with radius 20. Pixel (30, 20) is 10 away, half the
    // radius, and the corner is about 28 away, past the last stop.
    box.createGradientBox(40, 40);
    const std::vector<double> alphas{1, 1}, ratios{0, 255};
    shape->graphics->beginGradientFill(GradientType::RADIAL, colors, alphas, ratios, box);
    shape->graphics->drawRect(0, 0, 40, 40);
    auto radial = canvas(40, 40);
    radial->draw(*shape);
    EXPECT_GT(channel(radial->getPixel32(20, 20), 16), 240u);
    EXPECT_NEAR(double(channel(radial->getPixel32(30, 20), 8)), 0.5 * 255, 8) << "half the radius: half-way";
    EXPECT_EQ(radial->getPixel32(0, 0), 0xFF00FF00u) << "padded beyond the radius";
}

TEST(GraphicsRaster, ShapesFillAndStroke) {
    auto sprite = make<Sprite>();
    auto& g = *sprite->graphics;
    g.beginFill(0xFFFFFF, 1);
    // The circle spans x from 5 to 35 and y from 0 to 30, so pixel (5, 15) on its left rim is only
    // partly covered.
    g.drawCircle(20, 15, 15);
    g.endFill();
    auto b = canvas(40, 30);
    b->draw(*sprite);
    EXPECT_EQ(b->getPixel32(20, 15), 0xFFFFFFFFu);
    EXPECT_EQ(b->getPixel32(20, 1) >> 24, 0xFFu);
    EXPECT_EQ(b->getPixel32(1, 1), 0u) << "outside the circle";
    const uint32_t edge = b->getPixel32(5, 15) >> 24;
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u) << "anti-aliased edge";

    // A rectangle with a 2-pixel black outline over a red fill.
    g.clear();
    // The line is centred on the edge: around y = 10 it covers 9 to 11, so row 10 is black, while
    // row 15 lies inside and stays red.
    g.lineStyle(2, 0x000000, 1);
    g.beginFill(0xFF0000);
    g.drawRect(10, 10, 20, 10);
    g.endFill();
    auto r = canvas(40, 30);
    r->draw(*sprite);
    EXPECT_EQ(r->getPixel32(20, 15), 0xFFFF0000u);
    EXPECT_EQ(r->getPixel32(20, 10), 0xFF000000u);
    EXPECT_EQ(r->getPixel32(10, 15), 0xFF000000u);
    EXPECT_EQ(r->getPixel32(20, 5), 0u);

    // Two overlapping rectangles in one fill leave a hole where they overlap (even-odd).
    g.clear();
    g.beginFill(0x00FF00);
    g.drawRect(0, 0, 20, 20);
    g.drawRect(10, 10, 20, 20);
    g.endFill();
    auto h = canvas(40, 40);
    h->draw(*sprite);
    EXPECT_EQ(h->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(h->getPixel32(15, 15), 0u);
    EXPECT_EQ(h->getPixel32(25, 25), 0xFF00FF00u);

    // A path of lines and a curve, filled: the fill closes it.
    g.clear();
    g.beginFill(0x0000FF);
    g.moveTo(0, 0);
    g.lineTo(30, 0);
    // The curve bends towards (30, 30) and ends at (0, 30), leaving the left side open. The fill
    // adds that edge back to (0, 0).
    g.curveTo(30, 30, 0, 30);
    g.endFill();
    auto p = canvas(40, 40);
    p->draw(*sprite);
    EXPECT_EQ(p->getPixel32(5, 5), 0xFF0000FFu);
    EXPECT_EQ(p->getPixel32(35, 35), 0u);

    // Lines without a fill, and a round rectangle's cut corners.
    g.clear();
    g.lineStyle(1, 0xFFFFFF, 1);
    // A 1-pixel line centred on 5.5 covers exactly y 5 to 6, so row 5 is fully opaque instead of
    // two rows being half covered.
    g.moveTo(0, 5.5);
    g.lineTo(40, 5.5);
    // Without arguments this ends the line style, so the round rectangle below gets no outline.
    g.lineStyle();
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(0, 10, 40, 20, 20);
    auto l = canvas(40, 30);
    l->draw(*sprite);
    EXPECT_EQ(l->getPixel32(20, 5), 0xFFFFFFFFu);
    EXPECT_EQ(l->getPixel32(20, 7), 0u);
    EXPECT_EQ(l->getPixel32(0, 10), 0u) << "corner cut off";
    EXPECT_EQ(l->getPixel32(20, 20), 0xFFFFFFFFu);
}

TEST(GraphicsRaster, QuadsAndTrianglesOfATexture) {
    // Four different texels, so a sampled pixel tells which one it came from.
    auto texture = make<BitmapData>(2, 2, true, 0u);
    texture->setPixel32(0, 0, 0xFFFF0000);
    texture->setPixel32(1, 0, 0xFF00FF00);
    texture->setPixel32(0, 1, 0xFF0000FF);
    texture->setPixel32(1, 1, 0xFFFFFFFF);
    auto shader = make<GraphicsShader>();
    shader->bitmap()->input = texture;
    auto shape = make<Shape>();
    auto& g = *shape->graphics;
    g.beginShaderFill(shader);
    // Each quad takes four numbers from rects (x, y, width, height in the texture) and six from
    // transforms. The first enlarges the white texel (1, 1) to 4x4 at the origin; the second
    // places the whole top row, red then green, unscaled at x = 10.
    const double rects[8] = {1, 1, 1, 1, 0, 0, 2, 1};
    const double transforms[12] = {4, 0, 0, 4, 0, 0, 1, 0, 0, 1, 10, 0};
    g.drawQuads(rects, {}, transforms);
    auto b = canvas(16, 8);
    b->draw(*shape);
    EXPECT_EQ(b->getPixel32(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(b->getPixel32(10, 0), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(11, 0), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(12, 0), 0u);

    // Two triangles map the texture onto an 8x8 square; a third, facing the other way, is culled.
    g.clear();
    g.beginBitmapFill(texture, {}, false);
    // Seven points as x, y pairs, with a texture coordinate pair for each in uvt. Points 0 to 3
    // are the corners of the square and 4 to 6 form a separate triangle, whose corners run in the
    // opposite direction.
    const double vertices[] = {0, 0, 8, 0, 8, 8, 0, 8, 20, 0, 20, 8, 28, 0};
    const int indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    const double uvt[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0};
    g.drawTriangles(vertices, indices, uvt, TriangleCulling::NEGATIVE);
    auto t = canvas(32, 8);
    t->draw(*shape);
    EXPECT_EQ(t->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(t->getPixel32(5, 2), 0xFF00FF00u);
    EXPECT_EQ(t->getPixel32(2, 5), 0xFF0000FFu);
    EXPECT_EQ(t->getPixel32(6, 7), 0xFFFFFFFFu);
    // The two triangles share their diagonal without a seam.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t->getPixel32(i, i) >> 24, 0xFFu) << i;
    EXPECT_EQ(t->getPixel32(21, 4), 0u) << "culled";
}

TEST(GraphicsRaster, BlendOverridesAndDisplayTrees) {
    auto root = make<Sprite>();
    root->graphics->beginFill(0x404040);
    root->graphics->drawRect(0, 0, 4, 4);
    // Applies to what is drawn after it: 0x40 + 0x20 gives 0x60 where the second rectangle
    // overlaps the first.
    root->graphics->overrideBlendMode(BlendMode::ADD);
    root->graphics->beginFill(0x202020);
    root->graphics->drawRect(0, 0, 2, 4);
    auto child = make<Shape>();
    child->graphics->beginFill(0xFF0000);
    child->graphics->drawRect(0, 0, 1, 1);
    child->set_x(3);
    // Half of 0xFF red over half of 0x40 grey gives about 0xA0 in red and 0x20 in green and blue.
    child->set_alpha(0.5);
    root->addChild(child);
    auto hidden = make<Shape>();
    hidden->graphics->beginFill(0x00FF00);
    hidden->graphics->drawRect(0, 0, 4, 4);
    // If it were drawn, this shape would turn the whole canvas green.
    hidden->set_visible(false);
    root->addChild(hidden);
    auto b = canvas(4, 4);
    b->draw(*root);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF606060u);
    EXPECT_EQ(b->getPixel32(2, 0), 0xFF404040u);
    EXPECT_TRUE(near(b->getPixel32(3, 0), 0xFFA02020u)) << std::hex << b->getPixel32(3, 0);
    EXPECT_EQ(b->getPixel32(3, 3), 0xFF404040u);
}

TEST(GraphicsRecording, GpuFormAndBounds) {
    auto graphics = make<Graphics>();
    Graphics& g = *graphics;
    g.beginFill(0xFF0000);
    g.drawRect(1, 2, 3, 4);
    EXPECT_TRUE(g.gpuDrawable());
    EXPECT_EQ(g.bounds(Matrix()), Rectangle(1, 2, 3, 4));
    // Scaling by 2 and moving by 10 takes x from 1 to 12 and y from 2 to 4, and doubles the size
    // to 6 by 8.
    EXPECT_EQ(g.bounds(Matrix(2, 0, 0, 2, 10, 0)), Rectangle(12, 4, 6, 8));
    const uint64_t v = g.version();
    // One circle takes the whole recording out of the GPU form, until clear() empties it.
    g.drawCircle(0, 0, 1);
    EXPECT_FALSE(g.gpuDrawable());
    EXPECT_GT(g.version(), v);
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.gpuDrawable());
    g.lineStyle(1);
    g.beginFill(0);
    // The same kind of rectangle that passed above is refused once a line style is set.
    g.drawRect(0, 0, 1, 1);
    EXPECT_FALSE(g.gpuDrawable()) << "outlines are rasterised";
}
