/*
 * Rasterises simple shapes, text and copied pictures into an array of straight-alpha 0xAARRGGBB
 * words and encodes the result as PNG bytes in memory. The shape methods work out which pixels
 * they cover and hand each one to blend, which clips it to the canvas and composites it, so later
 * calls paint over earlier ones. Arrows become polygons first, and labels take their coverage from
 * a TextPainter. copyFrom writes to the array directly and replaces what is there. Shapes have
 * hard edges; partial coverage comes from text.
 */
#include "tools/packgen/Canvas.h"

#include "tools/packgen/TextPainter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace packgen {

// Sizes below 1 are raised to 1, so the array always holds at least one pixel. _pixels is sized
// from _width and _height, which relies on those members being declared before it. The canvas
// starts fully transparent.
Canvas::Canvas(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0u) {}

uint32_t Canvas::pixel(int x, int y) const {
    // Reads outside the picture give transparent black.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                   static_cast<std::size_t>(x)];
}

// Source-over compositing on straight alpha, with coverage scaling the paint's own alpha. The fast
// paths must stay consistent with the general formula below them.
void Canvas::blend(int x, int y, uint32_t argb, double coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t& dst =
        _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
    // Opaque paint and paint on an empty pixel need no mixing (the result is the same).
    if (coverage >= 1.0 && (argb >> 24) == 0xFF) {
        dst = argb;
        return;
    }
    const double sa = ((argb >> 24) & 0xFF) / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0) return;
    if ((dst >> 24) == 0) {
        // The colour is stored unscaled because alpha is kept straight: opaque red at coverage 0.5
        // becomes 0x80FF0000.
        dst = (static_cast<uint32_t>(std::lround(sa * 255)) << 24) | (argb & 0x00FFFFFFu);
        return;
    }
    const double da = ((dst >> 24) & 0xFF) / 255.0;
    const double oa = sa + da * (1 - sa);
    auto channel = [&](int shift) {
        const double s = ((argb >> shift) & 0xFF), d = ((dst >> shift) & 0xFF);
        // Each colour is weighted by its alpha, and dividing by the combined alpha makes it
        // straight again. Black 0x80000000 over opaque white gives 255 * (1 - 128/255) = 127 per
        // channel, so 0xFF7F7F7F.
        const double v = oa > 0 ? (s * sa + d * da * (1 - sa)) / oa : 0;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    const uint32_t a = static_cast<uint32_t>(std::lround(oa * 255));
    dst = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void Canvas::fillRect(int x, int y, int w, int h, uint32_t argb) {
    // Clipping the ranges first keeps the loops short for boxes reaching off the canvas; a zero or
    // negative size leaves them empty.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(_width, x + w), y1 = std::min(_height, y + h);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) blend(px, py, argb);
}

void Canvas::strokeRect(int x, int y, int w, int h, int t, uint32_t argb) {
    fillRect(x, y, w, t, argb);
    fillRect(x, y + h - t, w, t, argb);
    // The side bars leave out the rows the top and bottom bars cover, so translucent paint is not
    // blended twice in the corners.
    fillRect(x, y + t, t, h - 2 * t, argb);
    fillRect(x + w - t, y + t, t, h - 2 * t, argb);
}

void Canvas::fillEllipse(int x, int y, int w, int h, uint32_t argb) {
    const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    if (rx <= 0 || ry <= 0) return;
    for (int py = std::max(0, y); py < std::min(_height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(_width, x + w); ++px) {
            // A pixel belongs to the ellipse when its centre, half a unit in from its corner, lies
            // inside.
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) blend(px, py, argb);
        }
}

// Scanline fill: for each row it collects where the edges cross the line through the pixel
// centres, sorts those points and fills between successive pairs. Points are x, y pairs, and the
// last one joins back to the first.
void Canvas::fillPolygon(const std::vector<double>& xy, uint32_t argb) {
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    double minY = xy[1], maxY = xy[1];
    for (std::size_t i = 0; i < n; ++i) {
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    std::vector<double> crossings;
    for (int py = std::max(0, static_cast<int>(std::floor(minY)));
         py < std::min(_height, static_cast<int>(std::ceil(maxY))); ++py) {
        const double sy = py + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const double x0 = xy[2 * i], y0 = xy[2 * i + 1];
            const double x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
            // Counting an end on the line as above it makes a shared vertex count once, keeps the
            // crossings even in number, and skips horizontal edges, which would divide by zero.
            if ((y0 <= sy) != (y1 <= sy)) crossings.push_back(x0 + (sy - y0) / (y1 - y0) * (x1 - x0));
        }
        std::sort(crossings.begin(), crossings.end());
        // A span takes the pixels whose centres lie from its left crossing up to, but not
        // including, its right one: crossings 1.2 and 3.7 fill pixels 1, 2 and 3.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int px = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
                 px < std::min(_width, static_cast<int>(std::ceil(crossings[i + 1] - 0.5))); ++px)
                blend(px, py, argb);
    }
}

void Canvas::fillArrow(int x, int y, int w, int h, const std::string& direction, uint32_t argb) {
    // An upward arrow in a unit box, turned to face the direction.
    static const std::vector<double> up = {0.5,  0.05, 0.95, 0.5,  0.68, 0.5,  0.68,
                                           0.95, 0.32, 0.95, 0.32, 0.5,  0.05, 0.5};
    std::vector<double> pts;
    for (std::size_t i = 0; i < up.size(); i += 2) {
        double u = up[i], v = up[i + 1];
        if (direction == "down")
            v = 1 - v;
        else if (direction == "left")
            std::swap(u, v);
        else if (direction == "right") {
            // Swapping the axes points the arrow left, its tip going from (0.5, 0.05) to (0.05,
            // 0.5); mirroring u then moves the tip to 0.95. An unknown direction keeps the upward
            // arrow.
            std::swap(u, v);
            u = 1 - u;
        }
        pts.push_back(x + u * w);
        pts.push_back(y + v * h);
    }
    fillPolygon(pts, argb);
}

void Canvas::drawLabel(const TextPainter* painter, const std::string& text, int x, int y, int w, int h,
                       uint32_t argb) {
    if (!painter || text.empty() || w < 4 || h < 4) return;
    int size = std::min(h - 2, 28);
    TextPainter::Extent e;
    // Tries sizes from the largest down and stops at the first that fits with two pixels free on
    // each side; e then holds that size's measurements for the centring below.
    for (; size >= 6; --size) {
        e = painter->measure(text, size);
        if (e.width <= w - 4 && e.ascent + e.descent <= h) break;
    }
    // The loop ran out without a fit, or the box was too low to start at 6, so no text is drawn.
    if (size < 6) return;
    const int baseX = x + (w - e.width) / 2;
    // The baseline sits one ascent below the top of the centred text: in a 20-pixel box with
    // ascent 12 and descent 4 it is 2 + 12 = 14 down.
    const int baseY = y + (h - (e.ascent + e.descent)) / 2 + e.ascent;
    painter->render(text, size, baseX, baseY, [&](int px, int py, double c) {
        if (px >= x && px < x + w && py >= y && py < y + h) blend(px, py, argb, c);
    });
}

// Replaces pixels, alpha included, so transparent parts of the other picture erase what was here.
// Parts falling outside are dropped.
void Canvas::copyFrom(const Canvas& other, int x, int y) {
    for (int py = 0; py < other._height; ++py)
        for (int px = 0; px < other._width; ++px) {
            const int tx = x + px, ty = y + py;
            if (tx < 0 || ty < 0 || tx >= _width || ty >= _height) continue;
            _pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(_width) +
                    static_cast<std::size_t>(tx)] = other.pixel(px, py);
        }
}

std::vector<uint8_t> Canvas::encodePng() const {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng does not start");
    }
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(static_cast<std::size_t>(_width) * 4);
    // libpng reports errors by jumping back here, where setjmp then returns non-zero. Both vectors
    // are created before this point, so the jump does not skip their construction and the throw
    // releases them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* buffer = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            buffer->insert(buffer->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Flat art packs well with the fastest settings; more effort costs build time for little.
    png_set_compression_level(png, 3);
    // One fixed filter stores each byte as its difference from the pixel to the left, turning runs
    // of one colour into zeros.
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const uint32_t p = _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                                       static_cast<std::size_t>(x)];
            // PNG wants the bytes in R, G, B, A order with straight alpha, so the word is only
            // taken apart: 0x80FF4000 becomes FF 40 00 80.
            row[4 * x] = static_cast<uint8_t>(p >> 16);
            row[4 * x + 1] = static_cast<uint8_t>(p >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(p);
            row[4 * x + 3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace packgen
