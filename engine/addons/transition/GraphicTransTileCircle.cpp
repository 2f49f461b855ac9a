/*
 * Paints the disc sheet by ranking the pixels of a cell by straight-line distance from its centre
 * and leaving the frames to TileSheet::paint.
 */
#include "engine/addons/transition/GraphicTransTileCircle.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::transition {

void GraphicTransTileCircle::construct(int32_t, int32_t, bool transparent, uint32_t fillColor) {
    BitmapData::construct(TileSheet::FRAMES * TileSheet::TILE, TileSheet::TILE, transparent, fillColor);
    // The painter writes only the white pixels, so the fill colour, opaque white by default, has
    // to be cleared first.
    fillRect(rect(), 0);
    TileSheet::paint(
        *this, [](double dx, double dy) { return std::hypot(dx, dy); }, COUNTS);
}

const graphics::VzBitmapClass& GraphicTransTileCircle::bitmapClass() {
    static const graphics::VzBitmapClass info{"vudizi.addons.transition.GraphicTransTileCircle",
                                              [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                                                  return make<GraphicTransTileCircle>(width, height);
                                              }};
    return info;
}

} // namespace vudizi::addons::transition
