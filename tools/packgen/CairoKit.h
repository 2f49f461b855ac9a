#pragma once

#include "tools/packgen/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace packgen::kit {

// Colours are 0xAARRGGBB, as on the canvas.
inline void paint(cairo_t* cr, uint32_t argb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0 * alpha);
}

inline void stop(cairo_pattern_t* p, double at, uint32_t argb, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0 * alpha);
}

// The colour moved towards white (amount > 0) or black (amount < 0), alpha kept.
inline uint32_t shade(uint32_t argb, double amount) {
    auto channel = [&](int shift) {
        const double c = (argb >> shift) & 0xFF;
        const double v = amount >= 0 ? c + (255 - c) * amount : c * (1 + amount);
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

inline uint32_t opaque(uint32_t argb) { return argb | 0xFF000000u; }

// Mixes two colours, t = 0 giving the first.
inline uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto channel = [&](int shift) {
        const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// A vertical gradient over [y0, y1] as the source.
inline void vertical(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom, double alpha = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(p, 0, top, alpha);
    stop(p, 1, bottom, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Fills the current path, then outlines it; the path is consumed.
inline void fillAndOutline(cairo_t* cr, uint32_t fill, uint32_t line, double width) {
    paint(cr, fill);
    cairo_fill_preserve(cr);
    if (width > 0) {
        paint(cr, line);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// A number stream that is the same on every run for the same seed.
class Dice {
public:
    explicit Dice(uint32_t seed) : _state(seed * 2654435761u + 12345u) {}
    double next() {
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) / 16777216.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t _state;
};

inline uint32_t seedOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Draws with cairo into a fresh picture of the size and returns it as a canvas (straight alpha).
// Without antialiasing every edge lands on whole pixels, the look of the pixel-art stages.
inline Canvas render(int width, int height, bool antialias, const std::function<void(cairo_t*)>& draw) {
    width = std::max(1, width);
    height = std::max(1, height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // cairo keeps its pixels premultiplied; the canvas keeps straight alpha.
    Canvas canvas(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t* out = canvas.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, ++out) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0 || a == 255) {
                *out = a == 0 ? 0u : p;
                continue;
            }
            auto un = [&](int shift) {
                const uint32_t c = (p >> shift) & 0xFF;
                return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
            };
            *out = (a << 24) | un(16) | un(8) | un(0);
        }
    }
    cairo_surface_destroy(surface);
    return canvas;
}

} // namespace packgen::kit
