#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/GraphicsEnums.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class BitmapData;

// The software renderer behind BitmapData::draw: fills polygons given in the target's pixel
// space with anti-aliased coverage (4 sub-rows per pixel row, exact coverage across), painted
// with a solid colour, a gradient or a bitmap, then colour-transformed and blended.
class Rasterizer {
public:
    // Closed contours (a fill closes each one).
    struct Path {
        std::vector<Point> points;
        std::vector<std::size_t> starts;
        void moveTo(double x, double y) {
            starts.push_back(points.size());
            points.emplace_back(x, y);
        }
        void lineTo(double x, double y) {
            if (starts.empty()) starts.push_back(points.size());
            points.emplace_back(x, y);
        }
        void clear() {
            points.clear();
            starts.clear();
        }
        [[nodiscard]] bool empty() const { return points.empty(); }
    };
    enum class FillRule { NON_ZERO, EVEN_ODD };

    // 256 premultiplied colours along the gradient.
    struct Gradient {
        GradientType type = GradientType::LINEAR;
        SpreadMethod spread = SpreadMethod::PAD;
        double focalPointRatio = 0;
        std::array<uint32_t, 256> colors{};
        // From the target's pixels to the gradient box (-819.2 to 819.2 on each axis).
        Matrix toGradient;
    };
    [[nodiscard]] static Gradient makeGradient(GradientType type, std::span<const uint32_t> colors,
                                               std::span<const double> alphas, std::span<const double> ratios,
                                               SpreadMethod spread, InterpolationMethod interpolation,
                                               double focalPointRatio);

    struct Paint {
        enum class Kind { SOLID, GRADIENT, BITMAP } kind = Kind::SOLID;
        uint32_t color = 0; // straight ARGB for SOLID
        const Gradient* gradient = nullptr;
        const BitmapData* bitmap = nullptr;
        // From the target's pixels to the bitmap's pixels.
        Matrix toBitmap;
        bool repeat = false;
        bool smooth = false;
    };

    Rasterizer(BitmapData& target, const std::optional<Rectangle>& clipRect, BlendMode blend,
               const std::optional<ColorTransform>& colorTransform);

    // Without antialias a pixel is in when its centre is, as on the GPU: meshes of triangles
    // and tiles of quads then meet without seams.
    void fill(const Path& path, FillRule rule, const Paint& paint, bool antialias = true);
    // Also keeps drawing inside a convex quadrilateral (corners in order), for clip windows
    // turned by other than quarter turns; a pixel is inside when its centre is.
    void addClipQuad(const std::array<Point, 4>& corners) { _clipQuads.push_back(corners); }
    [[nodiscard]] BlendMode blend() const { return _blend; }
    void setBlend(BlendMode blend) { _blend = blend; }
    // The whole of source through matrix.
    void drawBitmap(const BitmapData& source, const Matrix& matrix, bool smooth);

private:
    [[nodiscard]] uint32_t shade(const Paint& paint, double x, double y) const;
    // The colour after the target's colour transform, if it has one.
    [[nodiscard]] uint32_t transformed(uint32_t c) const;
    // Draws a bitmap moved by whole pixels alone; false for any other matrix or a turned clip.
    bool drawTranslated(const BitmapData& source, const Matrix& matrix);
    [[nodiscard]] uint32_t sample(const BitmapData& bitmap, double u, double v, bool repeat,
                                  bool smooth) const;
    void composite(uint32_t& dst, uint32_t src) const;
    void addSpan(double xa, double xb, double weight);
    void addCentreSpan(double xa, double xb);

    BitmapData& _target;
    int _clipX0, _clipY0, _clipX1, _clipY1;
    BlendMode _blend;
    std::optional<ColorTransform> _transform;
    int _rowX0 = 0;
    std::vector<float> _coverage;
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> _crossings;
    std::vector<std::array<Point, 4>> _clipQuads;
    [[nodiscard]] bool insideClipQuads(double x, double y) const;
};

} // namespace platform
