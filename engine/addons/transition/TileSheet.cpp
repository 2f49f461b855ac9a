/*
 * Turns a distance function and a list of counts into the frames of a sheet, and can count the
 * opaque pixels of a finished frame. The cells are sorted once and each frame takes a prefix of
 * that order, so a frame with a larger count contains all the pixels of one with a smaller count.
 */
#include "engine/addons/transition/TileSheet.h"

#include <algorithm>
#include <vector>

namespace vudizi::addons::transition {

void TileSheet::paint(platform::BitmapData& sheet, Distance distance, const Counts& counts) {
    struct Cell {
        double distance;
        int32_t x;
        int32_t y;
    };
    std::vector<Cell> cells;
    cells.reserve(TILE * TILE);
    // The centre, 16, falls between pixels 15 and 16, whose own centres lie at -0.5 and 0.5 from
    // it.
    constexpr double centre = TILE / 2.0;
    for (int32_t y = 0; y < TILE; ++y)
        for (int32_t x = 0; x < TILE; ++x)
            cells.push_back({distance(x + 0.5 - centre, y + 0.5 - centre), x, y});
    // Stable, so that a count inside a ring always takes the same pixels of it.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.distance < b.distance; });
    for (int32_t frame = 0; frame < FRAMES; ++frame) {
        // Keeps the loop within the 1024 sorted cells.
        const int32_t count = std::clamp(counts[frame], 0, TILE * TILE);
        for (int32_t i = 0; i < count; ++i)
            sheet.setPixel32(frame * TILE + cells[i].x, cells[i].y, 0xFFFFFFFFu);
    }
}

int32_t TileSheet::opaqueCount(const platform::BitmapData& sheet, int32_t frame) {
    int32_t count = 0;
    for (int32_t y = 0; y < TILE; ++y)
        for (int32_t x = 0; x < TILE; ++x)
            if ((sheet.getPixel32(frame * TILE + x, y) >> 24) == 0xFF) ++count;
    return count;
}

} // namespace vudizi::addons::transition
