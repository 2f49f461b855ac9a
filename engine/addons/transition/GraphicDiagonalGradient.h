#pragma once

#include "engine/core/VzBitmapClass.h"
#include "platform/display/BitmapData.h"

#include <cstdint>

namespace vudizi::addons::transition {

// The 128 by 128 opaque grey picture behind the diagonal fade: every pixel's value depends only
// on x + y, white up to 84, falling smoothly through 128 at 127 to black at 170 and beyond. No
// artwork ships with the engine, so the pixels are computed; the size asked for is ignored.
class GraphicDiagonalGradient : public platform::BitmapData {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_addons_transition__TransitionFade_GraphicDiagonalGradient";
    static constexpr int32_t SIZE = 128;

    void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,
                   uint32_t fillColor = 0xFFFFFFFF);

    // The grey level at x + y = sum.
    [[nodiscard]] static uint32_t valueAt(int32_t sum);
    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass();
};

} // namespace vudizi::addons::transition
