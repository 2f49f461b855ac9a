/*
 * Paints a checkerboard as a tiny bitmap with one pixel per tile and enlarges it through the
 * sprite's scale. construct stores the tile size, counts and colours, then calls makeTiles, which
 * takes the square side from constrain, paints the pixels and sets the scale. resize repeats
 * makeTiles from the stored values, so a changed floorToEven or baseTileSize shows after it.
 */
#include "engine/addons/ui/VzUITileTest.h"

#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

namespace vudizi::addons::ui {

void VzUITileTest::construct(double newX, double newY, int32_t newTileWidth, int32_t newTileHeight,
                             int32_t tilesWide, int32_t tilesTall, util::VzColor color1, util::VzColor color2,
                             bool newFloorToEven) {
    baseTileSize = -1;
    floorToEven = false;
    _tilesWide = 2;
    _tilesTall = 2;
    VzUISprite::construct(newX, newY);
    tileWidth = newTileWidth;
    tileHeight = newTileHeight;
    _tilesWide = tilesWide;
    _tilesTall = tilesTall;
    _color1 = color1;
    _color2 = color2;
    floorToEven = newFloorToEven;
    makeTiles(newTileWidth, newTileHeight, tilesWide, tilesTall, color1, color2);
}

// With 4 by 3 tiles, 100 by 70 gives min(25, 23) = 23; floorToEven makes that 22, and a
// baseTileSize of 8 then makes it 16. A side below baseTileSize becomes 0.
Ref<math::VzPoint> VzUITileTest::constrain(double width, double height) const {
    const int32_t a = num::truncInt(width / _tilesWide);
    const int32_t b = num::truncInt(height / _tilesTall);
    int32_t side = std::min(a, b);
    if (floorToEven && side > 0 && side % 2 == 1) side -= 1;
    if (baseTileSize > 0) side = (side / baseTileSize) * baseTileSize;
    return math::VzPoint::get(side, side);
}

void VzUITileTest::makeTiles(int32_t newTileWidth, int32_t newTileHeight, int32_t tilesWide,
                             int32_t tilesTall, util::VzColor color1, util::VzColor color2) {
    // constrain divides by the stored counts, so multiplying by them first leaves the smaller tile
    // side, rounded by its rules.
    const Ref<math::VzPoint> size = constrain(static_cast<double>(newTileWidth) * _tilesWide,
                                              static_cast<double>(newTileHeight) * _tilesTall);
    // Read before put() gives the point back for reuse.
    const double side = size->x;
    size->put();
    // Unique: the tiles are painted into the bitmap, which a shared one-colour graphic must not see.
    makeGraphic(std::max(tilesWide, 1), std::max(tilesTall, 1), color1, true);
    const Ref<platform::BitmapData> bitmap = get_pixels();
    if (bitmap) {
        for (int32_t row = 0; row < bitmap->height(); ++row)
            for (int32_t column = 0; column < bitmap->width(); ++column)
                if ((column + row) % 2 == 0)
                    bitmap->setPixel32(column, row, static_cast<uint32_t>(static_cast<int32_t>(color2)));
        set_pixels(bitmap);
    }
    scale->set(side, side);
    updateHitbox();
}

void VzUITileTest::resize(double, double) {
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

} // namespace vudizi::addons::ui
