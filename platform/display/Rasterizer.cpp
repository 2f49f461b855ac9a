/*
 * Scan-converts polygons into the target bitmap, one pixel row at a time. fill finds where edges
 * cross horizontal sample lines, turns the spans between crossings into coverage, and sends
 * covered pixels through shade and then composite. drawBitmap writes whole-pixel moves directly
 * through drawTranslated and otherwise fills the bitmap's outline with a bitmap paint. _rowX0,
 * _coverage and _crossings are scratch state that fill sets up, so addSpan and addCentreSpan
 * depend on it having done so. Colours pass from shade to composite as premultiplied ARGB.
 */
#include "platform/display/Rasterizer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Pixel.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Each sub-row adds a quarter of the coverage, so a pixel covered on all four sums to 1.
constexpr int kSubRows = 4;

// Decodes an sRGB channel in 0 to 1 to linear light; toSrgb is the inverse. Both have a straight
// segment near zero and a power curve above it.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Folds t into 0 to 1 by the spread rule, then rounds to a table index. For t = 1.25, REPEAT gives
// 0.25 and index 64, REFLECT gives 0.75 and index 191, and PAD ends at 255.
int spreadIndex(double t, SpreadMethod spread) {
    switch (spread) {
    case SpreadMethod::REPEAT: t -= std::floor(t); break;
    case SpreadMethod::REFLECT: {
        const double m = t - 2 * std::floor(t / 2);
        t = m > 1 ? 2 - m : m;
        break;
    }
    case SpreadMethod::PAD: break;
    }
    const double i = std::floor(t * 255 + 0.5);
    // The negated test also sends NaN to 0, and both bounds are checked before the cast, so the
    // int conversion stays in range.
    if (!(i > 0)) return 0;
    return i >= 255 ? 255 : int(i);
}

// Compares as doubles before converting, because casting an out-of-range double to int is
// undefined. NaN fails the first test and gives lo.
int clampInt(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return int(v);
}

} // namespace

// Bakes the stops into a 256-entry table so that shade needs only a lookup per pixel. toGradient
// is left at its default here, so the caller has to set it before painting.
Rasterizer::Gradient Rasterizer::makeGradient(GradientType type, std::span<const uint32_t> colors,
                                              std::span<const double> alphas, std::span<const double> ratios,
                                              SpreadMethod spread, InterpolationMethod interpolation,
                                              double focalPointRatio) {
    Gradient g;
    g.type = type;
    g.spread = spread;
    g.focalPointRatio = std::clamp(std::isfinite(focalPointRatio) ? focalPointRatio : 0.0, -1.0, 1.0);
    // Only stops present in all three spans count. With none, the table stays all zero, which is
    // fully transparent.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    if (n == 0) return g;
    struct Stop {
        double ratio, a, r, gr, b;
    };
    std::vector<Stop> stops;
    stops.reserve(n);
    const bool linear = interpolation == InterpolationMethod::LINEAR_RGB;
    for (std::size_t i = 0; i < n; ++i) {
        auto channel = [&](uint32_t c) { return linear ? toLinear(c / 255.0) : c / 255.0; };
        // Ratios run from 0 to 255, the same scale as the table index. A non-finite ratio becomes
        // 0 and a non-finite alpha becomes 1, which also keeps NaN out of the sort comparison.
        const double ratio = std::isfinite(ratios[i]) ? std::clamp(ratios[i], 0.0, 255.0) : 0.0;
        const double alpha = std::isfinite(alphas[i]) ? std::clamp(alphas[i], 0.0, 1.0) : 1.0;
        stops.push_back({ratio, alpha, channel(pixel::red(colors[i])), channel(pixel::green(colors[i])),
                         channel(pixel::blue(colors[i]))});
    }
    // Stability matters for hard edges: of two stops at ratio 128, the one given later supplies
    // the colour from index 128 on.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.ratio < b.ratio; });
    for (int i = 0; i < 256; ++i) {
        std::size_t k = 0;
        while (k + 1 < stops.size() && stops[k + 1].ratio <= i) ++k;
        Stop s = stops[k];
        // Here stops[k].ratio < i < stops[k + 1].ratio, so the divisor is never zero. With alpha 0
        // at ratio 0 and alpha 1 at ratio 255, index 51 gets f = 0.2 and alpha byte 51.
        if (i > stops[k].ratio && k + 1 < stops.size()) {
            const Stop& e = stops[k + 1];
            const double f = (i - s.ratio) / (e.ratio - s.ratio);
            s = {double(i), s.a + (e.a - s.a) * f, s.r + (e.r - s.r) * f, s.gr + (e.gr - s.gr) * f,
                 s.b + (e.b - s.b) * f};
        } else if (i < stops[0].ratio) {
            s = stops[0];
        }
        // Blending in linear light is converted back, so the table holds sRGB bytes for either
        // interpolation method.
        auto out = [&](double c) {
            return pixel::clampByte(std::floor((linear ? toSrgb(c) : c) * 255 + 0.5));
        };
        const uint32_t straight =
            pixel::pack(pixel::clampByte(std::floor(s.a * 255 + 0.5)), out(s.r), out(s.gr), out(s.b));
        // Stops are blended as straight colours and premultiplied only afterwards, so a
        // transparent stop still contributes its own colour to the ramp.
        g.colors[i] = pixel::premultiply(straight);
    }
    return g;
}

// Keeps a reference to target, which must outlive the rasterizer. The clip bounds are half-open
// pixel ranges that stay within the target's size.
Rasterizer::Rasterizer(BitmapData& target, const std::optional<Rectangle>& clipRect, BlendMode blend,
                       const std::optional<ColorTransform>& colorTransform)
    : _target(target), _clipX0(0), _clipY0(0), _clipX1(target.width()), _clipY1(target.height()),
      _blend(blend) {
    // An identity transform is dropped so that transformed can return at once instead of
    // unpremultiplying every pixel.
    if (colorTransform && !colorTransform->isIdentity()) _transform = colorTransform;
    if (clipRect) {
        // A pixel is inside the clip rectangle when its centre is.
        _clipX0 = std::max(_clipX0, clampInt(std::ceil(clipRect->x - 0.5), 0, _clipX1));
        _clipY0 = std::max(_clipY0, clampInt(std::ceil(clipRect->y - 0.5), 0, _clipY1));
        // The right and bottom limits are exclusive. A rectangle from x = 2.5 to 5.5 gives 2 and
        // 5, so columns 2, 3 and 4 are drawn; column 5, centred on the edge at 5.5, is left out.
        _clipX1 = std::min(_clipX1, clampInt(std::ceil(clipRect->right() - 0.5), 0, _clipX1));
        _clipY1 = std::min(_clipY1, clampInt(std::ceil(clipRect->bottom() - 0.5), 0, _clipY1));
    }
}

void Rasterizer::drawBitmap(const BitmapData& source, const Matrix& matrix, bool smooth) {
    // An empty bitmap has no pixel to sample, and the wrapping in sample needs a size of at least
    // 1.
    if (source.width() == 0 || source.height() == 0) return;
    if (drawTranslated(source, matrix)) return;
    Path path;
    const double w = source.width(), h = source.height();
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        const Point p = matrix.transformPoint(corners[i]);
        if (i == 0)
            path.moveTo(p.x, p.y);
        else
            path.lineTo(p.x, p.y);
    }
    Paint paint;
    paint.kind = Paint::Kind::BITMAP;
    paint.bitmap = &source;
    paint.toBitmap = matrix;
    // matrix maps source to target, while shade goes from a target pixel back to the source, hence
    // the inverse.
    paint.toBitmap.invert();
    paint.smooth = smooth;
    fill(path, FillRule::NON_ZERO, paint);
}

// A whole-pixel move of an unturned, unscaled bitmap covers whole pixels and samples each source
// pixel at its centre, where both filters give the pixel itself: the general fill would compute
// exactly this, at many times the cost (text outlines stamp their glyphs this way a dozen times).
bool Rasterizer::drawTranslated(const BitmapData& source, const Matrix& matrix) {
    if (matrix.a != 1 || matrix.b != 0 || matrix.c != 0 || matrix.d != 1 || !_clipQuads.empty()) return false;
    // This bound comes before the int casts, and NaN or infinity fails it too. It also leaves room
    // to add the bitmap's size to the offset.
    if (!(std::abs(matrix.tx) < 1e9) || !(std::abs(matrix.ty) < 1e9)) return false;
    if (matrix.tx != std::floor(matrix.tx) || matrix.ty != std::floor(matrix.ty)) return false;
    const int tx = int(matrix.tx), ty = int(matrix.ty);
    // Intersects the clip with the moved bitmap. With tx = -3 and a source 10 wide, target columns
    // 0 to 6 read source columns 3 to 9.
    const int x0 = std::max(_clipX0, tx), x1 = std::min(_clipX1, tx + source.width());
    const int y0 = std::max(_clipY0, ty), y1 = std::min(_clipY1, ty + source.height());
    std::span<uint32_t> pixels = _target.data();
    const int stride = _target.width();
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = &pixels[std::size_t(y) * stride];
        for (int x = x0; x < x1; ++x) composite(row[x], transformed(source.at(x - tx, y - ty)));
    }
    return true;
}

// Adds the exact horizontal overlap of the span with each pixel, times weight. A span from 2.25 to
// 4.5 with weight 0.25 adds 0.1875 to column 2, 0.25 to column 3 and 0.125 to column 4.
void Rasterizer::addSpan(double xa, double xb, double weight) {
    const double lo = _rowX0, hi = _rowX0 + double(_coverage.size());
    xa = std::max(xa, lo);
    xb = std::min(xb, hi);
    if (!(xb > xa)) return;
    const int ia = int(std::floor(xa)), ib = int(std::floor(xb));
    float* cov = _coverage.data() - _rowX0;
    if (ia == ib) {
        cov[ia] += float((xb - xa) * weight);
        return;
    }
    cov[ia] += float((ia + 1 - xa) * weight);
    for (int i = ia + 1; i < ib; ++i) cov[i] += float(weight);
    // A span reaching the right limit makes ib one past the last column, where nothing may be
    // written.
    if (ib < _rowX0 + int(_coverage.size())) cov[ib] += float((xb - ib) * weight);
}

// A point is inside a quad when it lies on the same side of all four edges, so clockwise and
// anticlockwise corners both work. With several quads it must be inside each, so they intersect.
bool Rasterizer::insideClipQuads(double x, double y) const {
    for (const auto& q : _clipQuads) {
        int sign = 0;
        for (int i = 0; i < 4; ++i) {
            const Point& a = q[i];
            const Point& b = q[(i + 1) % 4];
            const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            // A point on an edge's line has no side, so borders count as inside.
            if (s == 0) continue;
            if (sign == 0) sign = s;
            if (s != sign) return false;
        }
    }
    return true;
}

// Covers pixels whose centre lies in the half-open range from xa to xb. Two shapes sharing an edge
// at x = 3.5 therefore give pixel 3 to the right-hand one only, with neither a gap nor a double
// draw.
void Rasterizer::addCentreSpan(double xa, double xb) {
    const double lo = _rowX0, hi = _rowX0 + double(_coverage.size());
    const double a = std::max(lo, std::ceil(xa - 0.5)), b = std::min(hi, std::ceil(xb - 0.5));
    if (!(b > a)) return;
    float* cov = _coverage.data() - _rowX0;
    for (int i = int(a); i < int(b); ++i) cov[i] = 1;
}

// For each row, gathers coverage over the sample lines and then paints the covered pixels. The
// rows and columns visited are the path's bounding box cut to the clip.
void Rasterizer::fill(const Path& path, FillRule rule, const Paint& paint, bool antialias) {
    if (path.points.size() < 3 || _clipX1 <= _clipX0 || _clipY1 <= _clipY0) return;
    double minX = path.points[0].x, maxX = minX, minY = path.points[0].y, maxY = minY;
    for (const Point& p : path.points) {
        // One non-finite point drops the whole path, since its edges and bounds would be
        // meaningless.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(_clipX0, clampInt(std::floor(minX), _clipX0, _clipX1));
    const int x1 = std::min(_clipX1, clampInt(std::ceil(maxX), _clipX0, _clipX1));
    const int y0 = std::max(_clipY0, clampInt(std::floor(minY), _clipY0, _clipY1));
    const int y1 = std::min(_clipY1, clampInt(std::ceil(maxY), _clipY0, _clipY1));
    if (x1 <= x0 || y1 <= y0) return;
    // The span helpers turn target columns into _coverage indexes through _rowX0, so it must
    // change together with the buffer's size.
    _rowX0 = x0;
    _coverage.assign(std::size_t(x1 - x0), 0.0f);
    std::span<uint32_t> pixels = _target.data();
    const int stride = _target.width();

    for (int y = y0; y < y1; ++y) {
        std::fill(_coverage.begin(), _coverage.end(), 0.0f);
        bool any = false;
        const int subRows = antialias ? kSubRows : 1;
        for (int s = 0; s < subRows; ++s) {
            // Sample lines sit mid-sub-row, at y + 0.125, 0.375, 0.625 and 0.875; without
            // antialias the single line runs through the pixel centre.
            const double sy = y + (s + 0.5) / subRows;
            _crossings.clear();
            for (std::size_t c = 0; c < path.starts.size(); ++c) {
                const std::size_t begin = path.starts[c];
                const std::size_t end = c + 1 < path.starts.size() ? path.starts[c + 1] : path.points.size();
                for (std::size_t i = begin; i < end; ++i) {
                    const Point& a = path.points[i];
                    // The last point of a contour joins back to its first, which closes it.
                    const Point& b = path.points[i + 1 < end ? i + 1 : begin];
                    if (a.y == b.y) continue;
                    const bool down = a.y < b.y;
                    const double top = down ? a.y : b.y, bottom = down ? b.y : a.y;
                    // The top end is included and the bottom is not, so a vertex shared by two
                    // edges counts once. At sy = 5.5, edges from 2 to 5.5 and from 5.5 to 9 give
                    // one crossing, from the second; counting both would upset the winding.
                    if (sy < top || sy >= bottom) continue;
                    _crossings.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), down ? 1 : -1});
                }
            }
            if (_crossings.size() < 2) continue;
            std::sort(_crossings.begin(), _crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            // Crossings are taken left to right, each adding its direction to the winding that
            // holds until the next one. Inside two nested squares drawn the same way the winding
            // is 2: filled under NON_ZERO, a hole under EVEN_ODD.
            for (std::size_t i = 0; i + 1 < _crossings.size(); ++i) {
                winding += _crossings[i].dir;
                const bool inside = rule == FillRule::NON_ZERO ? winding != 0 : (winding & 1) != 0;
                if (inside) {
                    if (antialias)
                        addSpan(_crossings[i].x, _crossings[i + 1].x, 1.0 / kSubRows);
                    else
                        addCentreSpan(_crossings[i].x, _crossings[i + 1].x);
                    any = true;
                }
            }
        }
        if (!any) continue;
        uint32_t* row = &pixels[std::size_t(y) * stride];
        for (int x = x0; x < x1; ++x) {
            const float c = _coverage[x - x0];
            // Coverage this small would round to nothing in 255 steps, so shading is skipped.
            if (c <= 0.5f / 255) continue;
            if (!_clipQuads.empty() && !insideClipQuads(x + 0.5, y + 0.5)) continue;
            // Coverage can pass 1 through float rounding, so it is capped; 0.5 becomes 128.
            const uint32_t k = c >= 1 ? 255 : uint32_t(c * 255 + 0.5f);
            const uint32_t src = pixel::scale(shade(paint, x + 0.5, y + 0.5), k);
            composite(row[x], src);
        }
    }
}

// Takes source coordinates where pixel i spans i to i + 1. Coordinates outside the bitmap wrap
// round when repeat is set and otherwise use the nearest border pixel.
uint32_t Rasterizer::sample(const BitmapData& bitmap, double u, double v, bool repeat, bool smooth) const {
    const int w = bitmap.width(), h = bitmap.height();
    auto wrap = [repeat](int i, int n) {
        if (repeat) {
            i %= n;
            // The remainder keeps the dividend's sign: for n = 8, index -1 stays -1 and is moved
            // to 7.
            return i < 0 ? i + n : i;
        }
        return std::clamp(i, 0, n - 1);
    };
    if (!smooth) {
        const double fu = std::floor(u), fv = std::floor(v);
        const int iu = wrap(fu < -1e9 ? 0 : fu > 1e9 ? 0 : int(fu), w);
        const int iv = wrap(fv < -1e9 ? 0 : fv > 1e9 ? 0 : int(fv), h);
        return bitmap.at(iu, iv);
    }
    // Pixel centres lie at halves, so this shift makes the whole part name the left neighbour. At
    // u = 3.5 the weight of the right neighbour is 0 and pixel 3 comes back unchanged.
    u -= 0.5;
    v -= 0.5;
    // Rejects NaN as well as values too large for the int conversion below.
    if (!(std::abs(u) < 1e9) || !(std::abs(v) < 1e9)) return bitmap.at(0, 0);
    const double fu = std::floor(u), fv = std::floor(v);
    const int u0 = int(fu), v0 = int(fv);
    const uint32_t fx = uint32_t((u - fu) * 256), fy = uint32_t((v - fv) * 256);
    const uint32_t p00 = bitmap.at(wrap(u0, w), wrap(v0, h)), p10 = bitmap.at(wrap(u0 + 1, w), wrap(v0, h));
    const uint32_t p01 = bitmap.at(wrap(u0, w), wrap(v0 + 1, h)),
                   p11 = bitmap.at(wrap(u0 + 1, w), wrap(v0 + 1, h));
    // The four weights sum to 65536, so the shift by 16 normalises and the added half rounds to
    // nearest. The largest sum, 255 * 65536 + 32768, fits in 32 bits.
    auto lerp = [&](int shift) {
        const uint32_t a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
        const uint32_t c = (p01 >> shift) & 0xFF, d = (p11 >> shift) & 0xFF;
        const uint32_t top = a * (256 - fx) + b * fx, bottom = c * (256 - fx) + d * fx;
        return ((top * (256 - fy) + bottom * fy + (1u << 15)) >> 16) & 0xFF;
    };
    return pixel::pack(lerp(24), lerp(16), lerp(8), lerp(0));
}

// Returns the premultiplied colour at a point in target space, after the colour transform. The
// gradient or bitmap pointer that matches paint.kind is dereferenced unchecked, so the caller must
// set it and keep it alive.
uint32_t Rasterizer::shade(const Paint& paint, double x, double y) const {
    uint32_t c = 0;
    switch (paint.kind) {
    case Paint::Kind::SOLID: c = pixel::premultiply(paint.color); break;
    case Paint::Kind::GRADIENT: {
        const Gradient& g = *paint.gradient;
        const Point p = g.toGradient.transformPoint({x, y});
        double t;
        if (g.type == GradientType::LINEAR) {
            // Maps the gradient box from -819.2 to 819.2 onto 0 to 1, so its middle gives 0.5.
            t = (p.x + 819.2) / 1638.4;
        } else {
            const double gx = p.x / 819.2, gy = p.y / 819.2, f = g.focalPointRatio;
            if (f == 0) {
                t = std::sqrt(gx * gx + gy * gy);
            } else {
                // Where the ray from the focal point through (gx, gy) meets the unit circle.
                const double dx = gx - f, dy = gy;
                // Solves a*k*k + b*k + cc = 0 for the multiple k of the ray that reaches the
                // circle, so 1 / k is the fraction travelled. With f = 0.5 and the point (0.75,
                // 0), k = 2 and t = 0.5, halfway to the rim.
                const double a = dx * dx + dy * dy;
                const double b = 2 * f * dx;
                const double cc = f * f - 1;
                const double disc = b * b - 4 * a * cc;
                // Rounding could push the discriminant slightly below zero, so it is floored
                // before the square root.
                const double k = a > 0 ? (-b + std::sqrt(std::max(0.0, disc))) / (2 * a) : 1;
                t = k > 0 ? 1 / k : 1;
            }
        }
        c = g.colors[spreadIndex(std::isfinite(t) ? t : 0, g.spread)];
        break;
    }
    case Paint::Kind::BITMAP: {
        const Point p = paint.toBitmap.transformPoint({x, y});
        c = sample(*paint.bitmap, p.x, p.y, paint.repeat, paint.smooth);
        break;
    }
    }
    return transformed(c);
}

// Multipliers and offsets apply to straight channels, so the colour is unpremultiplied first and
// premultiplied again afterwards. Offsets are in byte units, 0 to 255.
uint32_t Rasterizer::transformed(uint32_t c) const {
    if (!_transform) return c;
    const ColorTransform& t = *_transform;
    const uint32_t s = pixel::unpremultiply(c);
    return pixel::premultiply(
        pixel::pack(pixel::clampByte(pixel::alpha(s) * t.alphaMultiplier + t.alphaOffset),
                    pixel::clampByte(pixel::red(s) * t.redMultiplier + t.redOffset),
                    pixel::clampByte(pixel::green(s) * t.greenMultiplier + t.greenOffset),
                    pixel::clampByte(pixel::blue(s) * t.blueMultiplier + t.blueOffset)));
}

// Blends one premultiplied source pixel into dst. The modes below work on premultiplied fractions,
// so many add cs * (1 - da) and cd * (1 - sa) for the parts where only one layer is present.
void Rasterizer::composite(uint32_t& dst, uint32_t src) const {
    const bool opaque = !_target.transparent();
    if (_blend == BlendMode::NORMAL || _blend == BlendMode::LAYER || _blend == BlendMode::SHADER) {
        dst = pixel::over(src, dst);
        if (opaque) dst |= 0xFF000000u;
        return;
    }
    // A fully transparent source changes nothing in the other modes, but in ALPHA it must still
    // clear the destination.
    if (pixel::alpha(src) == 0 && _blend != BlendMode::ALPHA) return;
    const double sa = pixel::alpha(src) / 255.0, da = pixel::alpha(dst) / 255.0;
    double s[3] = {pixel::red(src) / 255.0, pixel::green(src) / 255.0, pixel::blue(src) / 255.0};
    double d[3] = {pixel::red(dst) / 255.0, pixel::green(dst) / 255.0, pixel::blue(dst) / 255.0};
    double out[3];
    // Default result alpha is the union of both: 0.5 and 0.5 give 0.75. Modes with their own alpha
    // rule replace it after the loop.
    double oa = sa + da - sa * da;
    for (int i = 0; i < 3; ++i) {
        const double cs = s[i], cd = d[i];
        switch (_blend) {
        case BlendMode::ADD: out[i] = std::min(1.0, cs + cd); break;
        case BlendMode::SUBTRACT: out[i] = std::max(0.0, cd - cs); break;
        case BlendMode::MULTIPLY: out[i] = cs * cd + cs * (1 - da) + cd * (1 - sa); break;
        case BlendMode::SCREEN: out[i] = cs + cd - cs * cd; break;
        case BlendMode::LIGHTEN: out[i] = std::max(cs * da, cd * sa) + cs * (1 - da) + cd * (1 - sa); break;
        case BlendMode::DARKEN: out[i] = std::min(cs * da, cd * sa) + cs * (1 - da) + cd * (1 - sa); break;
        case BlendMode::DIFFERENCE: out[i] = cs + cd - 2 * std::min(cs * da, cd * sa); break;
        // da - cd is the destination's inverted colour in premultiplied form; the source's own
        // colour is unused and only its alpha sets the strength.
        case BlendMode::INVERT: out[i] = (da - cd) * sa + cd * (1 - sa); break;
        case BlendMode::OVERLAY:
        case BlendMode::HARDLIGHT: {
            const bool hard = _blend == BlendMode::HARDLIGHT;
            const double base = hard ? cs : cd, baseA = hard ? sa : da;
            // HARDLIGHT picks the branch by the source and OVERLAY by the destination. Comparing 2
            // * base with its alpha is the premultiplied form of asking whether the straight
            // colour is at most one half.
            const double mixed = 2 * base <= baseA ? 2 * cs * cd : sa * da - 2 * (da - cd) * (sa - cs);
            out[i] = mixed + cs * (1 - da) + cd * (1 - sa);
            break;
        }
        case BlendMode::ERASE: out[i] = cd * (1 - sa); break;
        case BlendMode::ALPHA: out[i] = cd * sa; break;
        default: out[i] = cs + cd * (1 - sa); break;
        }
    }
    if (_blend == BlendMode::ADD) oa = std::min(1.0, sa + da);
    if (_blend == BlendMode::SUBTRACT) oa = da;
    if (_blend == BlendMode::ERASE) oa = da * (1 - sa);
    if (_blend == BlendMode::ALPHA) oa = da * sa;
    // Comes after the per-mode alphas so that an opaque target keeps alpha 1 even under ERASE and
    // ALPHA.
    if (opaque) oa = 1;
    auto byte = [](double v) { return pixel::clampByte(std::floor(v * 255 + 0.5)); };
    const uint32_t a = byte(oa);
    // A premultiplied channel may not exceed its alpha, so each is capped after rounding.
    dst = pixel::pack(a, std::min(a, byte(out[0])), std::min(a, byte(out[1])), std::min(a, byte(out[2])));
}

} // namespace platform
