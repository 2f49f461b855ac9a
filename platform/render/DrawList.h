#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Graphics.h"
#include "platform/display/Matrix.h"
#include "platform/display/ShaderInput.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Where one attribute of a quad vertex takes its floats from.
struct VertexAttribute {
    enum class Source : uint8_t { POSITION, TEXTURE_COORD, VALUES };
    Source source = Source::POSITION;
    int size = 2;
    // VALUES: `size` numbers a vertex, in vertex order; 0 past the end.
    std::span<const double> values;
};

// How a command's vertices are laid out: QUAD_STREAMS in the order of the layout given to
// addQuads; POSITION_UV as x, y, u, v; POSITION as x, y.
enum class VertexFormat : uint8_t { QUAD_STREAMS, POSITION_UV, POSITION };

// The state one draw needs besides its vertices. The program is the backend's own handle; the list
// only carries it.
struct DrawState {
    const void* program = nullptr;
    BitmapData* texture = nullptr;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
    BlendMode blend = BlendMode::NORMAL;
    Matrix world;
    ColorTransform color;
    // Premultiplied colour of untextured draws.
    float solid[4] = {0, 0, 0, 0};
    // The shader's uniform values as copied at beginShaderFill, in graphics' numbers.
    const Graphics* graphics = nullptr;
    std::span<const Graphics::ParamValues> params;
};

struct DrawCommand {
    // DRAW: triangles under the state. CLEAR: the box cleared to state.solid. SCISSOR: the scissor
    // box set (on) or the scissor test turned off. STENCIL: the command's quad drawn into the
    // stencil buffer only, stepping the count of every pixel it covers from stencilDepth by
    // stencilStep (+1 entering a clip, -1 leaving it), the test then passing at the new count.
    // TARGET: the framebuffer switched to target, cleared as asked. FILTER: a full-view quad drawn
    // from the texture sourceTexture through the state's program.
    enum class Kind : uint8_t { DRAW, CLEAR, SCISSOR, STENCIL, TARGET, FILTER };
    Kind kind = Kind::DRAW;
    DrawState state;
    VertexFormat format = VertexFormat::QUAD_STREAMS;
    uint32_t vertexAt = 0; // first float of the command's vertices
    uint32_t stride = 0;   // floats a vertex
    // True: indices of the shared quad pattern (0 1 2 2 1 3, 4 5 6 6 5 7, ...) counted from the
    // command's first vertex; false: the list's own indices from firstIndex.
    bool quadIndices = true;
    uint32_t firstIndex = 0;
    uint32_t count = 0;
    // CLEAR and SCISSOR: the box (x0, y0, x1, y1, top-down pixels); CLEAR clears it to the
    // premultiplied state.solid.
    int box[4] = {0, 0, 0, 0};
    // SCISSOR: the test on; STENCIL: the stencil buffer cleared first.
    bool on = false;
    int stencilDepth = 0;
    int stencilStep = 0;
    // TARGET: the backend's framebuffer, whether its colour and stencil are cleared (the whole
    // buffer, whatever the scissor) and whether the stencil test is on after the switch, passing
    // at stencilDepth.
    uint32_t target = 0;
    bool clearColor = false, clearStencil = false, stencilTest = false;
    // FILTER: the backend's texture drawn.
    uint32_t sourceTexture = 0;
};

// The CPU half of the renderer: turns the display list's drawing into one float vertex array, one
// index array and an ordered list of commands, without touching GL; the backend uploads the arrays
// once and replays the commands. Clips and filter targets are commands too, so a frame is one
// upload whatever it holds. clear() keeps every buffer's storage, so a steady frame allocates
// nothing.
class DrawList {
public:
    void clear();

    // The quads of one drawQuads: 4 numbers (x, y, width, height) a rectangle, indices picking a
    // rectangle a quad (else quad n takes rectangle n), transforms of 6 or 2 numbers a quad; every
    // vertex gets the layout's attributes in order. Quads whose rectangle is missing are left out.
    // Returns the quads written; none adds no command.
    std::size_t addQuads(const DrawState& state, std::span<const VertexAttribute> layout,
                         std::span<const double> rects, std::span<const int> indices,
                         std::span<const double> transforms, double textureWidth, double textureHeight);
    // Untextured quads of 4 corners (x, y) each, in the order top-left, top-right, bottom-left,
    // bottom-right.
    void addSolidQuads(const DrawState& state, std::span<const float> corners);
    // One quad of 4 (x, y, u, v) corners in the same order.
    void addTexturedQuad(const DrawState& state, const float (&quad)[16]);
    // Triangles of (x, y, u, v) vertices and indices into them.
    void addTriangles(const DrawState& state, std::span<const float> vertices,
                      std::span<const uint32_t> indices);
    void addClear(int x0, int y0, int x1, int y1, const float (&premultiplied)[4]);
    // The scissor box from now on, or none.
    void addScissor(bool on, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0);
    // A quad of 4 (x, y) corners, in the order of addSolidQuads, stepped into the stencil buffer
    // under the state's (untextured) program.
    void addStencil(const DrawState& state, const float (&corners)[8], int depth, int step, bool clearFirst);
    // stencilDepth: the count the stencil test passes at after the switch, when it is on.
    void addTarget(uint32_t target, bool clearColor, bool clearStencil, bool stencilTest,
                   int stencilDepth = 0);
    // One quad of 4 (x, y, u, v) corners, as addTexturedQuad, reading the backend's texture.
    void addFilterPass(const DrawState& state, uint32_t sourceTexture, const float (&quad)[16]);

    [[nodiscard]] const std::vector<float>& vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<uint32_t>& indices() const { return _indices; }
    [[nodiscard]] const std::vector<DrawCommand>& commands() const { return _commands; }
    [[nodiscard]] bool empty() const { return _commands.empty(); }
    // The most quads one command draws, for the size of the shared quad pattern.
    [[nodiscard]] std::size_t maxQuads() const { return _maxQuads; }

private:
    DrawCommand& push(const DrawState& state, VertexFormat format, uint32_t stride);

    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::size_t _maxQuads = 0;
};

} // namespace platform
