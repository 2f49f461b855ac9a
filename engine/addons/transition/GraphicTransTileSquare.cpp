/*
 * Paints the square sheet by handing TileSheet::paint the larger of the horizontal and vertical
 * distances, whose rings are square outlines.
 */
#include "engine/addons/transition/GraphicTransTileSquare.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::transition {

void GraphicTransTileSquare::construct(int32_t, int32_t, bool transparent, uint32_t fillColor) {
    BitmapData::construct(TileSheet::FRAMES * TileSheet::TILE, TileSheet::TILE, transparent, fillColor);
    // Pixels outside a frame's count are left untouched by the painter, so they must be
    // transparent beforehand. Frame 2 gets 16 pixels: 4 at distance 0.5 and 12 at 1.5.
    fillRect(rect(), 0);
    TileSheet::paint(
        *this, [](double dx, double dy) { return std::max(std::abs(dx), std::abs(dy)); }, COUNTS);
}

const graphics::VzBitmapClass& GraphicTransTileSquare::bitmapClass() {
    static const graphics::VzBitmapClass info{"vudizi.addons.transition.GraphicTransTileSquare",
                                              [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                                                  return make<GraphicTransTileSquare>(width, height);
                                              }};
    return info;
}

} // namespace vudizi::addons::transition
