#pragma once

#include "engine/core/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Graphics.h"
#include "platform/display/Matrix.h"
#include "platform/display/Shader.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class DisplayObject;
class GraphicsShader;
class Stage;

// Draws the display list with OpenGL 3.3 core (through libepoxy) into the current framebuffer.
// Each drawQuads or drawTriangles is one vertex upload and one draw call under its shader, with
// the per-vertex attributes the shader declares; vector shapes without a direct GPU form are
// rasterised on the CPU into a cached texture. Scroll rectangles clip through the stencil
// buffer, so they hold under rotation. Buffers and caches are reused: a steady frame allocates
// nothing. Create it with the GL context current and keep that context current while using it.
class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Clears to the stage colour and draws the stage's list over the stage size.
    void render(Stage& stage);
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
    void drawSolid(std::span<const float> positions, uint32_t straightColor, const Matrix& world,
                   const ColorTransform& color);
    void pushClip(const Rectangle& rect, const Matrix& world);
    void popClip();
    void fillStencil(const Point (&corners)[4]);

    Program& programFor(const Shader& shader);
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
    std::size_t _quadIndexCapacity = 0;
    bool _iboHoldsQuads = false;
    int _stencilDepth = 0;
    uint64_t _frame = 0;
    std::optional<BlendMode> _currentBlend;
    uint32_t _currentProgram = 0;
    vudizi::Ref<GraphicsShader> _defaultShader;
    vudizi::Ref<Shader> _solidShader;
    std::unordered_map<const Shader*, Program*> _programs;
    std::unordered_map<const Graphics*, CpuCache*> _cpuCaches;
    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
    struct Clip {
        Point corners[4];
    };
    std::vector<Clip> _clips;
};

} // namespace platform
