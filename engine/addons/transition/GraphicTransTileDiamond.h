#pragma once

#include "engine/addons/transition/TileSheet.h"
#include "engine/core/VzBitmapClass.h"
#include "platform/display/BitmapData.h"

#include <cstdint>

namespace vudizi::addons::transition {

// A 544 by 32 sheet of 17 tiles of 32 by 32: a centred white diamond growing from nothing to the full frame.
// Computed, as no artwork ships with the engine; the size asked for is ignored.
class GraphicTransTileDiamond : public platform::BitmapData {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_addons_transition_GraphicTransTileDiamond";
    // Opaque pixels per frame.
    static constexpr TileSheet::Counts COUNTS = {0,   4,   24,  60,  112, 180, 264,  364, 480,
                                                 604, 712, 804, 880, 940, 984, 1012, 1024};

    void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,
                   uint32_t fillColor = 0xFFFFFFFF);

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass();
};

} // namespace vudizi::addons::transition
