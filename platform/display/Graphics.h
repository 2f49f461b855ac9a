#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/GraphicsEnums.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Shader.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class Rasterizer;

// The vector drawing commands of a Sprite or Shape, kept as a flat list that the renderer
// replays every frame. clear() keeps every buffer's storage, so a display object that draws
// the same amount each frame allocates nothing once warmed up. A shader fill takes a copy of
// the shader's parameter values and inputs when it begins, as they stand then.
class Graphics : public vudizi::RefCounted {
public:
    enum class Op : uint8_t {
        BEGIN_FILL,
        BEGIN_GRADIENT_FILL,
        BEGIN_BITMAP_FILL,
        BEGIN_SHADER_FILL,
        END_FILL,
        LINE_STYLE,
        MOVE_TO,
        LINE_TO,
        CURVE_TO,
        DRAW_RECT,
        DRAW_ROUND_RECT,
        DRAW_CIRCLE,
        DRAW_ELLIPSE,
        DRAW_QUADS,
        DRAW_TRIANGLES,
        OVERRIDE_BLEND_MODE
    };
    // One command; `v` holds its numbers, the ranges point into the shared arrays.
    struct Command {
        Op op;
        uint32_t object = 0; // index into objects() + 1; 0 for none
        double v[8] = {};
        uint32_t numbersAt = 0, numbersCount = 0;   // rects, vertices, colours, shader values
        uint32_t numbers2At = 0, numbers2Count = 0; // transforms, uvt, alphas
        uint32_t intsAt = 0, intsCount = 0;         // indices, ratios' partner data
    };
    // A shader parameter's values as copied at beginShaderFill.
    struct ParamValues {
        const ShaderParameter* parameter;
        uint32_t at, count;
    };

    Graphics() = default;

    void clear();
    void beginFill(uint32_t color = 0, double alpha = 1);
    void beginGradientFill(GradientType type, std::span<const uint32_t> colors,
                           std::span<const double> alphas, std::span<const double> ratios,
                           const std::optional<Matrix>& matrix = {},
                           SpreadMethod spreadMethod = SpreadMethod::PAD,
                           InterpolationMethod interpolationMethod = InterpolationMethod::RGB,
                           double focalPointRatio = 0);
    void beginBitmapFill(const vudizi::Ref<BitmapData>& bitmap, const std::optional<Matrix>& matrix = {},
                         bool repeat = true, bool smooth = false);
    void beginShaderFill(const vudizi::Ref<Shader>& shader, const std::optional<Matrix>& matrix = {});
    void endFill();
    // No thickness (or NaN) turns lines off; 0 is a hairline.
    void lineStyle(std::optional<double> thickness = {}, uint32_t color = 0, double alpha = 1,
                   bool pixelHinting = false, LineScaleMode scaleMode = LineScaleMode::NORMAL,
                   std::optional<CapsStyle> caps = {}, std::optional<JointStyle> joints = {},
                   double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // Without an ellipseHeight the corners are circular.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       std::optional<double> ellipseHeight = {});
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Quads of the current fill's texture: 4 numbers (x, y, width, height) per rectangle;
    // indices pick a rectangle per quad (else quad n uses rectangle n); transforms give 6
    // (a, b, c, d, tx, ty) or 2 (tx, ty) numbers per quad.
    void drawQuads(std::span<const double> rects, std::span<const int> indices = {},
                   std::span<const double> transforms = {});
    // Triangles of x, y pairs; uvtData holds u, v (or u, v, t) per vertex in 0-1 of the texture.
    void drawTriangles(std::span<const double> vertices, std::span<const int> indices = {},
                       std::span<const double> uvtData = {}, TriangleCulling culling = TriangleCulling::NONE);
    // The blend mode for the following commands; none goes back to the display object's.
    void overrideBlendMode(std::optional<BlendMode> blendMode);

    [[nodiscard]] const std::vector<Command>& commands() const { return _commands; }
    [[nodiscard]] std::span<const double> numbers(uint32_t at, uint32_t count) const {
        return std::span<const double>(_numbers).subspan(at, count);
    }
    [[nodiscard]] std::span<const int> ints(uint32_t at, uint32_t count) const {
        return std::span<const int>(_ints).subspan(at, count);
    }
    [[nodiscard]] std::span<const ParamValues> paramValues(uint32_t at, uint32_t count) const {
        return std::span<const ParamValues>(_params).subspan(at, count);
    }
    [[nodiscard]] vudizi::RefCounted* object(uint32_t index) const {
        return index == 0 ? nullptr : _objects[index - 1].get();
    }
    [[nodiscard]] bool empty() const { return _commands.empty(); }
    // Changes with every command, so a cached rendering knows when it is stale.
    [[nodiscard]] uint64_t version() const { return _version; }
    // True when every command has a direct GPU form (solid rectangles without lines, quads,
    // triangles, fills, blend overrides); the renderer rasterises the rest on the CPU.
    [[nodiscard]] bool gpuDrawable() const { return _gpuDrawable; }
    // Bounds of everything drawn (lines included) in the target's space under matrix.
    [[nodiscard]] Rectangle bounds(const Matrix& matrix) const;

    // Replays the commands into a rasteriser whose target is in the space of matrix.
    void rasterize(Rasterizer& raster, const Matrix& matrix, bool smoothing) const;

private:
    Command& push(Op op);
    // A command whose operands are its first numbers, in order.
    void push(Op op, std::initializer_list<double> values);
    uint32_t keep(const vudizi::Ref<vudizi::RefCounted>& object);
    uint32_t append(std::span<const double> values);
    uint32_t appendInts(std::span<const int> values);

    std::vector<Command> _commands;
    std::vector<double> _numbers;
    std::vector<int> _ints;
    std::vector<ParamValues> _params;
    std::vector<vudizi::Ref<vudizi::RefCounted>> _objects;
    uint64_t _version = 1;
    bool _gpuDrawable = true;
    bool _lines = false;
    bool _solidFill = false;
};

} // namespace platform
