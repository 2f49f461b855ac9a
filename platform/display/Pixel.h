#pragma once

#include <algorithm>
#include <cstdint>

// Pixel arithmetic on 32-bit ARGB words. Bitmaps store premultiplied colour; the kit's
// interface speaks straight (unmultiplied) ARGB.
namespace platform::pixel {

[[nodiscard]] constexpr uint32_t alpha(uint32_t c) { return c >> 24; }
[[nodiscard]] constexpr uint32_t red(uint32_t c) { return (c >> 16) & 0xFF; }
[[nodiscard]] constexpr uint32_t green(uint32_t c) { return (c >> 8) & 0xFF; }
[[nodiscard]] constexpr uint32_t blue(uint32_t c) { return c & 0xFF; }
[[nodiscard]] constexpr uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// x * a / 255, rounded to nearest, exact for every 8-bit pair.
[[nodiscard]] constexpr uint32_t mul255(uint32_t x, uint32_t a) {
    const uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

[[nodiscard]] constexpr uint32_t premultiply(uint32_t argb) {
    const uint32_t a = alpha(argb);
    if (a == 255) return argb;
    if (a == 0) return 0;
    return pack(a, mul255(red(argb), a), mul255(green(argb), a), mul255(blue(argb), a));
}

[[nodiscard]] constexpr uint32_t unpremultiply(uint32_t pm) {
    const uint32_t a = alpha(pm);
    if (a == 255) return pm;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return pack(a, un(red(pm)), un(green(pm)), un(blue(pm)));
}

[[nodiscard]] inline uint32_t clampByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v);
}

// Source over destination, both premultiplied.
[[nodiscard]] constexpr uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t sa = alpha(s);
    if (sa == 255) return s;
    if (sa == 0) return d;
    // Over nothing the source is what the blend below gives: most of a glyph or a text's look
    // lands on pixels not yet drawn.
    if (d == 0) return s;
    const uint32_t k = 255 - sa;
    return pack(sa + mul255(alpha(d), k), red(s) + mul255(red(d), k), green(s) + mul255(green(d), k),
                blue(s) + mul255(blue(d), k));
}

// Scales all four channels of a premultiplied colour by a coverage of 0-255.
[[nodiscard]] constexpr uint32_t scale(uint32_t c, uint32_t k) {
    if (k == 255) return c;
    return pack(mul255(alpha(c), k), mul255(red(c), k), mul255(green(c), k), mul255(blue(c), k));
}

} // namespace platform::pixel
