/*
 * Builds a square greyscale picture whose brightness falls along the diagonal, and describes it
 * for code that creates bitmaps through a VzBitmapClass. The constructor takes every pixel from
 * valueAt, so changing the ramp means changing that function or its two limits.
 */
#include "engine/addons/transition/GraphicDiagonalGradient.h"

#include <cmath>

namespace vudizi::addons::transition {

namespace {
constexpr int32_t SOLID_UNTIL = 84;
constexpr int32_t CLEAR_FROM = 170;
} // namespace

void GraphicDiagonalGradient::construct(int32_t, int32_t, bool transparent, uint32_t fillColor) {
    BitmapData::construct(SIZE, SIZE, transparent, fillColor);
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x) {
            // The grey goes equally into red, green and blue, so any one of those channels can
            // later serve as a mask.
            const uint32_t v = valueAt(x + y);
            setPixel32(x, y, 0xFF000000u | (v << 16) | (v << 8) | v);
        }
}

// A straight fall from 255 to 0 between the two ends passes 127.5 half way, which rounds to 128.
uint32_t GraphicDiagonalGradient::valueAt(int32_t sum) {
    if (sum <= SOLID_UNTIL) return 255;
    if (sum >= CLEAR_FROM) return 0;
    // For example, a sum of 100 gives 70 / 86, about 0.814, and so a grey of 208.
    const double t = static_cast<double>(CLEAR_FROM - sum) / (CLEAR_FROM - SOLID_UNTIL);
    return static_cast<uint32_t>(std::lround(255 * t));
}

const graphics::VzBitmapClass& GraphicDiagonalGradient::bitmapClass() {
    static const graphics::VzBitmapClass info{
        "vudizi.addons.transition._TransitionFade.GraphicDiagonalGradient",
        [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
            return make<GraphicDiagonalGradient>(width, height);
        }};
    return info;
}

} // namespace vudizi::addons::transition
