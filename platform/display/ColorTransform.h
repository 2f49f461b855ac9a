/*
 * Holds a linear colour change per channel, which callers build up, combine with concat and test
 * with isIdentity. Results are kept as unclamped doubles, so offsets may leave the 0-255 range
 * between steps.
 */
#pragma once

#include <cstdint>

namespace platform {

// Per-channel multipliers and offsets (offsets in 0-255 units): c' = c * multiplier + offset.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
          greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // The RGB of the offsets; setting it zeroes the RGB multipliers.
    [[nodiscard]] uint32_t get_color() const;
    void set_color(uint32_t rgb);
    // this = this applied after second.
    void concat(const ColorTransform& second);
    [[nodiscard]] bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    bool operator==(const ColorTransform&) const = default;
};

inline uint32_t ColorTransform::get_color() const {
    // Drops the fraction and keeps the low 8 bits, so an out-of-range offset wraps: 256 gives 0
    // and -1 gives 255.
    auto channel = [](double v) { return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu; };
    return channel(redOffset) << 16 | channel(greenOffset) << 8 | channel(blueOffset);
}

inline void ColorTransform::set_color(uint32_t rgb) {
    // Alpha's multiplier and offset stay as they were, so a tinted object keeps its transparency.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

// Offsets come first because they need the old multipliers. With 0.5 and +10 here and 2 and +20 in
// s, the result is 1 and +20: 100 becomes 220, then 120.
inline void ColorTransform::concat(const ColorTransform& s) {
    redOffset += s.redOffset * redMultiplier;
    greenOffset += s.greenOffset * greenMultiplier;
    blueOffset += s.blueOffset * blueMultiplier;
    alphaOffset += s.alphaOffset * alphaMultiplier;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

} // namespace platform
