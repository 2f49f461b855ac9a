#pragma once

#include "kit/Ref.h"
#include "platform/app/StageRenderer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Matrix.h"
#include "platform/display/Shader.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class DisplayObject;
class Stage;

// Draws the display list with OpenGL 3.3 core (through libepoxy) into the current framebuffer, in
// two halves: walking the list records every drawing (quads, triangles, bitmaps, text fields'
// bitmaps, shapes) into a DrawList of vertices, indices and ordered commands, and the backend
// uploads those once and replays the commands. Each drawQuads or drawTriangles is one command under
// its shader, with the per-vertex attributes the shader declares; vector shapes without a direct
// GPU form are rasterised on the CPU into a cached texture; opaque rectangles square to the view
// are clears. Scroll rectangles clip with the scissor while they stay axis-aligned and through the
// stencil buffer under other rotations; clips and filter targets are commands of the list too, so
// a frame is one upload and one replay. Buffers and caches are reused: a steady frame allocates
// nothing. Create it (make<GLRenderer>()) with the GL context current and keep that
// context current while using it; one exists at a time.
class GLRenderer : public StageRenderer {
public:
    GLRenderer() = default;
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;
    // Throws vudizi::Error when another renderer exists.
    void construct();

    // Clears to the stage colour and draws the stage's list, scaled from the stage size to the
    // drawable size.
    void render(Stage& stage, int32_t drawableWidth, int32_t drawableHeight) override;
    // Draws root (with its own placement) into a width by height viewport; clears first to
    // clearColor (ARGB) when given.
    void render(const DisplayObject& root, int width, int height, std::optional<uint32_t> clearColor);

    // The current framebuffer's pixels (bottom-up in GL) as a top-down bitmap.
    [[nodiscard]] vudizi::Ref<BitmapData> readPixels(int x, int y, int width, int height) const;

    [[nodiscard]] int maxTextureSize() const { return _maxTextureSize; }

private:
    struct Program;
    struct Fill;
    struct CpuCache;

    void beginFrame(int width, int height);
    void drawObject(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                    BlendMode blend);
    void drawGraphics(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                      BlendMode blend);
    void drawGraphicsOnCpu(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                           BlendMode blend);
    void drawBitmap(BitmapData& bitmap, const Matrix& world, const ColorTransform& color, BlendMode blend,
                    bool smooth);
    void drawQuads(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                   const Matrix& world, const ColorTransform& color);
    void drawTriangles(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                       const Matrix& world, const ColorTransform& color);
    bool clearOpaqueRect(double x, double y, double w, double h, uint32_t straightColor, const Matrix& world,
                         const ColorTransform& color);
    void drawSolid(std::span<const float> positions, uint32_t straightColor, const Matrix& world,
                   const ColorTransform& color);
    struct Target {
        uint32_t fbo = 0, texture = 0, stencil = 0;
        int width = 0, height = 0;
    };
    Target& target(std::size_t index);
    void drawFiltered(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                      BlendMode blend);
    void pushClip(const Rectangle& rect, const Matrix& world);
    void popClip();
    // Records the innermost scissor clip's box, or none.
    void applyScissor();
    // Records a stencil clip's quad stepping the count by step.
    void fillStencil(const Point (&corners)[4], int step);

    [[nodiscard]] DrawState stateFor(const Program& program, const Matrix& world,
                                     const ColorTransform& color) const;
    static void solidColor(uint32_t straight, const ColorTransform& color, float (&out)[4]);
    // Uploads the recorded list and replays its commands.
    void flush();
    void replayDraw(const DrawCommand& command, bool& quadIndices);
    void bindFilterInputs(Program& program, uint32_t sourceTexture);
    // The scissor as the replayed commands last set it.
    void restoreScissor();
    Program& programFor(const Shader& shader, bool colorTransform = false);
    void useProgram(Program& program, const Matrix& world, const ColorTransform& color,
                    const BitmapData* texture);
    void bindTexture(BitmapData& bitmap, int unit, TextureFilter filter, TextureWrap wrap);
    void applyBlend(BlendMode blend);
    void ensureQuadIndices(std::size_t quads);
    void ensureTriangleIndices(std::span<const int> indices, std::size_t vertexCount, TriangleCulling culling,
                               std::span<const double> vertices, const Matrix& world);

    static void releaseTexture(uint32_t texture);
    static void releaseProgram(const Shader* shader);

    int _maxTextureSize = 0;
    int _viewWidth = 0;
    int _viewHeight = 0;
    uint32_t _vao = 0;
    uint32_t _vbo = 0;
    uint32_t _ibo = 0;
    uint32_t _triangleIbo = 0;
    std::size_t _quadIndexCapacity = 0;
    bool _iboHoldsQuads = false;
    int _stencilDepth = 0;
    bool _stencilCleared = false;
    uint64_t _frame = 0;
    std::optional<BlendMode> _currentBlend;
    // The blend mode of the commands being recorded.
    BlendMode _blend = BlendMode::NORMAL;
    DrawList _list;
    uint32_t _currentProgram = 0;
    vudizi::Ref<GraphicsShader> _defaultShader;
    vudizi::Ref<Shader> _solidShader;
    // By shader and variant (0: one program; 1 and 2: colour transform off and on).
    std::map<std::pair<const Shader*, int>, Program*> _programs;
    std::unordered_map<const Graphics*, CpuCache*> _cpuCaches;
    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<uint32_t> _triangleIndices;
    struct Clip {
        Point corners[4];
        bool scissor = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // scissor box, top-down pixels
    };
    std::vector<Clip> _clips;
    std::vector<Target> _targets;
    std::size_t _filterDepth = 0;
    // The framebuffer the commands being recorded draw into.
    uint32_t _recordTarget = 0;
    bool _scissor = false;
    int _scissorBox[4] = {0, 0, 0, 0};
    // Objects being drawn into their filter's target, innermost last.
    std::vector<const DisplayObject*> _inFilter;
};

} // namespace platform
