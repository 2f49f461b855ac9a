#pragma once

#include "engine/core/VzColor.h"
#include "kit/Ref.h"

#include <cstdint>

namespace platform {
class BitmapData;
}
namespace vudizi {
class VzSprite;
}

namespace vudizi::addons::display {

class VzTiledSprite;

// Paints grids of alternating coloured cells: a checkerboard, or columns when rows do not
// alternate. A size of -1 stands for the game's width or height.
class VzGridOverlay {
public:
    VzGridOverlay() = delete;

    static Ref<VzSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1,
                                int32_t height = -1, bool alternate = true,
                                util::VzColor color1 = static_cast<int32_t>(0xffe7e6e6u),
                                util::VzColor color2 = static_cast<int32_t>(0xffd9d5d5u));
    // Blends a grid over the sprite's own bitmap.
    static Ref<VzSprite> overlay(const Ref<VzSprite>& sprite, int32_t cellWidth, int32_t cellHeight,
                                 int32_t width = -1, int32_t height = -1, bool alternate = true,
                                 util::VzColor color1 = static_cast<int32_t>(0x88e7e6e6u),
                                 util::VzColor color2 = static_cast<int32_t>(0x88d9d5d5u));
    // The same grid as create's, for any height: a sprite of the full size that draws two rows
    // of cells (one when rows do not alternate), kept in the graphics cache under the grid's
    // look, over and over. Null when the area cannot hold one cell.
    static Ref<VzTiledSprite> createTiled(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                          int64_t height, bool alternate = true,
                                          util::VzColor color1 = static_cast<int32_t>(0xffe7e6e6u),
                                          util::VzColor color2 = static_cast<int32_t>(0xffd9d5d5u));
    static Ref<platform::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                int32_t height, bool alternate, util::VzColor color1,
                                                util::VzColor color2);
};

} // namespace vudizi::addons::display
