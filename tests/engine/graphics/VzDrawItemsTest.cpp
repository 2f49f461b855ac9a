/*
 * Checks how draw calls become batches and how batches become drawing commands. The camera keeps a
 * queue of quad and triangle items; a draw call joins the newest item if it matches and otherwise
 * starts another. Rendering walks the queue and records commands for the items that hold
 * something, and clearing returns the items to static free lists for later frames. The tests look
 * at the queue, at the flat arrays inside the items, at the recorded commands and at the
 * parameters of the shader that quads use.
 */
#include "engine/graphics/tile/VzGraphicsShader.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vudizi;
using graphics::tile::VzDrawBaseItem;
using graphics::tile::VzDrawItemType;
using graphics::tile::VzDrawQuadsItem;
using graphics::tile::VzDrawTrianglesItem;
using graphics::tile::VzGraphicsShader;
using platform::BlendMode;
using platform::ColorTransform;
using Op = platform::Graphics::Op;

namespace {

class DrawItemsTest : public vztest::CameraTest {};

const math::VzMatrix kIdentity;

} // namespace

TEST_F(DrawItemsTest, BatchingRules) {
    auto g1 = graphic();
    auto g2 = graphic();
    auto f1 = frame(g1), f1b = frame(g1, 8, 8), f2 = frame(g2);
    auto shaderA = make<VzGraphicsShader>(), shaderB = make<VzGraphicsShader>();
    const ColorTransform alphaOnly(1, 1, 1, 0.5);
    const ColorTransform tint(0.5, 1, 1, 1);
    const ColorTransform alphaOffset(1, 1, 1, 1, 0, 0, 0, 10);
    const std::vector<double> tri{0, 0, 10, 0, 0, 10};
    const std::vector<int> triIndices{0, 1, 2};
    const std::vector<double> triUv{0, 0, 1, 0, 0, 1};

    // Each case starts with an empty queue and lists the batches it should leave, in drawing
    // order. One entry for two draws means that the second joined the first.
    struct Case {
        std::string name;
        std::function<void(VzCamera&)> draw;
        std::vector<VzDrawItemType> expected;
    };
    const std::vector<Case> cases{
        {"same graphic, frames differ",
         [&](VzCamera& c) {
             // Both frames lie on one graphic. A batch is tied to its texture, while the frame
             // rectangle is stored per quad.
             c.drawPixels(f1, nullptr, kIdentity);
             c.drawPixels(f1b, nullptr, kIdentity);
         },
         {VzDrawItemType::TILES}},
        {"different graphic",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             c.drawPixels(f2, nullptr, kIdentity);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"same shader object",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false, shaderA);
             // Shaders are compared as objects: this one joins, whereas two shaders built alike do
             // not in the next case.
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false, shaderA);
         },
         {VzDrawItemType::TILES}},
        {"different shader objects",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false, shaderA);
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false, shaderB);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"absent then present shader",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false, shaderA);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"alpha-only transform joins a plain batch",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             // Alpha has an array of its own in every quad batch, so a transform that changes
             // nothing else needs no colour arrays.
             c.drawPixels(f1, nullptr, kIdentity, &alphaOnly);
         },
         {VzDrawItemType::TILES}},
        {"colour multiplier starts a coloured batch",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             // The running batch has no multiplier array, so a tinted quad cannot be added to it.
             c.drawPixels(f1, nullptr, kIdentity, &tint);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"alpha offset starts an offset batch",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             // The multipliers are all 1 here, yet an offset on alpha alone is enough to need the
             // offset array.
             c.drawPixels(f1, nullptr, kIdentity, &alphaOffset);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"blend absent vs normal",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             // An absent blend mode and NORMAL are different values for the comparison, even where
             // they would look the same.
             c.drawPixels(f1, nullptr, kIdentity, nullptr, BlendMode::NORMAL);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"equal blends",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity, nullptr, BlendMode::ADD);
             c.drawPixels(f1, nullptr, kIdentity, nullptr, BlendMode::ADD);
         },
         {VzDrawItemType::TILES}},
        {"different blends",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity, nullptr, BlendMode::ADD);
             c.drawPixels(f1, nullptr, kIdentity, nullptr, BlendMode::MULTIPLY);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"smoothing differs",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, false);
             c.drawPixels(f1, nullptr, kIdentity, nullptr, std::nullopt, true);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TILES}},
        {"quad, triangles, quad",
         [&](VzCamera& c) {
             c.drawPixels(f1, nullptr, kIdentity);
             c.drawTriangles(g1, tri, triIndices, triUv);
             // Only the newest item can be joined. Adding this quad to the first batch would draw
             // it under the triangles.
             c.drawPixels(f1, nullptr, kIdentity);
         },
         {VzDrawItemType::TILES, VzDrawItemType::TRIANGLES, VzDrawItemType::TILES}},
        {"triangles join triangles of one graphic whatever the blend",
         [&](VzCamera& c) {
             c.drawTriangles(g1, tri, triIndices, triUv, {}, nullptr, BlendMode::ADD);
             // Unlike quads, triangles are not split by blend mode, so both calls end up in one
             // item.
             c.drawTriangles(g1, tri, triIndices, triUv, {}, nullptr, BlendMode::MULTIPLY);
         },
         {VzDrawItemType::TRIANGLES}},
    };
    for (const Case& test : cases) {
        auto cam = camera();
        test.draw(*cam);
        std::vector<VzDrawItemType> types;
        for (auto* item : items(*cam)) types.push_back(item->type);
        EXPECT_EQ(types, test.expected) << test.name;
        // Returns the items to the free lists, so later cases work with used items. Anything left
        // over in them would show up as a wrong batch.
        cam->destroy();
    }
}

TEST_F(DrawItemsTest, ColourUseOfBatches) {
    auto g = graphic();
    auto f = frame(g);
    auto cam = camera();
    const ColorTransform alphaOnly(1, 1, 1, 0.5);
    const ColorTransform alphaOffset(1, 1, 1, 1, 0, 0, 0, 10);
    cam->drawPixels(f, nullptr, kIdentity, &alphaOnly);
    EXPECT_FALSE(cam->_headTiles->colored);
    EXPECT_FALSE(cam->_headTiles->hasColorOffsets);
    cam->drawPixels(f, nullptr, kIdentity, &alphaOffset);
    // The offset started a new batch, which is now the newest one. Having offsets and being
    // coloured are separate marks, and an alpha offset sets only the first.
    EXPECT_FALSE(cam->_headTiles->colored);
    EXPECT_TRUE(cam->_headTiles->hasColorOffsets);
}

TEST_F(DrawItemsTest, PerQuadArraysOfPlainAndColouredBatches) {
    auto g = graphic();
    auto f = frame(g, 2, 3, 4, 5);
    auto cam = camera();
    const math::VzMatrix m(2, 0, 0, 3, 10, 20);
    const ColorTransform fade(1, 1, 1, 0.25);
    // Starting the batch by hand avoids the camera's matching, so the arrays depend on nothing but
    // the three addQuad calls.
    VzDrawQuadsItem& plain = cam->startQuadBatch(g, false);
    for (int i = 0; i < 3; ++i) plain.addQuad(*f, m, i == 1 ? &fade : nullptr);
    // Three quads give 3 * 4 rectangle numbers, 3 * 6 matrix numbers and 3 * 4 alphas, one alpha
    // for each corner.
    EXPECT_EQ(plain.rects.size(), 12u);
    EXPECT_EQ(plain.transforms.size(), 18u);
    EXPECT_EQ(plain.alphas.size(), 12u);
    // Plain batches leave the colour arrays out altogether instead of filling them with neutral
    // values.
    EXPECT_FALSE(plain.colorMultipliers.has_value());
    EXPECT_FALSE(plain.colorOffsets.has_value());
    EXPECT_EQ(std::vector<double>(plain.rects.begin(), plain.rects.begin() + 4),
              (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(std::vector<double>(plain.transforms.begin(), plain.transforms.begin() + 6),
              (std::vector<double>{2, 0, 0, 3, 10, 20}));
    // Elements 4 to 7 belong to the second quad, the only one with a transform. Its alpha is
    // repeated for all four corners.
    EXPECT_EQ(std::vector<double>(plain.alphas.begin() + 4, plain.alphas.begin() + 8),
              (std::vector<double>{0.25, 0.25, 0.25, 0.25}));

    const ColorTransform tint(0.5, 0.25, 0.75, 1, 1, 2, 3, 4);
    VzDrawQuadsItem& coloured = cam->startQuadBatch(g, true, true);
    coloured.addQuad(*f, m, &tint);
    coloured.addQuad(*f, m, nullptr);
    coloured.addQuad(*f, m, &tint);
    ASSERT_TRUE(coloured.colorMultipliers && coloured.colorOffsets);
    // Three quads of four corners with four channels each make 48 numbers.
    EXPECT_EQ(coloured.colorMultipliers->size(), 48u);
    EXPECT_EQ(coloured.colorOffsets->size(), 48u);
    EXPECT_EQ(std::vector<double>(coloured.colorMultipliers->begin(), coloured.colorMultipliers->begin() + 4),
              (std::vector<double>{0.5, 0.25, 0.75, 1}));
    // Elements 12 to 15 are the last corner of the first quad, which shows that the offsets are
    // repeated up to the end.
    EXPECT_EQ(std::vector<double>(coloured.colorOffsets->begin() + 12, coloured.colorOffsets->begin() + 16),
              (std::vector<double>{1, 2, 3, 4}));
    // The quad without a transform: plain multipliers and no offsets, for each of its vertices.
    for (int v = 0; v < 4; ++v) {
        // The second quad starts at 1 * 4 * 4 = 16. It must write neutral values even without a
        // transform, or the third quad's colours would slide onto its corners.
        EXPECT_EQ(std::vector<double>(coloured.colorMultipliers->begin() + 16 + v * 4,
                                      coloured.colorMultipliers->begin() + 20 + v * 4),
                  (std::vector<double>{1, 1, 1, 1}));
        EXPECT_EQ(std::vector<double>(coloured.colorOffsets->begin() + 16 + v * 4,
                                      coloured.colorOffsets->begin() + 20 + v * 4),
                  (std::vector<double>{0, 0, 0, 0}));
    }
    // The vertex and triangle counts stay 0 in a quad batch, although it holds three quads.
    EXPECT_EQ(plain.get_numVertices(), 0);
    EXPECT_EQ(plain.get_numTriangles(), 0);
}

TEST_F(DrawItemsTest, RenderSendsOneQuadCallPerNonEmptyBatch) {
    auto g = graphic();
    auto other = graphic();
    auto cam = camera();
    cam->startQuadBatch(g, false); // stays empty
    cam->drawPixels(frame(other), nullptr, kIdentity, nullptr, BlendMode::ADD);
    cam->drawPixels(frame(other), nullptr, kIdentity, nullptr, BlendMode::ADD);
    cam->drawPixels(frame(g), nullptr, kIdentity);
    ASSERT_EQ(items(*cam).size(), 3u);
    cam->render();
    // Three items are queued, but the empty one is skipped and not counted.
    EXPECT_EQ(VzDrawBaseItem::drawCalls, 2);
    EXPECT_EQ(countOps(*cam, Op::DRAW_QUADS), 2);
    EXPECT_EQ(countOps(*cam, Op::BEGIN_SHADER_FILL), 2);
    EXPECT_EQ(countOps(*cam, Op::OVERRIDE_BLEND_MODE), 2);
    // Quad batches record no END_FILL; triangle batches do, as their render test shows.
    EXPECT_EQ(countOps(*cam, Op::END_FILL), 0);
    // The first batch drew two quads; without a colour transform its shader is the plain variant
    // of the graphic's own, which declares no colour attributes.
    const auto& commands = cam->canvas->graphics->commands();
    const auto quads =
        std::find_if(commands.begin(), commands.end(), [](auto& c) { return c.op == Op::DRAW_QUADS; });
    // Two quads give 2 * 4 rectangle numbers and 2 * 6 matrix numbers.
    EXPECT_EQ(quads->numbersCount, 8u);
    EXPECT_EQ(quads->numbers2Count, 12u);
    auto shader = VzDrawQuadsItem::shaderOf(*other);
    ASSERT_TRUE(shader);
    const auto plain = shader->plainVariant();
    ASSERT_TRUE(plain);
    const auto fill =
        std::find_if(commands.begin(), commands.end(), [](auto& c) { return c.op == Op::BEGIN_SHADER_FILL; });
    EXPECT_EQ(cam->canvas->graphics->object(fill->object), plain.get());
    // The shader came from the other graphic, yet it now holds the bitmap of g. Both graphics use
    // one shader object, which keeps the input of the batch rendered last.
    EXPECT_EQ(plain->bitmap()->input, g->get_bitmap());
    EXPECT_TRUE(plain->alpha);
    EXPECT_FALSE(plain->colorMultiplier);
    EXPECT_FALSE(plain->colorOffset);

    // A tinted batch keeps the full shader and its switches.
    const platform::ColorTransform tint(0.5, 1, 1, 1);
    // The queue and the recorded commands are separate, so both have to be emptied before a new
    // frame.
    cam->clearDrawStack();
    cam->canvas->graphics->clear();
    cam->drawPixels(frame(g), nullptr, kIdentity, &tint);
    cam->render();
    EXPECT_EQ(shader->bitmap()->input, g->get_bitmap());
    // A switch is stored as a list with a single number, 1 for on.
    EXPECT_EQ(shader->hasTransform->value, std::vector<double>{1});
    EXPECT_EQ(shader->hasColorTransform->value, std::vector<double>{1});
    // One quad with four corners and four channels makes 16 values.
    EXPECT_EQ(shader->colorMultiplier->value.size(), 16u);
}

TEST_F(DrawItemsTest, RenderTakesTheSmoothingOfCameraOrBatch) {
    auto g = graphic();
    auto shader = make<VzGraphicsShader>();
    auto cam = camera();
    cam->drawPixels(frame(g), nullptr, kIdentity, nullptr, std::nullopt, false, shader);
    cam->render();
    EXPECT_EQ(shader->bitmap()->filter, platform::TextureFilter::NEAREST);
    cam->set_antialiasing(true);
    // The same queue is rendered again without new draw calls, so the filter must be chosen at
    // rendering and not when the quad was queued.
    cam->render();
    EXPECT_EQ(shader->bitmap()->filter, platform::TextureFilter::LINEAR);
    cam->set_antialiasing(false);
    cam->clearDrawStack();
    // Now the camera's smoothing is off and the batch's is on; either one is enough for linear
    // filtering.
    cam->drawPixels(frame(g), nullptr, kIdentity, nullptr, std::nullopt, true, shader);
    cam->render();
    EXPECT_EQ(shader->bitmap()->filter, platform::TextureFilter::LINEAR);
}

TEST_F(DrawItemsTest, ItemsComeBackFromTheFreeLists) {
    auto g = graphic();
    auto f = frame(g);
    const std::vector<double> tri{0, 0, 10, 0, 0, 10};
    const std::vector<int> idx{0, 1, 2};
    auto cam = camera();
    // Clearing comes first, so the second run has to take its items from what the first one gave
    // back. The triangles in the middle force two quad batches, so more than one item of a kind is
    // recycled.
    auto drawFrame = [&] {
        cam->clearDrawStack();
        cam->drawPixels(f, nullptr, kIdentity);
        cam->drawTriangles(g, tri, idx, tri);
        cam->drawPixels(f, nullptr, kIdentity);
        return items(*cam);
    };
    const auto first = drawFrame();
    const auto second = drawFrame();
    ASSERT_EQ(first.size(), 3u);
    // The free lists may hand items out in another order, so the addresses are sorted first. Equal
    // sets mean that the second frame made no new items.
    std::vector<VzDrawBaseItem*> a(first), b(second);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Reset items come back empty.
    auto* quads = static_cast<VzDrawQuadsItem*>(second[0]);
    // One quad has four rectangle numbers; there would be eight if the previous frame's quad were
    // still there.
    EXPECT_EQ(quads->rects.size(), 4u);
    cam->clearDrawStack();
    EXPECT_FALSE(cam->_headOfDrawStack);
    EXPECT_TRUE(VzCamera::_storageTilesHead);
    EXPECT_TRUE(VzCamera::_storageTilesHead->rects.empty());
    // A free item must let go of its graphic, or the list would keep unused textures alive.
    EXPECT_FALSE(VzCamera::_storageTilesHead->graphics);
}

TEST_F(DrawItemsTest, TrianglesAreCulledAgainstTheCamera) {
    auto g = graphic();
    auto item = make<VzDrawTrianglesItem>();
    item->graphics = g;
    auto bounds = math::VzRect::get(0, 0, 100, 100);
    const std::vector<int> idx{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    // The triangle spans x -30 to -10, left of bounds that start at 0. Its vertices, indices and
    // texture coordinates must all be left out together, and the position must stay at 0, or later
    // triangles would point at the wrong vertices.
    item->addTriangles(std::vector<double>{-30, 0, -10, 0, -10, 20}, idx, uv, {}, nullptr, bounds);
    EXPECT_TRUE(item->vertices.empty());
    EXPECT_TRUE(item->indices.empty());
    EXPECT_TRUE(item->uvtData.empty());
    EXPECT_EQ(item->verticesPosition, 0);
    // Touching the left edge only is not overlapping.
    item->addTriangles(std::vector<double>{-10, 0, 0, 0, 0, 20}, idx, uv, {}, nullptr, bounds);
    EXPECT_TRUE(item->vertices.empty());

    item->addTriangles(std::vector<double>{0, 0, 10, 0, 0, 10}, idx, uv, {}, nullptr, bounds);
    // The point (5, 6) is added to each vertex, so (1, 1) is stored as (6, 7) in elements 6 and 7.
    // Indices given as 0, 1, 2 become 3, 4, 5, because three vertices are already there.
    item->addTriangles(std::vector<double>{1, 1, 2, 1, 1, 2}, idx, uv, {}, math::VzPoint::weak(5, 6), bounds);
    EXPECT_EQ(item->indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item->vertices[6], 6);
    EXPECT_EQ(item->vertices[7], 7);
    EXPECT_EQ(item->get_numVertices(), 6);
    EXPECT_EQ(item->get_numTriangles(), 2);
    // The position counts single numbers, not vertices: 6 * 2 = 12.
    EXPECT_EQ(item->verticesPosition, 12);
    EXPECT_EQ(item->indicesPosition, 6);
    bounds->put();
}

TEST_F(DrawItemsTest, ColouredTrianglesKeepOneColourPerVertex) {
    auto g = graphic();
    auto item = make<VzDrawTrianglesItem>();
    item->graphics = g;
    item->colored = true;
    // One colour more than there are vertices. The extra one must be dropped, or the colours of
    // whatever is added next would be off by one.
    const std::vector<int> colours{1, 2, 3, 4};
    item->addTriangles(std::vector<double>{0, 0, 10, 0, 0, 10}, std::vector<int>{0, 1, 2},
                       std::vector<double>{0, 0, 1, 0, 0, 1}, colours);
    EXPECT_EQ(item->colors, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(item->colorsPosition, 3);

    auto f = frame(g, 0, 0, 8, 4);
    const ColorTransform half(0.5, 1, 0, 1);
    item->addQuad(*f, math::VzMatrix(1, 0, 0, 1, 10, 20), &half);
    // The corners of the 8 by 4 frame, moved by (10, 20), run from the top left to the right, down
    // and back to the left.
    EXPECT_EQ(std::vector<double>(item->vertices.begin() + 6, item->vertices.end()),
              (std::vector<double>{10, 20, 18, 20, 18, 24, 10, 24}));
    // Two triangles over corners 0, 1, 2 and 2, 3, 0, raised by the three vertices of the earlier
    // triangle.
    EXPECT_EQ(std::vector<int>(item->indices.begin() + 3, item->indices.end()),
              (std::vector<int>{3, 4, 5, 5, 6, 3}));
    // The multipliers are packed into one ARGB number: 0.5 becomes 80, 1 becomes FF and 0 becomes
    // 00. The cast is needed because the list holds signed integers.
    EXPECT_EQ(uint32_t(item->colors.back()), 0xFF80FF00u);
    const auto& uv = *f->get_uv();
    EXPECT_EQ(item->uvtData[6], uv.x);
    // The earlier triangle fills elements 0 to 5, so 10 and 11 are the quad's third corner, the
    // bottom right. The width and height of this rectangle therefore hold the right and bottom
    // coordinates, not sizes.
    EXPECT_EQ(item->uvtData[10], uv.width);
    EXPECT_EQ(item->uvtData[11], uv.height);
}

TEST_F(DrawItemsTest, TriangleRenderDrawsOnlyWithTriangles) {
    auto g = graphic();
    auto cam = camera();
    auto& empty = cam->startTrianglesBatch(g);
    // Rendering a batch without triangles records nothing and is not counted as a draw call.
    empty.render(*cam);
    EXPECT_EQ(VzDrawBaseItem::drawCalls, 0);
    cam->drawTriangles(g, std::vector<double>{0, 0, 10, 0, 0, 10}, std::vector<int>{0, 1, 2},
                       std::vector<double>{0, 0, 1, 0, 0, 1});
    cam->render();
    EXPECT_EQ(VzDrawBaseItem::drawCalls, 1);
    EXPECT_EQ(countOps(*cam, Op::BEGIN_BITMAP_FILL), 1);
    EXPECT_EQ(countOps(*cam, Op::DRAW_TRIANGLES), 1);
    EXPECT_EQ(countOps(*cam, Op::END_FILL), 1);
}

TEST_F(DrawItemsTest, InflateBoundsGrowsToEveryPoint) {
    math::VzRect r;
    r.set(10, 10, 0, 0);
    // The point (5, 20) stretches the empty rectangle at (10, 10) to x 5, y 10, width 5 and height
    // 10. The point (30, 2) then moves the top to 2 while the bottom stays at 20, so the height is
    // 18 and the width 25.
    VzDrawTrianglesItem::inflateBounds(r, 5, 20);
    VzDrawTrianglesItem::inflateBounds(r, 30, 2);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 25);
    EXPECT_EQ(r.height, 18);
}

TEST_F(DrawItemsTest, GraphicsShaderDeclaresTheEngineParameters) {
    auto shader = make<VzGraphicsShader>();
    ASSERT_TRUE(shader->alpha && shader->colorMultiplier && shader->colorOffset &&
                shader->hasColorTransform && shader->hasTransform);
    // Alpha varies from corner to corner, while the switches hold one value for a whole draw call.
    EXPECT_TRUE(shader->alpha->perVertex);
    EXPECT_EQ(shader->colorMultiplier->size(), 4);
    EXPECT_FALSE(shader->hasTransform->perVertex);
    EXPECT_TRUE(shader->bitmap());
    EXPECT_NE(shader->fragmentSource().find("vudizi_texture2D"), std::string::npos);

    // A subclass source keeps the engine's declarations through the header pragma.
    auto custom = make<VzGraphicsShader>();
    custom->glFragmentSource = "#pragma header\nuniform float wave;\nvoid main(void) {\n"
                               "    gl_FragColor = vudizi_texture2D(bitmap, vz_TextureCoordv) * wave;\n}\n";
    // Parameters are found in the source text, so construct has to run after the text is replaced;
    // wave becomes a parameter by that call.
    custom->construct();
    EXPECT_TRUE(custom->param("wave"));
    EXPECT_TRUE(custom->hasTransform);

    platform::ShaderParameter flag("flag", platform::ShaderParameterType::BOOL, false);
    // The boolean is stored as the number 1, the same form that the switches have after rendering.
    VzDrawQuadsItem::setParameterValue(flag, true);
    EXPECT_EQ(flag.value, std::vector<double>{1});
}

// The quad shader adds to the display shader's texts rather than copying them, so that what the
// renderer relies on there (the colour-transform switch compiled as a constant) holds here too.
TEST(VzGraphicsShaderTest, TheQuadShaderBuildsOnTheDisplayShadersTexts) {
    auto shader = make<VzGraphicsShader>();
    const std::string& vertex = shader->vertexSource();
    // The whole text is searched for, not one name in it, so a copy that drifts from the display
    // shader fails here.
    EXPECT_NE(vertex.find(platform::GraphicsShader::vertexHeader), std::string::npos) << vertex;
    EXPECT_NE(vertex.find(platform::GraphicsShader::vertexBody), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("VZ_COLOR_TRANSFORM_CONST"), std::string::npos) << vertex;
    // The quad's alpha multiplies the alpha of the display object, so fading either of them dims
    // the quad.
    EXPECT_NE(vertex.find("vz_Alphav = vz_Alpha * alpha;"), std::string::npos) << "the quad's own alpha";
    EXPECT_NE(shader->fragmentSource().find(platform::GraphicsShader::fragmentHeader), std::string::npos);
    EXPECT_NE(shader->fragmentSource().find("vudizi_texture2D"), std::string::npos);
}
