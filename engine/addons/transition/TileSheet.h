#pragma once

#include "platform/display/BitmapData.h"

#include <array>
#include <cstdint>

namespace vudizi::addons::transition {

// Paints the 17-frame sheets of the tile transition: frame k holds the counts[k] pixels of a
// 32 by 32 cell that lie nearest its centre, measured by the shape's distance, in opaque white;
// the rest stays transparent. With the counts at whole rings of the distance the shape is
// symmetric. The sheet classes each pass their shape and counts.
class TileSheet {
public:
    static constexpr int32_t FRAMES = 17;
    static constexpr int32_t TILE = 32;
    using Counts = std::array<int32_t, FRAMES>;
    // Distance from the cell centre of the pixel whose centre is (dx, dy) away from it.
    using Distance = double (*)(double dx, double dy);

    TileSheet() = delete;

    static void paint(platform::BitmapData& sheet, Distance distance, const Counts& counts);
    // The opaque pixels of one frame of a sheet.
    [[nodiscard]] static int32_t opaqueCount(const platform::BitmapData& sheet, int32_t frame);
};

} // namespace vudizi::addons::transition
