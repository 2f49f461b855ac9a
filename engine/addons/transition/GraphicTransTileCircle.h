#pragma once

#include "engine/addons/transition/TileSheet.h"
#include "engine/core/VzBitmapClass.h"
#include "platform/display/BitmapData.h"

#include <cstdint>

namespace vudizi::addons::transition {

// A 544 by 32 sheet of 17 tiles of 32 by 32: a centred white disc growing from nothing until it fills the
// whole frame. Computed, as no artwork ships with the engine; the size asked for is ignored.
class GraphicTransTileCircle : public platform::BitmapData {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_addons_transition_GraphicTransTileCircle";
    // Opaque pixels per frame.
    static constexpr TileSheet::Counts COUNTS = {0,   4,   24,  68,  148,  256,  376,  534, 724,
                                                 812, 880, 932, 964, 1000, 1012, 1020, 1024};

    void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,
                   uint32_t fillColor = 0xFFFFFFFF);

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass();
};

} // namespace vudizi::addons::transition
