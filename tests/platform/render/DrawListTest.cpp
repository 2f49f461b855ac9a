/*
 * Checks the list that records a frame's drawing, by reading back its commands, its vertex array
 * and its index array. The add calls that carry geometry append floats to one shared array and
 * leave a command holding the place where those floats start. Many expected numbers are therefore
 * running sums over the calls before them, so adding, removing or reordering a call shifts the
 * offsets that follow. Those offsets count floats, not vertices or bytes. Programs and textures
 * are compared by address here and are never used for drawing.
 */
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

using Source = VertexAttribute::Source;

// Maps a program number to the address of one element of a static array, so equal numbers give
// equal pointers and different numbers give different ones. The array is static because the
// pointer outlives the call; the number must be 0 to 7.
DrawState stateOf(int program, BlendMode blend = BlendMode::NORMAL) {
    static int programs[8];
    DrawState s;
    s.program = &programs[program];
    s.blend = blend;
    return s;
}

} // namespace

TEST(DrawListTest, QuadsBecomeInterleavedVerticesAndOneCommandPerBatch) {
    DrawList list;
    // Two quads of a 16 by 8 texture: the first moved by (10, 20), the second scaled by 2 and
    // turned a quarter, both with an alpha stream of 4 values a quad.
    const std::vector<double> rects = {0, 0, 8, 8, 8, 0, 8, 4};
    // Six numbers a quad, a b c d tx ty, applied as x' = a*x + c*y + tx and y' = b*x + d*y + ty to
    // corners measured from the rectangle's own origin. In the second quad corner (8, 0) becomes
    // (100, 16) and corner (0, 4) becomes (92, 0).
    const std::vector<double> transforms = {1, 0, 0, 1, 10, 20, 0, 2, -2, 0, 100, 0};
    const std::vector<double> alphas = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.25};
    const VertexAttribute layout[] = {
        {Source::POSITION, 2, {}}, {Source::TEXTURE_COORD, 2, {}}, {Source::VALUES, 1, alphas}};
    EXPECT_EQ(list.addQuads(stateOf(0), layout, rects, {}, transforms, 16, 8), 2u);
    // Five floats a vertex in layout order: x, y, u, v, alpha. Corners go top left, top right,
    // bottom left, bottom right as they were before the transform. Texture coordinates are texels
    // over the texture's size: the second rectangle starts at 8 of 16, so u is 0.5, and ends at 4
    // of 8, so v is 0.5.
    const std::vector<float> expected = {
        10,  20, 0,    0, 1,    18,  20, 0.5f, 0, 1,    10, 28, 0,    1,    1,    18, 28, 0.5f, 1,    1,
        100, 0,  0.5f, 0, 0.5f, 100, 16, 1,    0, 0.5f, 92, 0,  0.5f, 0.5f, 0.5f, 92, 16, 1,    0.5f, 0.25f};
    EXPECT_EQ(list.vertices(), expected);
    ASSERT_EQ(list.commands().size(), 1u);
    const DrawCommand& c = list.commands()[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::DRAW);
    EXPECT_EQ(c.format, VertexFormat::QUAD_STREAMS);
    // Counted in floats: 2 for the position, 2 for the texture coordinate and 1 for the alpha.
    EXPECT_EQ(c.stride, 5u);
    EXPECT_EQ(c.vertexAt, 0u);
    EXPECT_TRUE(c.quadIndices);
    EXPECT_EQ(c.firstIndex, 0u);
    // Counts indices, 6 for the two triangles of each quad.
    EXPECT_EQ(c.count, 12u);
    EXPECT_EQ(list.maxQuads(), 2u);
    EXPECT_TRUE(list.indices().empty()) << "quads use the shared pattern";
}

TEST(DrawListTest, CommandsKeepTheirOrderStateAndPlaceInTheArrays) {
    DrawList list;
    const std::vector<double> rect = {0, 0, 4, 4};
    const VertexAttribute plain[] = {{Source::POSITION, 2, {}}, {Source::TEXTURE_COORD, 2, {}}};
    DrawState textured = stateOf(0, BlendMode::ADD);
    // Serves as an address to compare; nothing may read through it.
    BitmapData* texture = reinterpret_cast<BitmapData*>(0x10);
    textured.texture = texture;
    textured.filter = TextureFilter::LINEAR;
    list.addQuads(textured, plain, rect, {}, {}, 4, 4);
    const float clearColor[4] = {0, 0, 1, 1};
    // A clear brings no vertices, so the solid quads after it still start at float 16. Its colour
    // travels in the command's state.solid.
    list.addClear(2, 3, 30, 40, clearColor);
    // Two quads of four x, y corners with no texture coordinates, which makes 16 floats.
    const float corners[] = {0, 0, 2, 0, 0, 2, 2, 2, 5, 5, 6, 5, 5, 6, 6, 6};
    DrawState solid = stateOf(1);
    solid.solid[0] = 1;
    solid.solid[3] = 1;
    list.addSolidQuads(solid, corners);
    const float triangle[] = {0, 0, 0, 0, 4, 0, 1, 0, 0, 4, 0, 1};
    // Indices count from the triangle's own first vertex. They are stored unchanged although that
    // vertex sits at float 32, so whoever draws the command must add the start itself.
    const uint32_t picks[] = {0, 1, 2, 2, 1, 0};
    list.addTriangles(stateOf(2), triangle, picks);
    const float bitmap[16] = {0, 0, 0, 0, 3, 0, 1, 0, 0, 3, 0, 1, 3, 3, 1, 1};
    list.addTexturedQuad(stateOf(3), bitmap);

    const auto& cs = list.commands();
    ASSERT_EQ(cs.size(), 5u);
    EXPECT_EQ(cs[0].state.program, stateOf(0).program);
    EXPECT_EQ(cs[0].state.texture, texture);
    EXPECT_EQ(cs[0].state.blend, BlendMode::ADD);
    EXPECT_EQ(cs[0].state.filter, TextureFilter::LINEAR);
    EXPECT_EQ(cs[0].count, 6u);

    EXPECT_EQ(cs[1].kind, DrawCommand::Kind::CLEAR);
    EXPECT_EQ(std::vector<int>(cs[1].box, cs[1].box + 4), (std::vector<int>{2, 3, 30, 40}));
    EXPECT_EQ(cs[1].state.solid[2], 1.0f);

    EXPECT_EQ(cs[2].format, VertexFormat::POSITION);
    EXPECT_EQ(cs[2].vertexAt, 16u) << "after the first quad's 4 vertices of 4 floats";
    EXPECT_EQ(cs[2].stride, 2u);
    EXPECT_EQ(cs[2].count, 12u);
    EXPECT_EQ(cs[2].state.solid[0], 1.0f);

    EXPECT_EQ(cs[3].format, VertexFormat::POSITION_UV);
    EXPECT_EQ(cs[3].vertexAt, 32u);
    EXPECT_FALSE(cs[3].quadIndices);
    EXPECT_EQ(cs[3].firstIndex, 0u);
    EXPECT_EQ(cs[3].count, 6u);
    EXPECT_EQ(list.indices(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));

    // The three triangle vertices took 4 floats each, so 32 + 12 = 44.
    EXPECT_EQ(cs[4].vertexAt, 44u);
    EXPECT_TRUE(cs[4].quadIndices);
    EXPECT_EQ(list.vertices().size(), 60u);
    EXPECT_EQ(list.vertices()[44 + 4], 3.0f);
    // The largest number of quads in one command, here the two solid ones, and not the four of the
    // whole list.
    EXPECT_EQ(list.maxQuads(), 2u);
}

TEST(DrawListTest, MissingRectanglesAreLeftOutAndClearKeepsStorage) {
    DrawList list;
    const std::vector<double> rects = {0, 0, 2, 2, 2, 0, 2, 2};
    // Quads pick rectangles 1, 5 (missing), -1 (missing) and 0; translations of 2 numbers.
    const std::vector<int> picks = {1, 5, -1, 0};
    // Moves pair with the quad's place in picks, not with the quads that are kept. The two skipped
    // quads still use up their pairs, so the fourth quad gets (3, 4).
    const std::vector<double> moves = {1, 1, 9, 9, 9, 9, 3, 4};
    const VertexAttribute plain[] = {{Source::POSITION, 2, {}}, {Source::TEXTURE_COORD, 2, {}}};
    EXPECT_EQ(list.addQuads(stateOf(0), plain, rects, picks, moves, 4, 2), 2u);
    ASSERT_EQ(list.vertices().size(), 32u);
    EXPECT_EQ(list.vertices()[0], 1.0f);
    EXPECT_EQ(list.vertices()[2], 0.5f) << "rectangle 1 starts half-way across";
    EXPECT_EQ(list.vertices()[16], 3.0f) << "the fourth quad follows the first with no gap";
    EXPECT_EQ(list.vertices()[17], 4.0f);
    EXPECT_EQ(list.commands()[0].count, 12u);

    // Nothing drawable adds nothing.
    EXPECT_EQ(list.addQuads(stateOf(0), plain, rects, std::vector<int>{7}, {}, 4, 2), 0u);
    EXPECT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.vertices().size(), 32u);

    const float* storage = list.vertices().data();
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_EQ(list.maxQuads(), 0u);
    // With no picks both rectangles are drawn in order, which again takes 32 floats and fits the
    // storage that clear() kept.
    list.addQuads(stateOf(0), plain, rects, {}, {}, 4, 2);
    EXPECT_EQ(list.vertices().data(), storage) << "a frame of the same size reuses the arrays";
}

TEST(DrawListTest, ClipsAndFilterTargetsAreCommandsInDrawingOrder) {
    DrawList list;
    list.addScissor(true, 1, 2, 30, 40);
    // Corners follow the vertex order of a quad, here top, right, left, bottom, and do not go
    // around the outline.
    const float diamond[8] = {8, 0, 16, 8, 0, 8, 8, 16};
    // Depth 0 with step 1 enters the clip. The later call with depth 1 and step -1 over the same
    // diamond undoes it, so the two have to stay paired.
    list.addStencil(stateOf(1), diamond, 0, 1, true);
    list.addTarget(7, true, true, false);
    // Texture v runs from 1 at the top to 0 at the bottom, because GL keeps the bottom row of a
    // rendered texture first.
    const float view[16] = {0, 0, 0, 1, 64, 0, 1, 1, 0, 64, 0, 0, 64, 64, 1, 0};
    DrawState pass = stateOf(2, BlendMode::ADD);
    list.addFilterPass(pass, 9, view);
    // Going back to target 0 clears neither colour nor stencil, since what was drawn there before
    // the filter must survive.
    list.addTarget(0, false, false, true, 1);
    list.addStencil(stateOf(1), diamond, 1, -1, false);
    list.addScissor(false);

    const auto& cs = list.commands();
    ASSERT_EQ(cs.size(), 7u);
    EXPECT_EQ(cs[0].kind, DrawCommand::Kind::SCISSOR);
    EXPECT_TRUE(cs[0].on);
    EXPECT_EQ(std::vector<int>(cs[0].box, cs[0].box + 4), (std::vector<int>{1, 2, 30, 40}));

    EXPECT_EQ(cs[1].kind, DrawCommand::Kind::STENCIL);
    EXPECT_EQ(cs[1].format, VertexFormat::POSITION);
    EXPECT_EQ(cs[1].vertexAt, 0u);
    EXPECT_EQ(cs[1].count, 6u);
    EXPECT_TRUE(cs[1].quadIndices);
    EXPECT_EQ(cs[1].stencilDepth, 0);
    EXPECT_EQ(cs[1].stencilStep, 1);
    EXPECT_TRUE(cs[1].on) << "the first stencil clip of a frame clears the buffer";

    EXPECT_EQ(cs[2].kind, DrawCommand::Kind::TARGET);
    EXPECT_EQ(cs[2].target, 7u);
    EXPECT_TRUE(cs[2].clearColor && cs[2].clearStencil);
    EXPECT_FALSE(cs[2].stencilTest);

    EXPECT_EQ(cs[3].kind, DrawCommand::Kind::FILTER);
    EXPECT_EQ(cs[3].format, VertexFormat::POSITION_UV);
    EXPECT_EQ(cs[3].vertexAt, 8u) << "after the stencil quad's 4 corners";
    EXPECT_EQ(cs[3].sourceTexture, 9u);
    EXPECT_EQ(cs[3].state.blend, BlendMode::ADD);
    EXPECT_EQ(cs[3].count, 6u);

    EXPECT_EQ(cs[4].target, 0u);
    EXPECT_TRUE(cs[4].stencilTest);
    EXPECT_EQ(cs[4].stencilDepth, 1) << "back outside, the test passes inside the enclosing clip";
    EXPECT_FALSE(cs[4].clearColor || cs[4].clearStencil);

    EXPECT_EQ(cs[5].stencilStep, -1);
    // The stencil quad's 8 floats and the filter quad's 16 come first.
    EXPECT_EQ(cs[5].vertexAt, 24u);
    EXPECT_FALSE(cs[5].on);
    EXPECT_EQ(cs[6].kind, DrawCommand::Kind::SCISSOR);
    EXPECT_FALSE(cs[6].on);

    EXPECT_EQ(list.vertices().size(), 32u);
    EXPECT_EQ(list.vertices()[8 + 4], 64.0f);
    // Stencil and filter quads count too, but no command here holds more than one.
    EXPECT_EQ(list.maxQuads(), 1u);
}
