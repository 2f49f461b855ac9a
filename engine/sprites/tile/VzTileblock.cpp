/*
 * Fills a block of scenery by stamping tiles into its own bitmap. loadTiles cuts a sheet into
 * frames and passes them to loadFrames, which fits the block to whole tiles and fills its cells at
 * random. Both share one stamp sprite with setTile, which does nothing until a load has created
 * it.
 */
#include "engine/sprites/tile/VzTileblock.h"

#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/util/VzSpriteUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include <algorithm>
#include <cmath>

namespace vudizi::tile {

void VzTileblock::construct(int32_t x_, int32_t y_, int32_t width_, int32_t height_) {
    VzSprite::construct(x_, y_);
    makeGraphic(width_, height_, 0, true);
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

VzTileblock* VzTileblock::loadTiles(const graphics::VzGraphicAsset& tileGraphic, int32_t tileWidth,
                                    int32_t tileHeight, int32_t empties) {
    if (tileGraphic.isNull()) return this;
    auto graph = graphics::detail::bitmapFrontEnd().add(tileGraphic);
    if (!graph) return this;
    // Sizes left at zero come from the sheet: 128 x 16 gives 16 x 16 tiles, and with a tileWidth
    // of 8 the height becomes 8 too.
    if (tileWidth == 0) tileWidth = std::min(graph->width, graph->height);
    if (tileHeight == 0) tileHeight = std::min(graph->height, tileWidth);
    // The sheet cut into a grid of tiles; the stamp holds the collection (and so its graphic).
    if (!tileSprite) tileSprite = make<VzSprite>(0, 0);
    tileSprite->loadGraphic(graph, true, tileWidth, tileHeight);
    return loadFrames(tileSprite->frames, empties);
}

VzTileblock* VzTileblock::loadFrames(const Frames& tileFrames, int32_t empties) {
    if (!tileFrames) return this;
    if (!tileSprite) tileSprite = make<VzSprite>(0, 0);
    tileSprite->set_frames(tileFrames);

    const auto tileW = static_cast<int32_t>(tileSprite->get_width());
    const auto tileH = static_cast<int32_t>(tileSprite->get_height());
    // Empty tiles would divide by zero below and fill nothing.
    if (tileW <= 0 || tileH <= 0) return this;
    const int32_t n = tileSprite->numFrames;

    bool resized = false;
    // Rounds up so that no cell is cut off: width 50 with 16-pixel tiles becomes 4 * 16 = 64. An
    // exact multiple must skip this, as the + 1 would add a column.
    if (std::fmod(width, tileW) != 0) {
        width = static_cast<int32_t>(width / tileW + 1) * tileW;
        resized = true;
    }
    if (std::fmod(height, tileH) != 0) {
        height = static_cast<int32_t>(height / tileH + 1) * tileH;
        resized = true;
    }
    // Without a new bitmap, the old one is cleared of tiles from an earlier load.
    if (resized)
        makeGraphic(static_cast<int32_t>(width), static_cast<int32_t>(height), 0, true);
    else
        util::VzSpriteUtil::fill(this, 0);

    const auto columns = static_cast<int32_t>(width / tileW);
    const auto rows = static_cast<int32_t>(height / tileH);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const double r = VzG::random ? VzG::random->float_() : 0.5;
            // With 3 frames and 1 empty, r must exceed 0.25, so an even spread over 0 to 1 fills
            // about three cells in four. The fixed 0.5 fills every cell if n exceeds empties,
            // otherwise none.
            if (r * (n + empties) > empties) {
                tileSprite->animation->randomFrame();
                tileSprite->drawFrame();
                stamp(tileSprite.get(), column * tileW, row * tileH);
            }
        }
    }
    dirty = true;
    return this;
}

void VzTileblock::setTile(int32_t x_, int32_t y_, int32_t index) {
    // Without loaded tiles there is nothing to stamp.
    if (!tileSprite) return;
    tileSprite->animation->set_frameIndex(index);
    // The position counts cells, not pixels: with 16-pixel tiles, x_ = 2 stamps at pixel 32.
    stamp(tileSprite.get(), x_ * static_cast<int32_t>(tileSprite->get_width()),
          y_ * static_cast<int32_t>(tileSprite->get_height()));
    dirty = true;
}

// Once the pointer is null, setTile returns early again.
void VzTileblock::destroy() {
    if (tileSprite) tileSprite->destroy();
    tileSprite = nullptr;
    VzSprite::destroy();
}

} // namespace vudizi::tile
