#pragma once

#include "engine/addons/ui/VzUISprite.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzPoint.h"

#include <cstdint>

namespace vudizi::addons::ui {

// A checkerboard of square tiles in two colours, one pixel per tile scaled up; the top-left tile
// has the second colour.
class VzUITileTest : public VzUISprite {
public:
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    bool floorToEven = false;
    // Above 0: the tile size is rounded down to a multiple of it.
    int32_t baseTileSize = -1;

    VzUITileTest() = default;
    ~VzUITileTest() override = default;
    void construct(double x, double y, int32_t tileWidth, int32_t tileHeight, int32_t tilesWide,
                   int32_t tilesTall, util::VzColor color1 = util::argb(0xFF808080u),
                   util::VzColor color2 = util::argb(0xFFC4C4C4u), bool floorToEven = false);

    [[nodiscard]] int32_t get_widthInTiles() const noexcept { return _tilesWide; }
    [[nodiscard]] int32_t get_heightInTiles() const noexcept { return _tilesTall; }
    void makeTiles(int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                   util::VzColor color1 = util::argb(0xFF808080u),
                   util::VzColor color2 = util::argb(0xFFC4C4C4u));
    // The square tile side that fits w by h, as (side, side).
    [[nodiscard]] Ref<math::VzPoint> constrain(double width, double height) const;
    // Rebuilds the tiles from the stored tile size, counts and colours; the size asked is not used.
    void resize(double width, double height) override;

private:
    int32_t _tilesWide = 2;
    int32_t _tilesTall = 2;
    util::VzColor _color1 = 0;
    util::VzColor _color2 = 0;
};

} // namespace vudizi::addons::ui
