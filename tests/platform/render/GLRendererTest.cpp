/*
 * Renders small scenes through GL and compares the pixels read back with colours worked out by
 * hand. A test builds display objects, hands the root to the fixture's renderer and reads back a
 * 64 by 64 picture, in most cases through one helper. Several tests also check how the work was
 * done, using static counters of draw calls, vertex uploads and texture uploads; these add up
 * across frames, so they are reset or noted just before the frames that count. Colours are written
 * as alpha, red, green, blue from the high byte down. Renderer, counters and decode workers are
 * shared state, so a test must leave them ready for the next one.
 */
#include "platform/render/GLRenderer.h"

#include "kit/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapContent.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Pixel.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/GLStats.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace platform;
using vudizi::make;
using vudizi::Ref;

namespace {

// Side of the square target in pixels, and so also the row length wherever data() is indexed as y
// * kSize + x.
constexpr int kSize = 64;

class GLRendererTest : public testing::Test {
protected:
    // The shared context is asked for first, so that one exists when the renderer is made.
    void SetUp() override {
        (void)vztest::GLTestContext::shared();
        renderer = make<GLRenderer>();
    }
    // Lets go of the renderer so that the next test can make its own: making one while another is
    // alive throws. A test that kept a reference past its end would make the next SetUp fail.
    void TearDown() override { renderer = nullptr; }
    // Renders and reads the whole target back. The default background is opaque black; tests that
    // look at the alpha of the result pass a transparent one, since over opaque black the alpha
    // would stay 255.
    Ref<BitmapData> frame(const DisplayObject& root, uint32_t clear = 0xFF000000) {
        renderer->render(root, kSize, kSize, clear);
        return renderer->readPixels(0, 0, kSize, kSize);
    }
    // A 40 by 30 picture whose every pixel differs, for the textures made ahead.
    static Ref<BitmapData> gradient() {
        // Red is x * 6, at most 234, and blue is y * 8, at most 232. Both fit in a byte, so
        // neither spills into the next channel; a larger picture would need smaller factors.
        auto b = make<BitmapData>(40, 30, true, 0u);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8));
        return b;
    }
    // A gradient's texture made in strips of 7 rows (four calls short of done), counted as one
    // upload, and drawn with no upload of its own.
    void expectMadeInStripsAndDrawnAsUploaded(const Ref<BitmapData>& b,
                                              const std::vector<uint8_t>& expected) {
        // Works from a difference and does not reset the counter, because a caller goes on
        // counting uploads across this helper.
        const uint64_t before = GLStats::textureUploads;
        // Counts the calls that return false. Four strips cover 28 rows; the fifth call makes the
        // last 2, returns true and is not counted.
        int calls = 0;
        while (!renderer->prepareTexture(*b, 7)) ++calls;
        EXPECT_EQ(calls, 4) << "30 rows in strips of 7";
        EXPECT_EQ(GLStats::textureUploads, before + 1);
        EXPECT_EQ(drawnAlone(b), expected);
        EXPECT_EQ(GLStats::textureUploads, before + 1) << "the draw found it made";
    }
    // The bytes of a 40 by 30 picture drawn alone at the origin.
    std::vector<uint8_t> drawnAlone(const Ref<BitmapData>& b) {
        // A new sprite and bitmap each time, so two results differ only if the pictures or their
        // textures do. The bytes are compared as a whole, which catches a strip put in the wrong
        // row.
        auto root = make<Sprite>();
        root->addChild(make<Bitmap>(b));
        return frame(*root)->getPixels({0, 0, 40, 30});
    }
    // A texture of 4 by 4 cells, each a distinct opaque colour.
    static Ref<BitmapData> cells() {
        // Red tells the column and green the row, in steps of 60. A wrong colour in a failed check
        // therefore shows which texel was sampled instead.
        auto b = make<BitmapData>(4, 4, true, 0u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60) << 8);
        return b;
    }
    // Nearest filtering is the default because the tests compare enlarged texels exactly, and
    // blending between neighbours would change them.
    static Ref<GraphicsShader> shaderWith(const Ref<BitmapData>& bitmap,
                                          TextureFilter filter = TextureFilter::NEAREST) {
        auto shader = make<GraphicsShader>();
        shader->bitmap()->input = bitmap;
        shader->bitmap()->filter = filter;
        return shader;
    }

    Ref<GLRenderer> renderer;
};

} // namespace

TEST_F(GLRendererTest, ManyQuadsOfOneTextureAreOneDrawCall) {
    auto texture = cells();
    auto shape = make<Shape>();
    std::vector<double> rects, transforms;
    // 64 quads: each draws cell (i % 4, i / 4 % 4) at its own place, 2x2 pixels scaled by 2.
    for (int i = 0; i < 64; ++i) {
        const int cx = i % 4, cy = (i / 4) % 4;
        rects.insert(rects.end(), {double(cx), double(cy), 1, 1});
        // Scale 4 turns a rectangle of one texel into 4 by 4 pixels on a grid of 8, leaving 4
        // pixels of background between neighbours. Quad 9, for example, lands at (8, 8).
        transforms.insert(transforms.end(), {4, 0, 0, 4, double(i % 8) * 8, double(i / 8) * 8});
    }
    shape->graphics->beginShaderFill(shaderWith(texture));
    shape->graphics->drawQuads(rects, {}, transforms);
    GLStats::reset();
    auto pixels = frame(*shape);
    EXPECT_EQ(GLStats::drawCalls, 1u);
    EXPECT_EQ(GLStats::vertexUploads, 1u);
    for (int i = 0; i < 64; ++i) {
        // Two pixels in is well inside the quad, and 4 further right is well inside the gap, so
        // rounding at the edges cannot change the result.
        const int px = (i % 8) * 8 + 2, py = (i / 8) * 8 + 2;
        EXPECT_EQ(pixels->getPixel32(px, py), texture->getPixel32(i % 4, (i / 4) % 4)) << "quad " << i;
        EXPECT_EQ(pixels->getPixel32(px + 4, py), 0xFF000000u) << "gap after quad " << i;
    }
}

TEST_F(GLRendererTest, TurnedAndMirroredQuadsLandOnTheRightPixels) {
    auto texture = cells();
    struct Case {
        const char* name;
        Matrix m;
        // Texel (0, 0) and texel (3, 0) land in these target pixels (scale 4 per texel).
        int x0, y0, x3, y3;
    };
    // Each place is the top left pixel of the 4 by 4 square the texel covers after the transform.
    // Mirrored, x' = -4x + 40, so texel 3, spanning 3 to 4, covers 24 to 28 and its x3 is 24.
    const Case cases[] = {
        {"identity", Matrix(4, 0, 0, 4, 8, 8), 8, 8, 20, 8},
        // Quarter turn clockwise: x' = -4y + 40, y' = 4x + 8.
        {"quarter turn", Matrix(0, 4, -4, 0, 40, 8), 36, 8, 36, 20},
        {"mirrored", Matrix(-4, 0, 0, 4, 40, 8), 36, 8, 24, 8},
    };
    for (const Case& c : cases) {
        auto shape = make<Shape>();
        shape->graphics->beginShaderFill(shaderWith(texture));
        const double rect[4] = {0, 0, 4, 4};
        const double t[6] = {c.m.a, c.m.b, c.m.c, c.m.d, c.m.tx, c.m.ty};
        shape->graphics->drawQuads(rect, {}, t);
        auto pixels = frame(*shape);
        // One pixel in from the corner, which keeps the sample off the shared edge between two
        // texels.
        EXPECT_EQ(pixels->getPixel32(c.x0 + 1, c.y0 + 1), texture->getPixel32(0, 0)) << c.name;
        EXPECT_EQ(pixels->getPixel32(c.x3 + 1, c.y3 + 1), texture->getPixel32(3, 0)) << c.name;
    }
}

TEST_F(GLRendererTest, ColourTransformRulesOfTheDefaultShader) {
    auto texture = make<BitmapData>(2, 1, true, 0u);
    texture->setPixel32(0, 0, 0xFF804020);
    texture->setPixel32(1, 0, 0x00000000);
    struct Case {
        const char* name;
        ColorTransform ct;
        double alpha;
        uint32_t left, right; // expected premultiplied read-back
    };
    // Worked from the left texel, 80 40 20 in hex. The multipliers halve red to 40, keep green at
    // 40 and double blue to 40. The red offset of 16 gives 90, while alpha stays at its limit of
    // 255. With the alpha offset of -128, alpha is 127 and the colours, being premultiplied, fall
    // to about half.
    const Case cases[] = {
        {"plain", ColorTransform(), 1, 0xFF804020, 0},
        {"alpha", ColorTransform(), 0.5, 0x80402010, 0},
        {"multipliers", ColorTransform(0.5, 1, 2, 1), 1, 0xFF404040, 0},
        // The offset would make the empty texel visible; it stays transparent.
        {"offsets", ColorTransform(1, 1, 1, 1, 16, 0, 0, 255), 1, 0xFF904020, 0},
        {"offsets under alpha", ColorTransform(1, 1, 1, 1, 0, 0, 0, -128), 1, 0x7F402010, 0},
    };
    for (const Case& c : cases) {
        auto shape = make<Shape>();
        shape->set_colorTransform(c.ct);
        shape->set_alpha(c.alpha);
        shape->graphics->beginShaderFill(shaderWith(texture));
        const double rect[4] = {0, 0, 2, 1};
        const double t[6] = {8, 0, 0, 8, 0, 0};
        shape->graphics->drawQuads(rect, {}, t);
        auto pixels = frame(*shape, 0x00000000);
        // Allows each channel to be off by 2, for rounding in the shader and in premultiplying.
        // The empty texel gets no such room and must be exactly 0.
        auto near = [](uint32_t a, uint32_t b) {
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
            return true;
        };
        // Texels are 8 pixels wide, so x 3 lies in the left one and x 11 in the right one. The raw
        // data is read because the expected values are premultiplied.
        const uint32_t left = pixels->data()[3 * kSize + 3], right = pixels->data()[3 * kSize + 11];
        EXPECT_TRUE(near(left, c.left)) << c.name << std::hex << " got " << left << " want " << c.left;
        EXPECT_EQ(right, c.right) << c.name << std::hex << " got " << right;
    }
}

TEST_F(GLRendererTest, PerVertexShaderAttributesComeFromParameterArrays) {
    auto shader = make<GraphicsShader>();
    shader->glFragmentSource = R"glsl(#pragma header
varying float fade;
void main(void) {
    #pragma body
    gl_FragColor = gl_FragColor * fade;
})glsl";
    shader->glVertexSource = R"glsl(#pragma header
attribute float alpha;
varying float fade;
void main(void) {
    #pragma body
    fade = alpha;
})glsl";
    // Runs after both sources are set, since the parameter looked up next is declared in the
    // vertex source.
    shader->construct();
    ASSERT_TRUE(shader->param("alpha"));
    EXPECT_TRUE(shader->param("alpha")->perVertex);
    auto white = make<BitmapData>(1, 1, true, 0xFFFFFFFF);
    shader->bitmap()->input = white;
    // One value a vertex, four a quad: the first quad is fully visible and the second half faded.
    shader->param("alpha")->value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
    auto shape = make<Shape>();
    shape->graphics->beginShaderFill(shader);
    const double rects[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const double t[12] = {8, 0, 0, 8, 0, 0, 8, 0, 0, 8, 16, 0};
    shape->graphics->drawQuads(rects, {}, t);
    // Values changed after the fill began do not reach this drawing.
    shader->param("alpha")->value = {0, 0, 0, 0, 0, 0, 0, 0};
    GLStats::reset();
    auto pixels = frame(*shape, 0x00000000);
    // Different fades still make one draw, because the value travels with the vertices and not as
    // state of the draw.
    EXPECT_EQ(GLStats::drawCalls, 1u);
    EXPECT_EQ(pixels->data()[4 * kSize + 4], 0xFFFFFFFFu);
    // Pixel (20, 4) is in the second quad, which spans x 16 to 24. Half of 255 is 127.5, so either
    // rounding passes.
    EXPECT_NEAR(double(pixel::alpha(pixels->data()[4 * kSize + 20])), 128, 1);
}

TEST_F(GLRendererTest, NearestAndLinearFiltering) {
    auto ramp = make<BitmapData>(2, 1, true, 0u);
    ramp->setPixel32(0, 0, 0xFF000000);
    ramp->setPixel32(1, 0, 0xFFFFFFFF);
    uint32_t middle[2];
    for (int f = 0; f < 2; ++f) {
        auto shape = make<Shape>();
        shape->graphics->beginShaderFill(
            shaderWith(ramp, f == 0 ? TextureFilter::NEAREST : TextureFilter::LINEAR));
        const double rect[4] = {0, 0, 2, 1};
        // Each texel becomes 16 pixels wide, with its centre at x 8 and x 24. Linear filtering
        // blends between those centres and stays flat outside them, so x 4 and x 28 keep the pure
        // colours in both modes.
        const double t[6] = {16, 0, 0, 16, 0, 0};
        shape->graphics->drawQuads(rect, {}, t);
        auto pixels = frame(*shape);
        // Pixel 12 has its centre at 12.5, which is 4.5 of the 16 pixels from the black centre to
        // the white one. Linear gives about 0.28 * 255 = 72; nearest still picks the black texel.
        middle[f] = pixels->getPixel(12, 4) & 0xFF;
        EXPECT_EQ(pixels->getPixel(4, 4), 0u);
        EXPECT_EQ(pixels->getPixel(28, 4), 0xFFFFFFu);
    }
    EXPECT_EQ(middle[0], 0u);
    EXPECT_GT(middle[1], 0x40u);
    EXPECT_LT(middle[1], 0xC0u);
}

TEST_F(GLRendererTest, ScrollRectClipsUnderARotatedParent) {
    auto parent = make<Sprite>();
    parent->set_rotation(90); // x' = -y, y' = x
    parent->set_x(48);
    auto child = make<Sprite>();
    child->graphics->beginFill(0xFF0000);
    // Larger than the window both ways, so the pixels missing below are the clip's doing. Target
    // pixel (28, 10) comes from about (10.5, 19.5) in the child, inside this square but past the
    // window's height of 16.
    child->graphics->drawRect(0, 0, 40, 40);
    child->set_scrollRect(Rectangle(0, 0, 32, 16)); // window of 32 wide, 16 high in the child's space
    parent->addChild(child);
    auto pixels = frame(*parent);
    // The window maps to x in (32, 48], y in [0, 32).
    EXPECT_EQ(pixels->getPixel32(40, 10), 0xFFFF0000u);
    EXPECT_EQ(pixels->getPixel32(40, 30), 0xFFFF0000u);
    EXPECT_EQ(pixels->getPixel32(28, 10), 0xFF000000u) << "clipped by the window's height";
    EXPECT_EQ(pixels->getPixel32(40, 36), 0xFF000000u) << "clipped by the window's width";
}

TEST_F(GLRendererTest, ScrollRectClipsUnderAnOddRotationAndNests) {
    auto parent = make<Sprite>();
    parent->set_rotation(45);
    parent->set_x(32);
    parent->set_y(4);
    auto child = make<Sprite>();
    child->graphics->beginFill(0x00FF00);
    child->graphics->drawRect(-100, -100, 200, 200);
    // A side of 32 turned by 45 degrees reaches 32 * 0.707 = 22.6 pixels across and down, which
    // gives these corners. A clip by bounding box alone would let the two outer samples through.
    child->set_scrollRect(
        Rectangle(0, 0, 32, 32)); // a diamond with corners (32,4) (54.6,26.6) (9.4,26.6) (32,49.3)
    parent->addChild(child);
    auto root = make<Sprite>();
    root->addChild(parent);
    auto pixels = frame(*root);
    EXPECT_EQ(pixels->getPixel32(32, 26), 0xFF00FF00u) << "centre of the diamond";
    EXPECT_EQ(pixels->getPixel32(12, 8), 0xFF000000u) << "inside the bounding box, outside the diamond";
    EXPECT_EQ(pixels->getPixel32(52, 46), 0xFF000000u);
    // A second frame starts from a clean stencil.
    auto again = frame(*root);
    EXPECT_EQ(again->getPixel32(32, 26), 0xFF00FF00u);
    EXPECT_EQ(again->getPixel32(12, 8), 0xFF000000u);
    // An axis-aligned window inside the turned one: both clips hold.
    root->set_scrollRect(Rectangle(0, 0, 32, 64));
    auto nested = frame(*root);
    EXPECT_EQ(nested->getPixel32(28, 26), 0xFF00FF00u);
    EXPECT_EQ(nested->getPixel32(40, 26), 0xFF000000u) << "right of the outer window";
    EXPECT_EQ(nested->getPixel32(12, 8), 0xFF000000u);
}

TEST_F(GLRendererTest, BitmapsShapesOnTheCpuAndUploadsOnlyWhenChanged) {
    auto root = make<Sprite>();
    auto pixelsData = make<BitmapData>(4, 4, true, 0xFF00FF00);
    auto bitmap = make<Bitmap>(pixelsData);
    bitmap->set_x(2);
    bitmap->set_y(2);
    auto circle = make<Shape>();
    circle->graphics->beginFill(0x0000FF);
    circle->graphics->drawCircle(40, 40, 10);
    root->addChild(bitmap);
    root->addChild(circle);
    GLStats::reset();
    auto first = frame(*root);
    EXPECT_EQ(first->getPixel32(3, 3), 0xFF00FF00u);
    EXPECT_EQ(first->getPixel32(40, 40), 0xFF0000FFu);
    EXPECT_EQ(first->getPixel32(40, 52), 0xFF000000u);
    // Noted after the first frame, when the textures have been made, so the checks do not depend
    // on how many that took.
    const uint64_t uploads = GLStats::textureUploads;
    (void)frame(*root);
    EXPECT_EQ(GLStats::textureUploads, uploads) << "nothing changed, nothing uploaded";
    // Sits at target pixel (3, 3), as the bitmap is placed at (2, 2). Just one upload may follow:
    // the circle has not changed and must keep its texture.
    pixelsData->setPixel32(1, 1, 0xFFFF0000);
    auto third = frame(*root);
    EXPECT_EQ(GLStats::textureUploads, uploads + 1);
    EXPECT_EQ(third->getPixel32(3, 3), 0xFFFF0000u);
}

TEST_F(GLRendererTest, ScreenshotsWritePng) {
    auto shape = make<Shape>();
    shape->graphics->beginFill(0xFF8000, 1);
    shape->graphics->drawRect(0, 0, 10, 10);
    auto shot = frame(*shape);
    auto back = BitmapData::fromPNG(shot->encodePNG());
    EXPECT_EQ(back->getPixel32(5, 5), 0xFFFF8000u);
    EXPECT_EQ(back->getPixel32(20, 20), 0xFF000000u);
}

TEST_F(GLRendererTest, CompileErrorsCarryTheLog) {
    auto shader = make<GraphicsShader>();
    shader->glFragmentSource = "#pragma header\nvoid main(void) { gl_FragColor = undefinedThing; }\n";
    // Stays outside the try block, so construct() has to succeed even with a broken source. The
    // error is expected later, from the render that needs the program.
    shader->construct();
    shader->bitmap()->input = make<BitmapData>(1, 1, true, 0xFFFFFFFF);
    auto shape = make<Shape>();
    shape->graphics->beginShaderFill(shader);
    const double rect[4] = {0, 0, 1, 1};
    shape->graphics->drawQuads(rect);
    try {
        renderer->render(*shape, kSize, kSize, 0xFF000000);
        FAIL() << "no error";
    } catch (const vudizi::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot compile the fragment shader: "), std::string::npos);
        // The undefined name can only come from the compiler's log, so finding it proves the log
        // was passed on.
        EXPECT_NE(std::string(e.what()).find("undefinedThing"), std::string::npos) << e.what();
    }
}

TEST_F(GLRendererTest, TheStageIsScaledToTheDrawable) {
    auto stage = make<Stage>(32, 32);
    stage->set_color(0x102030);
    auto box = make<Shape>();
    box->graphics->beginFill(0xFFFFFF);
    box->graphics->drawRect(0, 0, 8, 8);
    box->set_x(8);
    stage->addChild(box);
    auto hidden = make<Shape>();
    hidden->graphics->beginFill(0xFF0000);
    hidden->graphics->drawRect(0, 0, 32, 32);
    // Comes last and would cover the whole stage in red, so every sample below would fail if it
    // were drawn.
    hidden->set_visible(false);
    stage->addChild(hidden);
    // Called without a clear colour, so the background comes from the stage. A stage of 32 on a
    // target of 64 is scaled by 2: the box from x 8 to 16 covers 16 to 32, making (31, 15) its
    // last pixel and x 33 background.
    renderer->render(*stage, kSize, kSize);
    auto pixels = renderer->readPixels(0, 0, kSize, kSize);
    EXPECT_EQ(pixels->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(pixels->getPixel32(17, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->getPixel32(31, 15), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->getPixel32(33, 1), 0xFF102030u);
}

// The fixture's renderer is already alive here, so making a second one must throw.
TEST_F(GLRendererTest, OnlyOneRendererAtATime) { EXPECT_THROW((void)make<GLRenderer>(), vudizi::Error); }

TEST_F(GLRendererTest, ShaderFiltersDrawTheObjectThroughTheirShader) {
    auto swap = make<GraphicsShader>();
    swap->glFragmentSource = R"glsl(#pragma header
uniform float amount;
void main(void) {
    gl_FragColor = texture2D(bitmap, vz_TextureCoordv).bgra * amount;
})glsl";
    swap->construct();
    ASSERT_TRUE(swap->param("amount"));
    swap->param("amount")->value = {1};
    auto root = make<Sprite>();
    auto box = make<Shape>();
    box->graphics->beginFill(0xFF0000);
    box->graphics->drawRect(0, 0, 16, 8);
    box->set_x(4);
    box->set_y(20);
    box->set_filters({make<ShaderFilter>(swap)});
    auto plain = make<Shape>();
    plain->graphics->beginFill(0xFF0000);
    plain->graphics->drawRect(0, 0, 8, 8);
    plain->set_x(40);
    root->addChild(box);
    root->addChild(plain);
    auto pixels = frame(*root, 0xFF000000);
    EXPECT_EQ(pixels->getPixel32(6, 22), 0xFF0000FFu) << "red drawn blue through the filter, in place";
    EXPECT_EQ(pixels->getPixel32(6, 30), 0xFF000000u);
    EXPECT_EQ(pixels->getPixel32(44, 4), 0xFFFF0000u) << "an unfiltered sibling is untouched";
    // Changed after the filter was made and already drawn once, so the next frame has to read the
    // parameter again. The transparent background then lets the halved alpha show.
    swap->param("amount")->value = {0.5};
    auto half = frame(*root, 0x00000000);
    EXPECT_NEAR(double(pixel::alpha(half->data()[22 * kSize + 6])), 128, 1);
}

TEST_F(GLRendererTest, FilteredObjectsWithTurnedClipsInsideATurnedClipAreOneUpload) {
    auto through = make<GraphicsShader>();
    through->glFragmentSource = R"glsl(#pragma header
void main(void) {
    gl_FragColor = texture2D(bitmap, vz_TextureCoordv);
})glsl";
    through->construct();
    // The diamond of the odd-rotation test: corners (32,4) (54.6,26.6) (9.4,26.6) (32,49.3).
    auto parent = make<Sprite>();
    parent->set_rotation(45);
    parent->set_x(32);
    parent->set_y(4);
    auto window = make<Sprite>();
    window->set_scrollRect(Rectangle(0, 0, 32, 32));
    parent->addChild(window);
    // Filtered, and clipped inside by a window turned 10 degrees more that covers the diamond's
    // middle and reaches far below it.
    auto filtered = make<Sprite>();
    filtered->set_filters({make<ShaderFilter>(through)});
    window->addChild(filtered);
    auto inner = make<Sprite>();
    inner->set_rotation(10);
    // Turned 55 degrees in total, against the outer window's 45, so neither clip is square to the
    // target or to the other.
    inner->set_scrollRect(Rectangle(0, 0, 100, 100));
    inner->graphics->beginFill(0x00FF00);
    inner->graphics->drawRect(0, 0, 100, 100);
    filtered->addChild(inner);
    auto root = make<Sprite>();
    root->addChild(parent);
    (void)frame(*root);
    // Reset after one whole frame, so the count covers a repeated frame and none of the first
    // one's work.
    GLStats::reset();
    auto pixels = frame(*root);
    EXPECT_EQ(GLStats::vertexUploads, 1u) << "clips and filter passes are commands of the one list";
    EXPECT_EQ(pixels->getPixel32(32, 26), 0xFF00FF00u) << "inside both windows";
    // Measured along the outer window's turned axes this pixel is near (16, 50), past that
    // window's height of 32. It shows green if the filtered result is drawn back without the
    // enclosing clip.
    EXPECT_EQ(pixels->getPixel32(8, 50), 0xFF000000u) << "inside the inner window, below the diamond";
    EXPECT_EQ(pixels->getPixel32(12, 8), 0xFF000000u);
    auto again = frame(*root);
    // The clips leave the stencil changed while they draw, so a repeated frame shows whether it
    // starts from a clean one.
    EXPECT_EQ(again->getPixel32(32, 26), 0xFF00FF00u);
    EXPECT_EQ(again->getPixel32(8, 50), 0xFF000000u);
}

TEST_F(GLRendererTest, TrianglesSolidRectanglesAndBlendOverrides) {
    auto texture = cells();
    auto shape = make<Shape>();
    auto& g = *shape->graphics;
    g.beginFill(0x404040);
    g.drawRect(0, 0, 64, 8);
    g.overrideBlendMode(BlendMode::ADD);
    g.beginFill(0x202020);
    g.drawRect(0, 0, 32, 8);
    g.overrideBlendMode({});
    g.beginBitmapFill(texture, {}, false, false);
    // Two triangles map the texture onto a 16x16 square at (0, 16); a third, facing the other
    // way, is culled.
    const double vertices[] = {0, 16, 16, 16, 16, 32, 0, 32, 40, 16, 40, 32, 56, 16};
    const int indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    const double uvt[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0};
    // With y pointing down, the cross product of a triangle's first two edges is +256 for (0, 1,
    // 2) and -256 for (4, 5, 6). NEGATIVE drops the latter, which would otherwise cover the pixel
    // sampled at (44, 20).
    g.drawTriangles(vertices, indices, uvt, TriangleCulling::NEGATIVE);
    g.beginFill(0x00FF00);
    g.drawRect(56, 56, 4, 4); // quads again after a triangle list
    GLStats::reset();
    auto pixels = frame(*shape);
    EXPECT_EQ(GLStats::drawCalls, 2u)
        << "the added rectangle and the triangle list; the two opaque rectangles are clears";
    EXPECT_EQ(pixels->getPixel32(57, 57), 0xFF00FF00u);
    // Both rectangles overlap here, and adding gives 40 + 20 = 60 in hex. At x 40 only the first
    // one reaches.
    EXPECT_EQ(pixels->getPixel32(4, 4), 0xFF606060u);
    EXPECT_EQ(pixels->getPixel32(40, 4), 0xFF404040u);
    // The square shows 4 texels over 16 pixels, so x 14 falls in column 3 and y 30, 14 pixels
    // down, in row 3.
    EXPECT_EQ(pixels->getPixel32(1, 17), texture->getPixel32(0, 0));
    EXPECT_EQ(pixels->getPixel32(14, 17), texture->getPixel32(3, 0));
    EXPECT_EQ(pixels->getPixel32(1, 30), texture->getPixel32(0, 3));
    EXPECT_EQ(pixels->getPixel32(44, 20), 0xFF000000u) << "culled";
}

TEST_F(GLRendererTest, DisposedBitmapsDrawNothing) {
    auto data = make<BitmapData>(8, 8, true, 0xFFFFFFFF);
    auto bitmap = make<Bitmap>(data);
    auto root = make<Sprite>();
    root->addChild(bitmap);
    EXPECT_EQ(frame(*root)->getPixel32(2, 2), 0xFFFFFFFFu);
    // Disposed after a frame has drawn it, so a texture that may have been kept from then must not
    // appear either. The shape below covers the other order, a fill begun with a bitmap already
    // disposed.
    data->dispose();
    EXPECT_EQ(frame(*root)->getPixel32(2, 2), 0xFF000000u);
    auto shape = make<Shape>();
    shape->graphics->beginShaderFill(shaderWith(data));
    const double rect[4] = {0, 0, 8, 8};
    shape->graphics->drawQuads(rect);
    EXPECT_EQ(frame(*shape)->getPixel32(2, 2), 0xFF000000u);
}

namespace {

// A display object whose content is a bitmap it keeps, as text fields are.
class Label : public DisplayObject, public BitmapContent {
public:
    Ref<BitmapData> pixels = make<BitmapData>(4, 2, true, 0xFF00FFFF);
    BitmapData* contentBitmap() override { return pixels.get(); }
    // Moves the content by (2, 1) inside the object. With the label at x 10, its 4 by 2 pixels
    // cover x 12 to 15 and y 1 to 2.
    Matrix contentMatrix() const override { return Matrix(1, 0, 0, 1, 2, 1); }
};

} // namespace

TEST_F(GLRendererTest, BitmapContentIsDrawnByTheRendererAndByBitmapData) {
    auto label = make<Label>();
    label->set_x(10);
    auto root = make<Sprite>();
    root->addChild(label);
    auto pixels = frame(*root);
    EXPECT_EQ(pixels->getPixel32(12, 1), 0xFF00FFFFu);
    EXPECT_EQ(pixels->getPixel32(15, 2), 0xFF00FFFFu);
    EXPECT_EQ(pixels->getPixel32(16, 1), 0xFF000000u);
    // Starts from the same opaque black as the rendered frame, so the two can be compared pixel by
    // pixel. The area takes in the whole label and some background around it.
    auto cpu = make<BitmapData>(32, 8, true, 0xFF000000);
    cpu->draw(*root);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(cpu->getPixel32(x, y), pixels->getPixel32(x, y)) << x << "," << y;
}

TEST_F(GLRendererTest, OpaqueSquareRectanglesClearInsteadOfBlending) {
    // Inside a scroll window: the clear keeps to the window.
    auto root = make<Sprite>();
    auto window = make<Shape>();
    window->set_x(8);
    window->set_y(8);
    window->set_scrollRect(Rectangle(0, 0, 32, 32));
    window->graphics->beginFill(0x336699, 1);
    // Reaches past the window on all four sides, so an unclipped clear would also colour the
    // pixels checked just outside it.
    window->graphics->drawRect(-10, -10, 100, 100);
    window->graphics->beginFill(0xFF0000, 0.5);
    window->graphics->drawRect(4, 4, 8, 8);
    root->addChild(window);
    GLStats::reset();
    auto pixels = frame(*root);
    EXPECT_EQ(GLStats::drawCalls, 1u) << "only the translucent rectangle is drawn";
    EXPECT_EQ(pixels->getPixel32(8, 8), 0xFF336699u);
    EXPECT_EQ(pixels->getPixel32(39, 39), 0xFF336699u);
    EXPECT_EQ(pixels->getPixel32(7, 20), 0xFF000000u);
    EXPECT_EQ(pixels->getPixel32(40, 20), 0xFF000000u);
    const uint32_t blended = pixels->getPixel32(14, 14);
    // Half of the red already there, 25, plus half of 255 gives about 153. Blue has nothing added
    // and just halves.
    EXPECT_NEAR(int(pixel::red(blended)), 0x33 / 2 + 0x80, 2);
    EXPECT_NEAR(int(pixel::blue(blended)), 0x99 / 2, 2);

    // A rectangle that is not square to the view, or drawn under another blend mode, is drawn.
    window->set_rotation(10);
    GLStats::reset();
    (void)frame(*root);
    EXPECT_EQ(GLStats::drawCalls, 2u + 2u) << "two rectangles and the stencil window's two passes";
    window->set_rotation(0);
    window->blendMode = BlendMode::ADD;
    GLStats::reset();
    pixels = frame(*root);
    EXPECT_EQ(GLStats::drawCalls, 2u);
    // Adding to a black background gives the colour unchanged, so the pixel matches the cleared
    // one and only the draw count tells the two ways apart.
    EXPECT_EQ(pixels->getPixel32(8, 8), 0xFF336699u);
}

// A texture made ahead in strips draws as one uploaded whole, with no upload of its own at the
// draw; one drawn before its last strip is uploaded whole then.
TEST_F(GLRendererTest, TexturesMadeAheadInStripsDrawAsUploadedWhole) {
    // Three equal pictures, one for each way of getting a texture. The first is drawn before the
    // counters are reset, so its upload is not in the total.
    const Ref<BitmapData> whole = gradient(), strips = gradient(), unfinished = gradient();
    const std::vector<uint8_t> expected = drawnAlone(whole);
    GLStats::reset();
    expectMadeInStripsAndDrawnAsUploaded(strips, expected);
    EXPECT_FALSE(renderer->prepareTexture(*unfinished, 7));
    EXPECT_EQ(drawnAlone(unfinished), expected);
    // One for the picture finished in strips and one for the unfinished picture, uploaded at its
    // draw. The single strip made for it beforehand does not count.
    EXPECT_EQ(GLStats::textureUploads, 2u);
}

// A picture still decoding gets only its texture's storage, the largest such picture first;
// once decoded, its rows fill that storage and it draws as one uploaded whole.
TEST_F(GLRendererTest, APictureStillDecodingGetsItsStorageAheadOfItsRows) {
    const Ref<BitmapData> source = gradient();
    const std::vector<uint8_t> expected = drawnAlone(source);
    DecodeWorkers::start(1);
    // Paused before any picture is opened, so both are sure to be still decoding during the checks
    // that follow.
    DecodeWorkers::setPaused(true);
    const Ref<BitmapData> small =
        BitmapData::fromPNG(make<BitmapData>(20, 10, true, 0xFF112233u)->encodePNG());
    // At 40 by 30 it is larger than the 20 by 10 one opened before it, so being offered first
    // shows that size decides and not the order of opening.
    const Ref<BitmapData> large = BitmapData::fromPNG(source->encodePNG());
    ASSERT_TRUE(large->decoding());
    GLStats::reset();
    EXPECT_EQ(BitmapData::nextDecodingWithoutStorage(), large.get());
    // Returns false because only the storage is made: there are no rows yet to fill it with. The
    // picture then drops out of the search and the smaller one is offered next.
    EXPECT_FALSE(renderer->prepareTexture(*large, 7));
    EXPECT_NE(large->textureInProgress().id, 0u);
    EXPECT_EQ(BitmapData::nextDecodingWithoutStorage(), small.get());
    EXPECT_FALSE(renderer->prepareTexture(*small, 7));
    EXPECT_EQ(BitmapData::nextDecodingWithoutStorage(), nullptr);
    EXPECT_EQ(BitmapData::awaitingTexture(), 2u) << "storage alone leaves them to be made";
    EXPECT_EQ(GLStats::textureUploads, 0u);

    DecodeWorkers::setPaused(false);
    // Bounds the wait, so a worker that never finishes fails the check after the loop instead of
    // hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((large->decoding() || small->decoding()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(large->decoding());
    // Expects the same four unfinished calls as for an ordinary picture: having storage ahead of
    // time saves none of the 30 rows.
    expectMadeInStripsAndDrawnAsUploaded(large, expected);
    // The waiting pictures and the workers are held in static state, not in the fixture. Both are
    // cleared here because the small picture never got its rows and would otherwise still be
    // waiting in later tests.
    BitmapData::forgetAwaitingTexture();
    DecodeWorkers::stop();
}
