#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class DisplayObject;
class Stage;

// The renderer's walk of the display list: every drawing (quads, triangles, bitmaps, text fields'
// bitmaps, shapes) becomes commands of a DrawList, with no graphics call of its own; a backend
// uploads and replays the list. Each drawQuads or drawTriangles is one command under its shader,
// with the per-vertex attributes the shader's program reads; vector shapes without a direct GPU
// form are rasterised on the CPU into a cached bitmap; opaque rectangles square to the view are
// clears. Scroll rectangles clip with the scissor while they stay axis-aligned and through the
// stencil buffer under other rotations; an object with shader filters is drawn into an offscreen
// target and then through each filter. Buffers and caches are reused: a steady frame allocates
// nothing.
class RenderWalk {
public:
    explicit RenderWalk(RenderBackend& backend);
    ~RenderWalk();
    RenderWalk(const RenderWalk&) = delete;
    RenderWalk& operator=(const RenderWalk&) = delete;

    // Starts a frame of a width by height view: the list is emptied, and the caches of shapes not
    // drawn in the last frame go (their Graphics may be gone).
    void beginFrame(int width, int height);
    // The stage's visible children, scaled from the stage size to the view.
    void drawStage(const Stage& stage);
    // root with its own placement, colour and blend mode; nothing when it is hidden.
    void drawRoot(const DisplayObject& root);

    [[nodiscard]] const DrawList& list() const { return _list; }

private:
    struct Fill;
    struct CpuCache;
    struct Clip {
        Point corners[4];
        bool scissor = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // scissor box, top-down pixels
    };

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
    void drawFiltered(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                      BlendMode blend);
    void pushClip(const Rectangle& rect, const Matrix& world);
    void popClip();
    // The innermost clip that uses the scissor, or null.
    [[nodiscard]] const Clip* innermostScissor() const;
    // Records the innermost scissor clip's box, or none.
    void applyScissor();
    // Records a stencil clip's quad stepping the count by step.
    void fillStencil(const Point (&corners)[4], int step);
    void ensureTriangleIndices(std::span<const int> indices, std::size_t vertexCount, TriangleCulling culling,
                               std::span<const double> vertices, const Matrix& world);

    [[nodiscard]] DrawState stateFor(const RenderBackend::Program& program, const Matrix& world,
                                     const ColorTransform& color) const;
    static void solidColor(uint32_t straight, const ColorTransform& color, float (&out)[4]);

    RenderBackend& _backend;
    DrawList _list;
    int _viewWidth = 0;
    int _viewHeight = 0;
    uint64_t _frame = 0;
    // The blend mode of the commands being recorded.
    BlendMode _blend = BlendMode::NORMAL;
    // The count of stencil clips the drawing is inside, and whether the stencil buffer was
    // cleared in the framebuffer being drawn into.
    int _stencilDepth = 0;
    bool _stencilCleared = false;
    vudizi::Ref<GraphicsShader> _defaultShader;
    std::unordered_map<const Graphics*, CpuCache*> _cpuCaches;
    std::vector<float> _vertices;
    std::vector<uint32_t> _triangleIndices;
    std::vector<Clip> _clips;
    std::size_t _filterDepth = 0;
    // The framebuffer the commands being recorded draw into.
    uint32_t _recordTarget = 0;
    // Objects being drawn into their filter's target, innermost last.
    std::vector<const DisplayObject*> _inFilter;
};

} // namespace platform
