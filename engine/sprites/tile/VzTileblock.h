#pragma once

#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/VzSprite.h"

#include <cstdint>

namespace vudizi::tile {

// A static, immovable block of scenery filled with tiles stamped into its own bitmap, at random
// (with a share of empty cells) or one cell at a time.
class VzTileblock : public VzSprite {
public:
    Ref<VzSprite> tileSprite;

    VzTileblock() = default;
    void construct(int32_t x, int32_t y, int32_t width, int32_t height);

    VzTileblock* loadTiles(const graphics::VzGraphicAsset& tileGraphic, int32_t tileWidth = 0,
                           int32_t tileHeight = 0, int32_t empties = 0);
    // Tile frames are a grid frame collection of one sheet.
    VzTileblock* loadFrames(const Frames& tileFrames, int32_t empties = 0);
    void setTile(int32_t x, int32_t y, int32_t index);

    void destroy() override;
};

} // namespace vudizi::tile
