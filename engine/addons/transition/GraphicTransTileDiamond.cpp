/*
 * Paints the diamond sheet by handing TileSheet::paint the sum of the horizontal and vertical
 * distances, whose rings of equal value are diamonds.
 */
#include "engine/addons/transition/GraphicTransTileDiamond.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::transition {

void GraphicTransTileDiamond::construct(int32_t, int32_t, bool transparent, uint32_t fillColor) {
    BitmapData::construct(TileSheet::FRAMES * TileSheet::TILE, TileSheet::TILE, transparent, fillColor);
    // Without this clearing the default white fill would stay behind every frame. Frame 2 then
    // gets 24 pixels: the rings at distances 1, 2 and 3 hold 4, 8 and 12.
    fillRect(rect(), 0);
    TileSheet::paint(
        *this, [](double dx, double dy) { return std::abs(dx) + std::abs(dy); }, COUNTS);
}

const graphics::VzBitmapClass& GraphicTransTileDiamond::bitmapClass() {
    static const graphics::VzBitmapClass info{"vudizi.addons.transition.GraphicTransTileDiamond",
                                              [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                                                  return make<GraphicTransTileDiamond>(width, height);
                                              }};
    return info;
}

} // namespace vudizi::addons::transition
