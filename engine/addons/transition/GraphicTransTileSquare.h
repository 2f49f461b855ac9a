#pragma once

#include "engine/addons/transition/TileSheet.h"
#include "engine/core/VzBitmapClass.h"
#include "platform/display/BitmapData.h"

#include <cstdint>

namespace vudizi::addons::transition {

// A 544 by 32 sheet of 17 tiles of 32 by 32: frame k an opaque white square of side 2k centred in the frame.
// Computed, as no artwork ships with the engine; the size asked for is ignored.
class GraphicTransTileSquare : public platform::BitmapData {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_addons_transition_GraphicTransTileSquare";
    // Opaque pixels per frame.
    static constexpr TileSheet::Counts COUNTS = {0,   4,   16,  36,  64,  100, 144, 196, 256,
                                                 324, 400, 484, 576, 676, 784, 900, 1024};

    void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,
                   uint32_t fillColor = 0xFFFFFFFF);

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass();
};

} // namespace vudizi::addons::transition
