/*
 * Records vector drawing calls as small commands and replays them later into a Rasterizer. A
 * command holds a few numbers itself and refers to longer data in shared arrays by offset and
 * count. rasterize() runs the commands through a CommandPainter, which carries fill, line style
 * and pen from one to the next, so their order decides the result. bounds() reads the same
 * commands without drawing. A change to a command's number slots therefore has to be made in the
 * recording method, the painter and, where it reads them, bounds().
 */
#include "platform/display/Graphics.h"

#include "platform/display/GraphicsShader.h"
#include "platform/display/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform {

namespace {

// Recorded as the thickness when lines are off, because 0 is a real thickness: the thinnest line.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// SHADER is painted like BITMAP, with the shader's bitmap input as the texture.
enum class FillKind { NONE, SOLID, GRADIENT, BITMAP, SHADER };

// this followed by world.
Matrix then(Matrix m, const Matrix& world) {
    // concat changes its matrix in place, so m is taken by value and the caller's matrix stays as
    // it was.
    m.concat(world);
    return m;
}

// The shoelace sum, with the last point joined to the first. The order of the points gives the
// sign: (0,0), (1,0), (1,1), (0,1) yields 1, and the same square walked backwards yields -1.
double signedArea(std::span<const Point> pts) {
    double area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// Adds a contour turned to positive area, so that overlapping contours unite under non-zero.
void addPositive(Rasterizer::Path& path, std::span<const Point> pts) {
    if (pts.size() < 3) return;
    const bool flip = signedArea(pts) < 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Reading from the far end reverses the direction. Without it, a contour of negative area
        // lying over a positive one would cancel its winding to zero and leave a hole in the
        // stroke.
        const Point& p = flip ? pts[pts.size() - 1 - i] : pts[i];
        if (i == 0)
            path.moveTo(p.x, p.y);
        else
            path.lineTo(p.x, p.y);
    }
}

// Segments for a full circle, each about 2 target pixels long: radius 10 gives ceil(31.4) = 32.
// Small circles keep at least 12, huge ones stop at 720, and a radius that is not finite gets 12,
// which also keeps the conversion to int defined.
int segmentsFor(double radius) {
    const double n = std::ceil(2 * std::numbers::pi * std::max(radius, 0.0) / 2);
    return int(std::clamp(std::isfinite(n) ? n : 12.0, 12.0, 720.0));
}

void addDisc(Rasterizer::Path& path, const Point& c, double r) {
    const int n = segmentsFor(r);
    std::vector<Point> pts(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        pts[i] = {c.x + r * std::cos(t), c.y + r * std::sin(t)};
    }
    addPositive(path, pts);
}

// The line settings in force while an outline is gathered. Each finished outline takes its own
// copy, so a later style change does not reach back to it.
struct LineStyle {
    bool on = false;
    double thickness = 0;
    uint32_t color = 0xFF000000;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
};

struct Polyline {
    std::vector<Point> points; // in target space
    bool closed = false;
    LineStyle style;
};

// Builds a stroke as separate pieces, a rectangle for each segment and discs at the points, which
// addPositive turns the same way so that non-zero filling unites them. An open line needs at least
// one point, since n - 1 would wrap round at zero; the painter passes only outlines with two or
// more.
void strokeInto(Rasterizer::Path& path, const Polyline& line, double half) {
    const auto& p = line.points;
    const std::size_t n = p.size();
    const std::size_t segments = line.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Point a = p[i], b = p[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // A repeated point has no direction, and dividing by its length would give NaN corners.
        if (len == 0) continue;
        // (ux, uy) is the unit direction and (nx, ny) the perpendicular of length half. For a
        // segment from (0,0) to (10,0) with half 2 the rectangle runs from y = -2 to y = 2.
        const double ux = dx / len, uy = dy / len, nx = -uy * half, ny = ux * half;
        // A square cap pushes the two outer ends out by half the width. With round caps the discs
        // below do this, and with neither the line stops flat at its end points.
        if (!line.closed && line.style.caps == CapsStyle::SQUARE) {
            if (i == 0) a = {a.x - ux * half, a.y - uy * half};
            if (i + 1 == segments) b = {b.x + ux * half, b.y + uy * half};
        }
        const Point quad[4] = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        addPositive(path, quad);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool end = !line.closed && (i == 0 || i + 1 == n);
        // Joins of every style are drawn round: at the widths the engine draws they look alike.
        if (!end || line.style.caps == CapsStyle::ROUND) addDisc(path, p[i], half);
    }
}

// Points of an ellipse (or of an arc of one, ends included) with as many segments as its size
// on the target needs.
void addEllipse(std::vector<Point>& out, double scale, double cx, double cy, double rx, double ry,
                double from = 0, double to = 2 * std::numbers::pi, bool closedRing = true) {
    // The larger radius sets the count, measured in target pixels, so a small shape that is scaled
    // up still looks round.
    const int n = segmentsFor(std::max(std::abs(rx), std::abs(ry)) * std::max(scale, 1e-6));
    // An arc takes its share of the full ring but at least 2 steps: a quarter of a ring of 32
    // segments gets 8 steps and so 9 points. A closed ring leaves out its last point, which would
    // repeat the first.
    const int steps = closedRing ? n : std::max(2, int(n * (to - from) / (2 * std::numbers::pi)));
    for (int i = 0; i < steps + (closedRing ? 0 : 1); ++i) {
        const double t = from + (to - from) * i / steps;
        out.emplace_back(cx + rx * std::cos(t), cy + ry * std::sin(t));
    }
}

// Quad q's own transform: six numbers a quad when there are enough for all, else a translation.
Matrix quadTransform(std::span<const double> transforms, std::size_t q, bool full) {
    if (full) return Matrix::fromValues(transforms.subspan(q * 6, 6));
    // With only two numbers a quad, a list that ends early leaves the remaining quads on the
    // default matrix.
    if (q * 2 + 1 < transforms.size()) return Matrix(1, 0, 0, 1, transforms[q * 2], transforms[q * 2 + 1]);
    return {};
}

// The vertex numbers of the triangle at k, false when an index points outside the vertices.
bool triangleVertices(std::span<const int> indices, std::size_t k, std::size_t vertexCount,
                      std::size_t id[3]) {
    for (int j = 0; j < 3; ++j) {
        // Without an index list the vertices are used in order, three to a triangle.
        const long i = indices.empty() ? long(k + j) : long(indices[k + j]);
        if (i < 0 || std::size_t(i) >= vertexCount) return false;
        id[j] = std::size_t(i);
    }
    return true;
}

// Tests the winding after the world transform, so a mirroring world matrix swaps which triangles
// are dropped. One with no area has a cross product of 0 and is not culled in either mode.
bool culled(TriangleCulling culling, const Point target[3]) {
    const double cross = (target[1].x - target[0].x) * (target[2].y - target[0].y) -
                         (target[1].y - target[0].y) * (target[2].x - target[0].x);
    return (culling == TriangleCulling::POSITIVE && cross > 0) ||
           (culling == TriangleCulling::NEGATIVE && cross < 0);
}

// The matrix taking texture pixels t to the triangle's local points; false for a texture
// triangle without area, which maps nowhere.
bool textureToLocal(const Point t[3], const Point local[3], Matrix& out) {
    const Point e1 = t[1].subtract(t[0]), e2 = t[2].subtract(t[0]);
    const Point f1 = local[1].subtract(local[0]), f2 = local[2].subtract(local[0]);
    const double det = e1.x * e2.y - e2.x * e1.y;
    if (det == 0) return false;
    // Solves for the linear part that takes edges e1 and e2 to f1 and f2. For texture points
    // (0,0), (2,0), (0,4) and local points (10,10), (30,10), (10,50), det is 8, a and d are 10,
    // and b and c are 0.
    Matrix a((f1.x * e2.y - f2.x * e1.y) / det, (f1.y * e2.y - f2.y * e1.y) / det,
             (f2.x * e1.x - f1.x * e2.x) / det, (f2.y * e1.x - f1.y * e2.x) / det, 0, 0);
    // The shift then pins the first texture point onto the first local point; in the example above
    // both parts are 10.
    a.tx = local[0].x - (a.a * t[0].x + a.c * t[0].y);
    a.ty = local[0].y - (a.b * t[0].x + a.d * t[0].y);
    out = a;
    return true;
}

uint32_t withAlpha(double color, double alpha) {
    // Rounds alpha to the nearest step: 0.5 becomes 128. The colour is joined with OR, so its top
    // byte must be clear, which the recording methods ensure by masking with 0xFFFFFF.
    return uint32_t(color) | uint32_t(std::floor(alpha * 255 + 0.5)) << 24;
}

// Replays one Graphics' commands into a rasteriser. Fills gather into one path that is filled
// when the fill changes; lines gather into outlines stroked after it, so lines lie on top.
class CommandPainter {
public:
    using Command = Graphics::Command;

    // Keeps references to all three arguments, which must outlive the painter. The blend mode
    // found here is the one that overrides fall back to and finish() restores. _scale is the
    // square root of the area change: a stretch of 4 by 1 gives 2, used evenly in both directions
    // for line widths and curve detail.
    CommandPainter(const Graphics& graphics, Rasterizer& raster, const Matrix& world, bool smoothing)
        : _graphics(graphics), _raster(raster), _world(world), _smoothing(smoothing),
          _drawBlend(raster.blend()), _scale(std::sqrt(std::abs(world.a * world.d - world.b * world.c))) {}

    void run(const Command& c) {
        switch (c.op) {
        case Graphics::Op::BEGIN_FILL: beginFill(c); break;
        case Graphics::Op::BEGIN_GRADIENT_FILL: beginGradientFill(c); break;
        case Graphics::Op::BEGIN_BITMAP_FILL: beginBitmapFill(c); break;
        case Graphics::Op::BEGIN_SHADER_FILL: beginShaderFill(c); break;
        case Graphics::Op::END_FILL: endFill(); break;
        case Graphics::Op::LINE_STYLE: lineStyle(c); break;
        case Graphics::Op::MOVE_TO: moveTo(c.v[0], c.v[1]); break;
        case Graphics::Op::LINE_TO: lineTo(c.v[0], c.v[1]); break;
        case Graphics::Op::CURVE_TO: curveTo(c); break;
        case Graphics::Op::DRAW_RECT: rect(c.v[0], c.v[1], c.v[2], c.v[3]); break;
        case Graphics::Op::DRAW_ROUND_RECT: roundRect(c); break;
        case Graphics::Op::DRAW_CIRCLE: ellipse(c.v[0], c.v[1], c.v[2], c.v[2]); break;
        case Graphics::Op::DRAW_ELLIPSE:
            // An ellipse is recorded as its bounding box: 10, 20, 40, 30 becomes centre (30, 35)
            // with radii 20 and 15. A circle is recorded by its centre already.
            ellipse(c.v[0] + c.v[2] / 2, c.v[1] + c.v[3] / 2, c.v[2] / 2, c.v[3] / 2);
            break;
        case Graphics::Op::DRAW_QUADS: quads(c); break;
        case Graphics::Op::DRAW_TRIANGLES: triangles(c); break;
        case Graphics::Op::OVERRIDE_BLEND_MODE: overrideBlendMode(c); break;
        }
    }

    // Draws what is still gathered and gives the rasteriser its blend mode back.
    void finish() {
        flush();
        _raster.setBlend(_drawBlend);
    }

private:
    [[nodiscard]] Point dev(double x, double y) const { return _world.transformPoint({x, y}); }

    // Describes the current fill for the rasteriser. A gradient is passed by pointer to the
    // painter's own member, so it must be used before the next gradient is set; each change of
    // fill flushes first for that reason.
    [[nodiscard]] Rasterizer::Paint paint() const {
        Rasterizer::Paint p;
        switch (_fill) {
        case FillKind::SOLID:
            p.kind = Rasterizer::Paint::Kind::SOLID;
            p.color = _solid;
            break;
        case FillKind::GRADIENT:
            p.kind = Rasterizer::Paint::Kind::GRADIENT;
            p.gradient = &_gradient;
            break;
        case FillKind::BITMAP:
        case FillKind::SHADER:
            p.kind = Rasterizer::Paint::Kind::BITMAP;
            p.bitmap = _bitmap;
            // The bitmap's matrix leads from texture to target. It is inverted because toBitmap
            // leads the other way, from a target position back to the texture.
            p.toBitmap = then(_bitmapMatrix, _world);
            p.toBitmap.invert();
            p.repeat = _bitmapRepeat;
            p.smooth = _bitmapSmooth || _smoothing;
            break;
        case FillKind::NONE: break;
        }
        return p;
    }

    // False for no fill and for a bitmap or shader fill whose bitmap is missing or has no width.
    // The triangle code relies on this before it reads the bitmap's size.
    [[nodiscard]] bool canFill() const {
        return _fill == FillKind::SOLID || _fill == FillKind::GRADIENT ||
               ((_fill == FillKind::BITMAP || _fill == FillKind::SHADER) && _bitmap && _bitmap->width() > 0);
    }

    // Closes the outline being gathered and queues it with the style it was drawn in, so callers
    // must run this before they change _style. With lines off, or with a lone point left by a
    // moveTo, the outline is dropped.
    void endLine() {
        if (_style.on && _current.points.size() >= 2) {
            _current.style = _style;
            _strokes.push_back(std::move(_current));
        }
        _current = Polyline{};
    }

    // Draws all that was gathered: the fill first, then the outlines in the order they were
    // finished. The contours share one even-odd path, so a rectangle drawn inside another under
    // the same fill cuts a hole. Both stores are emptied even if nothing could be filled, so old
    // shapes do not turn up under the next fill.
    void flush() {
        endLine();
        if (canFill() && !_fillPath.empty()) _raster.fill(_fillPath, Rasterizer::FillRule::EVEN_ODD, paint());
        _fillPath.clear();
        for (const Polyline& line : _strokes) stroke(line);
        _strokes.clear();
    }

    void stroke(const Polyline& line) {
        Rasterizer::Path path;
        // Half the width in target pixels. Thickness 0 is a line one pixel wide at any scale, NONE
        // ignores the scale, and the other modes scale but stay at least one pixel wide: thickness
        // 3 at scale 2 gives a half of 3.
        const double half = line.style.thickness == 0 ? 0.5
                            : line.style.scaleMode == LineScaleMode::NONE
                                ? line.style.thickness / 2
                                : std::max(0.5, line.style.thickness * _scale / 2);
        strokeInto(path, line, half);
        Rasterizer::Paint p;
        p.color = line.style.color;
        _raster.fill(path, Rasterizer::FillRule::NON_ZERO, p);
    }

    void beginFill(const Command& c) {
        // Shapes gathered so far belong to the old fill and must be drawn before it is replaced.
        // The other begin methods and endFill flush for the same reason.
        flush();
        _fill = FillKind::SOLID;
        _solid = withAlpha(c.v[0], c.v[1]);
    }

    void beginGradientFill(const Command& c) {
        flush();
        _fill = FillKind::GRADIENT;
        const auto values = _graphics.numbers(c.numbersAt, c.numbersCount);
        // The numbers lie as three runs of equal length: colours, then alphas, then ratios. Nine
        // numbers are three stops, with the alphas starting at index 3 and the ratios at 6.
        const std::size_t n = values.size() / 3;
        std::vector<uint32_t> colors(n);
        for (std::size_t i = 0; i < n; ++i) colors[i] = uint32_t(values[i]);
        _gradient = Rasterizer::makeGradient(GradientType(int(c.v[0])), colors, values.subspan(n, n),
                                             values.subspan(2 * n, n), SpreadMethod(int(c.v[1])),
                                             InterpolationMethod(int(c.v[2])), c.v[3]);
        _gradient.toGradient =
            then(Matrix::fromValues(_graphics.numbers(c.numbers2At, c.numbers2Count)), _world);
        _gradient.toGradient.invert();
    }

    void beginBitmapFill(const Command& c) {
        flush();
        _fill = FillKind::BITMAP;
        // The cast relies on beginBitmapFill having kept a BitmapData under this number. The plain
        // pointer lasts as long as the recording, which holds the reference.
        _bitmap = static_cast<const BitmapData*>(_graphics.object(c.object));
        _bitmapMatrix = Matrix::fromValues(_graphics.numbers(c.numbers2At, c.numbers2Count));
        _bitmapRepeat = c.v[0] != 0;
        _bitmapSmooth = c.v[1] != 0;
    }

    void beginShaderFill(const Command& c) {
        flush();
        _fill = FillKind::SHADER;
        // The bitmap's number comes from slot 2, because the command's object field holds the
        // shader.
        _bitmap = static_cast<const BitmapData*>(_graphics.object(uint32_t(c.v[2])));
        _bitmapMatrix = Matrix::fromValues(_graphics.numbers(c.numbers2At, c.numbers2Count));
        _bitmapRepeat = TextureWrap(int(c.v[1])) == TextureWrap::REPEAT;
        _bitmapSmooth = TextureFilter(int(c.v[0])) == TextureFilter::LINEAR;
    }

    void endFill() {
        flush();
        _fill = FillKind::NONE;
    }

    // Ends the outline but does not flush, so a fill contour can run on through a change of line
    // style. Any thickness that is not finite turns lines off.
    void lineStyle(const Command& c) {
        endLine();
        _style.on = std::isfinite(c.v[0]);
        _style.thickness = _style.on ? c.v[0] : 0;
        _style.color = withAlpha(c.v[1], c.v[2]);
        _style.scaleMode = LineScaleMode(int(c.v[4]));
        _style.caps = CapsStyle(int(c.v[5]));
        _style.joints = JointStyle(int(c.v[6]));
    }

    void moveTo(double x, double y) {
        endLine();
        // The pen stays in local coordinates, because curveTo computes its points there; only the
        // gathered paths are in target space.
        _pen = _contourStart = {x, y};
        const Point p = dev(_pen.x, _pen.y);
        _fillPath.moveTo(p.x, p.y);
        _current.points.push_back(p);
    }

    // A line drawn before any moveTo starts at the pen, (0, 0) at first.
    void startAtPen() {
        // The outline and the fill path are tested apart because they empty at different times: a
        // change of line style ends only the outline, while a flush empties both.
        if (_current.points.empty()) _current.points.push_back(dev(_pen.x, _pen.y));
        if (_fillPath.empty()) {
            const Point p = dev(_pen.x, _pen.y);
            _fillPath.moveTo(p.x, p.y);
        }
    }

    void lineTo(double x, double y) {
        startAtPen();
        const Point p = dev(x, y);
        _fillPath.lineTo(p.x, p.y);
        _current.points.push_back(p);
        _pen = {x, y};
    }

    // A quadratic curve as lines about 3 target pixels long.
    void curveTo(const Command& c) {
        // p0 must be a copy: each lineTo below moves the pen, and the formula needs the start of
        // the whole curve.
        const Point p0 = _pen, p1{c.v[0], c.v[1]}, p2{c.v[2], c.v[3]};
        const Point d0 = dev(p0.x, p0.y), d1 = dev(p1.x, p1.y), d2 = dev(p2.x, p2.y);
        const double len = Point::distance(d0, d1) + Point::distance(d1, d2);
        // The length is that of the two control legs in target pixels, never shorter than the
        // curve. Legs of 30 pixels in all give 10 lines; the count stays between 1 and 256, and a
        // length that is not finite gives 1.
        const int n = int(std::clamp(std::isfinite(len) ? std::ceil(len / 3) : 1.0, 1.0, 256.0));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            lineTo(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                   u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y);
        }
    }

    // A closed shape: its own fill contour and, with lines on, its own closed outline.
    void shape(const std::vector<Point>& local) {
        endLine();
        std::vector<Point> d;
        d.reserve(local.size());
        for (const Point& p : local) d.push_back(dev(p.x, p.y));
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (i == 0)
                _fillPath.moveTo(d[i].x, d[i].y);
            else
                _fillPath.lineTo(d[i].x, d[i].y);
        }
        // The outline is marked closed instead of repeating its first point, so strokeInto adds
        // the last side and treats every point as a join, without caps.
        if (_style.on && d.size() >= 2) _strokes.push_back({d, true, _style});
        // The pen ends at the shape's first point: the x, y corner of a rectangle, or the
        // rightmost point of a circle.
        if (!local.empty()) _pen = _contourStart = local[0];
    }

    void rect(double x, double y, double w, double h) {
        shape({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
    }

    void roundRect(const Command& c) {
        const double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
        // The recorded sizes are whole corner ellipses, so a radius is half of one, and at most
        // half the side: an ellipse width of 30 gives 15 on a rectangle 100 wide but 10 on one 20
        // wide.
        const double rx = std::min(std::abs(c.v[4]) / 2, std::abs(w) / 2);
        const double ry = std::min(std::abs(c.v[5]) / 2, std::abs(h) / 2);
        if (rx <= 0 || ry <= 0) return rect(x, y, w, h);
        std::vector<Point> pts;
        const double pi = std::numbers::pi;
        // The four arcs go round in one direction, each starting where the straight side from the
        // last one ends, so the contour itself draws the sides.
        addEllipse(pts, _scale, x + w - rx, y + ry, rx, ry, -pi / 2, 0, false);
        addEllipse(pts, _scale, x + w - rx, y + h - ry, rx, ry, 0, pi / 2, false);
        addEllipse(pts, _scale, x + rx, y + h - ry, rx, ry, pi / 2, pi, false);
        addEllipse(pts, _scale, x + rx, y + ry, rx, ry, pi, 3 * pi / 2, false);
        shape(pts);
    }

    void ellipse(double cx, double cy, double rx, double ry) {
        std::vector<Point> pts;
        addEllipse(pts, _scale, cx, cy, rx, ry);
        shape(pts);
    }

    // Each quad is filled on its own with the current fill, its texture placed at its rectangle.
    void quads(const Command& c) {
        if (!canFill()) return;
        const auto rects = _graphics.numbers(c.numbersAt, c.numbersCount);
        const auto transforms = _graphics.numbers(c.numbers2At, c.numbers2Count);
        const auto indices = _graphics.ints(c.intsAt, c.intsCount);
        const std::size_t count = indices.empty() ? rects.size() / 4 : indices.size();
        // Decided once for the whole list: three quads with 18 numbers have a matrix each, while
        // with 6 numbers they have only an offset each.
        const bool full = count > 0 && transforms.size() >= count * 6;
        for (std::size_t q = 0; q < count; ++q) {
            const long ri = indices.empty() ? long(q) : long(indices[q]);
            if (ri < 0 || std::size_t(ri) * 4 + 3 >= rects.size()) continue;
            // The rectangle is picked by ri but the transform by q, so one rectangle can be drawn
            // many times in different places, and a skipped quad still uses up its transform.
            quad(rects.subspan(std::size_t(ri) * 4, 4), quadTransform(transforms, q, full));
        }
    }

    void quad(std::span<const double> rect, const Matrix& transform) {
        const double rx = rect[0], ry = rect[1], w = rect[2], h = rect[3];
        const Matrix toTarget = then(transform, _world);
        Rasterizer::Path path;
        // The corners start at (0, 0): the rectangle's x and y choose the part of the texture, and
        // only the transform decides where the quad lands.
        const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int k = 0; k < 4; ++k) {
            const Point p = toTarget.transformPoint(corners[k]);
            if (k == 0)
                path.moveTo(p.x, p.y);
            else
                path.lineTo(p.x, p.y);
        }
        Rasterizer::Paint p = paint();
        if (p.kind == Rasterizer::Paint::Kind::BITMAP) {
            // Takes the place of the fill's own matrix. Texture point (rx, ry) moves to the quad's
            // origin first and then goes where the quad goes, so rectangle 32, 0, 16, 16 shows the
            // texture from x = 32 to 48.
            p.toBitmap = then(Matrix(1, 0, 0, 1, -rx, -ry), toTarget);
            p.toBitmap.invert();
        }
        _raster.fill(path, Rasterizer::FillRule::NON_ZERO, p, false);
    }

    void triangles(const Command& c) {
        if (!canFill()) return;
        const auto v = _graphics.numbers(c.numbersAt, c.numbersCount);
        const auto uvt = _graphics.numbers(c.numbers2At, c.numbers2Count);
        const auto indices = _graphics.ints(c.intsAt, c.intsCount);
        const std::size_t vertexCount = v.size() / 2;
        // Three numbers a vertex when there are enough for all, else two: for 4 vertices, 12
        // numbers mean a stride of 3 and 8 a stride of 2. Only the first two of each are read.
        const std::size_t uvStride = uvt.size() >= vertexCount * 3 && vertexCount > 0 ? 3 : 2;
        // Without u, v for every vertex a bitmap fill keeps its own placement.
        const std::span<const double> uv =
            uvt.size() >= vertexCount * uvStride ? uvt : std::span<const double>();
        // Rounded down to whole triangles, so 7 indices draw two and the last is left out.
        const std::size_t count = indices.empty() ? vertexCount / 3 * 3 : indices.size() / 3 * 3;
        const auto culling = TriangleCulling(int(c.v[0]));
        for (std::size_t k = 0; k < count; k += 3) {
            std::size_t id[3];
            if (!triangleVertices(indices, k, vertexCount, id)) continue;
            triangle(v, uv, uvStride, id, culling);
        }
    }

    void triangle(std::span<const double> v, std::span<const double> uv, std::size_t uvStride,
                  const std::size_t id[3], TriangleCulling culling) {
        Point local[3], target[3];
        for (int j = 0; j < 3; ++j) {
            local[j] = {v[id[j] * 2], v[id[j] * 2 + 1]};
            target[j] = _world.transformPoint(local[j]);
        }
        if (culled(culling, target)) return;
        Rasterizer::Path path;
        path.moveTo(target[0].x, target[0].y);
        path.lineTo(target[1].x, target[1].y);
        path.lineTo(target[2].x, target[2].y);
        Rasterizer::Paint p = paint();
        if (p.kind == Rasterizer::Paint::Kind::BITMAP && !uv.empty()) {
            const double bw = _bitmap->width(), bh = _bitmap->height();
            Point t[3];
            // u and v are fractions of the bitmap's size, turned into pixels here: u = 0.5 on a
            // bitmap 64 wide is 32.
            for (int j = 0; j < 3; ++j) t[j] = {uv[id[j] * uvStride] * bw, uv[id[j] * uvStride + 1] * bh};
            Matrix toLocal;
            if (!textureToLocal(t, local, toLocal)) return;
            // Each triangle gets its own matrix, because one matrix can match three texture points
            // but not, in general, those of a whole mesh.
            p.toBitmap = then(toLocal, _world);
            p.toBitmap.invert();
        }
        _raster.fill(path, Rasterizer::FillRule::NON_ZERO, p, false);
    }

    void overrideBlendMode(const Command& c) {
        // What was gathered before the override must still be drawn in the earlier mode.
        flush();
        _raster.setBlend(c.v[0] < 0 ? _drawBlend : BlendMode(int(c.v[0])));
    }

    const Graphics& _graphics;
    Rasterizer& _raster;
    const Matrix& _world;
    const bool _smoothing;
    const BlendMode _drawBlend;
    const double _scale;

    FillKind _fill = FillKind::NONE;
    uint32_t _solid = 0;
    Rasterizer::Gradient _gradient;
    const BitmapData* _bitmap = nullptr;
    Matrix _bitmapMatrix;
    bool _bitmapRepeat = false, _bitmapSmooth = false;
    Rasterizer::Path _fillPath;
    LineStyle _style;
    std::vector<Polyline> _strokes;
    Polyline _current;
    Point _pen, _contourStart;
};

} // namespace

// Adds an empty command and returns it for filling in. The reference holds only until the next
// push, which may move the vector. The version goes up with each command and with clear(), so a
// changed drawing has a changed number.
Graphics::Command& Graphics::push(Op op) {
    ++_version;
    Command& c = _commands.emplace_back();
    c.op = op;
    return c;
}

void Graphics::push(Op op, std::initializer_list<double> values) {
    Command& c = push(op);
    // Copies no more values than the command has slots; slots not given keep their initial value.
    std::copy_n(values.begin(), std::min(values.size(), std::size(c.v)), c.v);
}

// Holds a reference for as long as the recording stands and returns a number counted from 1,
// leaving 0 to mean no object.
uint32_t Graphics::keep(const vudizi::Ref<vudizi::RefCounted>& object) {
    if (!object) return 0;
    _objects.push_back(object);
    return uint32_t(_objects.size());
}

// Returns an offset and not a pointer, because the array may move as it grows. An empty span adds
// nothing and still gets a valid offset to go with a count of 0.
uint32_t Graphics::append(std::span<const double> values) {
    const auto at = uint32_t(_numbers.size());
    _numbers.insert(_numbers.end(), values.begin(), values.end());
    return at;
}

uint32_t Graphics::appendInts(std::span<const int> values) {
    const auto at = uint32_t(_ints.size());
    _ints.insert(_ints.end(), values.begin(), values.end());
    return at;
}

void Graphics::clear() {
    _commands.clear();
    _numbers.clear();
    _ints.clear();
    _params.clear();
    _objects.clear();
    // An empty drawing starts out drawable without the rasteriser. A command that needs the
    // rasteriser sets this to false, and only clear() sets it back.
    _gpuDrawable = true;
    _lines = false;
    _solidFill = false;
    ++_version;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    _solidFill = true;
    // The colour loses its top byte, since alpha is stored apart. An alpha that is not finite
    // counts as opaque, and others are held to 0 to 1. A double holds a 24-bit colour exactly.
    push(Op::BEGIN_FILL,
         {static_cast<double>(color & 0xFFFFFF), std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0});
}

void Graphics::beginGradientFill(GradientType type, std::span<const uint32_t> colors,
                                 std::span<const double> alphas, std::span<const double> ratios,
                                 const std::optional<Matrix>& matrix, SpreadMethod spreadMethod,
                                 InterpolationMethod interpolationMethod, double focalPointRatio) {
    _solidFill = false;
    _gpuDrawable = false;
    // The shortest list decides: 3 colours with 2 alphas give 2 stops. The painter splits the
    // numbers into three equal runs, so all three must be cut to the same length.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    const auto at = uint32_t(_numbers.size());
    for (std::size_t i = 0; i < n; ++i) _numbers.push_back(colors[i]);
    _numbers.insert(_numbers.end(), alphas.begin(), alphas.begin() + long(n));
    _numbers.insert(_numbers.end(), ratios.begin(), ratios.begin() + long(n));
    const auto m2 = uint32_t(_numbers.size());
    if (matrix)
        _numbers.insert(_numbers.end(), {matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty});
    Command& c = push(Op::BEGIN_GRADIENT_FILL);
    c.numbersAt = at;
    c.numbersCount = uint32_t(n * 3);
    c.numbers2At = m2;
    // A count of 0 tells the painter that no matrix was given.
    c.numbers2Count = matrix ? 6 : 0;
    c.v[0] = double(type);
    c.v[1] = double(spreadMethod);
    c.v[2] = double(interpolationMethod);
    c.v[3] = focalPointRatio;
}

void Graphics::beginBitmapFill(const vudizi::Ref<BitmapData>& bitmap, const std::optional<Matrix>& matrix,
                               bool repeat, bool smooth) {
    // Does not rule out drawing without the rasteriser by itself; a drawRect under this fill does,
    // because _solidFill is now false.
    _solidFill = false;
    const uint32_t object = keep(bitmap);
    const auto m2 = uint32_t(_numbers.size());
    if (matrix)
        _numbers.insert(_numbers.end(), {matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty});
    Command& c = push(Op::BEGIN_BITMAP_FILL);
    c.object = object;
    c.numbers2At = m2;
    c.numbers2Count = matrix ? 6 : 0;
    c.v[0] = repeat;
    c.v[1] = smooth;
}

void Graphics::beginShaderFill(const vudizi::Ref<Shader>& shader, const std::optional<Matrix>& matrix) {
    _solidFill = false;
    const uint32_t object = keep(shader);
    uint32_t bitmapObject = 0;
    double filter = 0, wrap = 0;
    const auto paramsAt = uint32_t(_params.size());
    if (shader) {
        if (const auto input = shader->input("bitmap")) {
            // The shader and its bitmap are kept as two objects, and the bitmap's number travels
            // in slot 2. Without a shader or an input named "bitmap" it stays 0 and the painter
            // fills nothing.
            bitmapObject = keep(input->input);
            filter = double(input->filter);
            wrap = double(input->wrap);
        }
        for (const auto& p : shader->parameters()) {
            if (p->value.empty()) continue;
            // Copies the values as they are now, so changing the shader's parameters afterwards
            // does not alter this command. Parameters without values are left out.
            _params.push_back({p.get(), append(p->value), uint32_t(p->value.size())});
        }
    }
    const auto m2 = uint32_t(_numbers.size());
    if (matrix)
        _numbers.insert(_numbers.end(), {matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty});
    Command& c = push(Op::BEGIN_SHADER_FILL);
    c.object = object;
    c.v[0] = filter;
    c.v[1] = wrap;
    c.v[2] = bitmapObject;
    // For this command the ints fields mark a range in _params, not in _ints.
    c.intsAt = paramsAt;
    c.intsCount = uint32_t(_params.size()) - paramsAt;
    c.numbers2At = m2;
    c.numbers2Count = matrix ? 6 : 0;
}

void Graphics::endFill() {
    _solidFill = false;
    push(Op::END_FILL);
}

void Graphics::lineStyle(std::optional<double> thickness, uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, std::optional<CapsStyle> caps,
                         std::optional<JointStyle> joints, double miterLimit) {
    Command& c = push(Op::LINE_STYLE);
    // A missing thickness and one that is not finite both turn lines off, which NaN in slot 0
    // records. Others are held to 0 to 255.
    const bool on = thickness && std::isfinite(*thickness);
    _lines = on;
    // Counts as soon as lines are switched on, even if nothing is drawn with them afterwards.
    if (on) _gpuDrawable = false;
    c.v[0] = on ? std::clamp(*thickness, 0.0, 255.0) : kNaN;
    c.v[1] = color & 0xFFFFFF;
    c.v[2] = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    c.v[3] = pixelHinting;
    c.v[4] = double(scaleMode);
    c.v[5] = double(caps.value_or(CapsStyle::ROUND));
    c.v[6] = double(joints.value_or(JointStyle::ROUND));
    c.v[7] = miterLimit;
}

void Graphics::moveTo(double x, double y) {
    _gpuDrawable = false;
    push(Op::MOVE_TO, {x, y});
}

void Graphics::lineTo(double x, double y) {
    _gpuDrawable = false;
    push(Op::LINE_TO, {x, y});
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    _gpuDrawable = false;
    push(Op::CURVE_TO, {controlX, controlY, anchorX, anchorY});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    // Solid rectangles without lines are drawn as quads; other fills go through the rasteriser.
    if (!_solidFill || _lines) _gpuDrawable = false;
    push(Op::DRAW_RECT, {x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             std::optional<double> ellipseHeight) {
    _gpuDrawable = false;
    push(Op::DRAW_ROUND_RECT,
         {x, y, width, height, ellipseWidth,
          ellipseHeight && std::isfinite(*ellipseHeight) ? *ellipseHeight : ellipseWidth});
}

void Graphics::drawCircle(double x, double y, double radius) {
    _gpuDrawable = false;
    push(Op::DRAW_CIRCLE, {x, y, radius});
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    _gpuDrawable = false;
    push(Op::DRAW_ELLIPSE, {x, y, width, height});
}

void Graphics::drawQuads(std::span<const double> rects, std::span<const int> indices,
                         std::span<const double> transforms) {
    // The rectangles and transforms share one array, each with its own offset, taken before
    // anything more is added. _gpuDrawable is left as it is.
    const uint32_t r = append(rects);
    const uint32_t t = append(transforms);
    const uint32_t i = appendInts(indices);
    Command& c = push(Op::DRAW_QUADS);
    c.numbersAt = r;
    c.numbersCount = uint32_t(rects.size());
    c.numbers2At = t;
    c.numbers2Count = uint32_t(transforms.size());
    c.intsAt = i;
    c.intsCount = uint32_t(indices.size());
}

void Graphics::drawTriangles(std::span<const double> vertices, std::span<const int> indices,
                             std::span<const double> uvtData, TriangleCulling culling) {
    const uint32_t v = append(vertices);
    const uint32_t u = append(uvtData);
    const uint32_t i = appendInts(indices);
    Command& c = push(Op::DRAW_TRIANGLES);
    c.numbersAt = v;
    c.numbersCount = uint32_t(vertices.size());
    c.numbers2At = u;
    c.numbers2Count = uint32_t(uvtData.size());
    c.intsAt = i;
    c.intsCount = uint32_t(indices.size());
    // The culling mode is only recorded; which way a triangle faces depends on the world matrix
    // given when it is replayed.
    c.v[0] = double(culling);
}

void Graphics::overrideBlendMode(std::optional<BlendMode> blendMode) {
    // -1 stands for no override; the painter takes any negative number as a return to the mode it
    // started with.
    push(Op::OVERRIDE_BLEND_MODE, {blendMode ? double(*blendMode) : -1});
}

// The box of the recorded shapes under m, found from their transformed corners and points. It
// takes no account of fills, so a shape drawn without fill or line counts too, and so does a bare
// moveTo.
Rectangle Graphics::bounds(const Matrix& m) const {
    // Starts inside out, so the first point added sets all four sides.
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    double half = 0;
    bool lines = false;
    auto add = [&](double x, double y, double grow) {
        const Point p = m.transformPoint({x, y});
        // One infinite coordinate would stretch the box without end, so such points are left out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        l = std::min(l, p.x - grow);
        t = std::min(t, p.y - grow);
        r = std::max(r, p.x + grow);
        b = std::max(b, p.y + grow);
    };
    // The same measure of scale the painter uses, so line widths agree.
    const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    auto box = [&](double x, double y, double w, double h) {
        const double g = lines ? half : 0;
        add(x, y, g);
        add(x + w, y, g);
        add(x, y + h, g);
        add(x + w, y + h, g);
    };
    for (const Command& c : _commands) {
        switch (c.op) {
        case Op::LINE_STYLE:
            lines = std::isfinite(c.v[0]);
            // Half the line width as in stroke(), plus one pixel of margin: thickness 4 at scale 2
            // gives 4 + 1 = 5, and with NONE 2 + 1 = 3.
            half =
                lines
                    ? std::max(0.5,
                               c.v[0] * (LineScaleMode(int(c.v[4])) == LineScaleMode::NONE ? 1 : scale) / 2) +
                          1
                    : 0;
            break;
        case Op::MOVE_TO:
        case Op::LINE_TO: add(c.v[0], c.v[1], lines ? half : 0); break;
        case Op::CURVE_TO:
            // The control point is added as well as the end. A quadratic curve stays within the
            // triangle of its three points, so this may make the box too large but does not cut
            // the curve.
            add(c.v[0], c.v[1], lines ? half : 0);
            add(c.v[2], c.v[3], lines ? half : 0);
            break;
        case Op::DRAW_RECT:
        case Op::DRAW_ROUND_RECT:
        case Op::DRAW_ELLIPSE: box(c.v[0], c.v[1], c.v[2], c.v[3]); break;
        case Op::DRAW_CIRCLE: box(c.v[0] - c.v[2], c.v[1] - c.v[2], 2 * c.v[2], 2 * c.v[2]); break;
        case Op::DRAW_QUADS: {
            const auto rects = numbers(c.numbersAt, c.numbersCount);
            const auto transforms = numbers(c.numbers2At, c.numbers2Count);
            const auto indices = ints(c.intsAt, c.intsCount);
            const std::size_t quads = indices.empty() ? rects.size() / 4 : indices.size();
            // The same choice as in quads(): six numbers each only when there are enough for every
            // quad.
            const std::size_t step = transforms.size() >= quads * 6 && quads > 0 ? 6 : 2;
            for (std::size_t q = 0; q < quads; ++q) {
                const std::size_t ri = indices.empty() ? q : std::size_t(std::max(0, indices[q]));
                if (ri * 4 + 3 >= rects.size()) continue;
                const double w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
                Matrix tq;
                if (step == 6 && q * 6 + 5 < transforms.size())
                    tq = Matrix::fromValues(transforms.subspan(q * 6, 6));
                else if (q * 2 + 1 < transforms.size())
                    tq = Matrix(1, 0, 0, 1, transforms[q * 2], transforms[q * 2 + 1]);
                for (const Point& p : {Point(0, 0), Point(w, 0), Point(0, h), Point(w, h)}) {
                    const Point lp = tq.transformPoint(p);
                    // No growth here or for triangles, because the painter does not outline them.
                    add(lp.x, lp.y, 0);
                }
            }
            break;
        }
        case Op::DRAW_TRIANGLES: {
            const auto v = numbers(c.numbersAt, c.numbersCount);
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) add(v[i], v[i + 1], 0);
            break;
        }
        default: break;
        }
    }
    // Still inside out when no point was added. A single point passes this test and gives a box of
    // zero size at its place.
    if (r < l || b < t) return {};
    return {l, t, r - l, b - t};
}

void Graphics::rasterize(Rasterizer& raster, const Matrix& world, bool smoothing) const {
    // A new painter for each call, so every replay starts with no fill and no lines, and the
    // recording itself is not changed.
    CommandPainter painter(*this, raster, world, smoothing);
    for (const Command& c : _commands) painter.run(c);
    // Needed for a drawing that does not end with endFill: shapes gathered after the last flush
    // are drawn only here.
    painter.finish();
}

} // namespace platform
