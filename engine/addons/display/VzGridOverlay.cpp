/*
 * Fills bitmaps with cells in two colours and hands them out as a plain sprite, as a blend over an
 * existing sprite, or as a tile repeated down a tall area. These three ways refuse an area smaller
 * than one cell and paint through createGrid. The tiled way paints just the rows that repeat and
 * asks the graphics cache for them first, so its bitmap does not grow with the height.
 */
#include "engine/addons/display/VzGridOverlay.h"

#include "engine/addons/display/VzTiledSprite.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vudizi::addons::display {

namespace {

// Applies the -1 defaults; false when the area cannot hold one cell. A cell of no size would
// never advance across the grid, so it is refused as well.
bool fitGrid(int32_t cellWidth, int32_t cellHeight, int32_t& width, int32_t& height) {
    if (width == -1) width = VzG::width;
    if (height == -1) height = VzG::height;
    if (cellWidth <= 0 || cellHeight <= 0) return false;
    return width >= cellWidth && height >= cellHeight;
}

// A colour that is not color1 yields color1, so repeated calls swap between the two.
util::VzColor otherColor(util::VzColor color, util::VzColor color1, util::VzColor color2) {
    return static_cast<int32_t>(color) == static_cast<int32_t>(color1) ? color2 : color1;
}

} // namespace

Ref<VzSprite> VzGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                    bool alternate, util::VzColor color1, util::VzColor color2) {
    if (!fitGrid(cellWidth, cellHeight, width, height)) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    auto sprite = make<VzSprite>(0, 0);
    sprite->set_pixels(grid);
    sprite->dirty = true;
    return sprite;
}

Ref<VzTiledSprite> VzGridOverlay::createTiled(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                              int64_t height, bool alternate, util::VzColor color1,
                                              util::VzColor color2) {
    if (width == -1) width = VzG::width;
    if (height == -1) height = VzG::height;
    if (cellWidth <= 0 || cellHeight <= 0 || width < cellWidth || height < cellHeight) return nullptr;
    // Rows repeat every second one, also when a row holds an odd count of cells.
    const int64_t rows = alternate ? 2 : 1;
    // With alternating cells 20 high, a height of 1000 gives a tile of 40, and a height of 30
    // gives a tile of 30: one row and a half.
    const auto tileHeight = static_cast<int32_t>(std::min<int64_t>(height, rows * cellHeight));
    char key[96];
    // The key holds the tile's height, not the full one, so grids that differ only in how far down
    // they go can share a tile. Everything else that changes the pixels must be in it. Its longest
    // form is 77 characters, which fits the buffer; a new field has to be counted in.
    std::snprintf(key, sizeof key, "VzGridOverlay:%dx%d:%dx%d:%d:%08x:%08x", cellWidth, cellHeight, width,
                  tileHeight, alternate ? 1 : 0, static_cast<uint32_t>(static_cast<int32_t>(color1)),
                  static_cast<uint32_t>(static_cast<int32_t>(color2)));
    Ref<graphics::VzGraphic> tile = VzG::bitmap ? VzG::bitmap->get(std::string(key)) : nullptr;
    if (!tile)
        tile = graphics::VzGraphic::fromBitmapData(
            createGrid(cellWidth, cellHeight, width, tileHeight, alternate, color1, color2), false,
            std::string(key));
    if (!tile) return nullptr;
    return make<VzTiledSprite>(0, 0, tile, height);
}

Ref<VzSprite> VzGridOverlay::overlay(const Ref<VzSprite>& sprite, int32_t cellWidth, int32_t cellHeight,
                                     int32_t width, int32_t height, bool alternate, util::VzColor color1,
                                     util::VzColor color2) {
    // Null here means the area is too small, and the sprite is left as it was. Otherwise the
    // caller gets its own sprite back, even one without a bitmap.
    if (!fitGrid(cellWidth, cellHeight, width, height)) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    if (sprite) {
        if (const Ref<platform::BitmapData> pixels = sprite->get_pixels())
            pixels->copyPixels(*grid, platform::Rectangle(0, 0, width, height), platform::Point(0, 0),
                               nullptr, std::nullopt, true);
    }
    return sprite;
}

Ref<platform::BitmapData> VzGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                    int32_t height, bool alternate, util::VzColor color1,
                                                    util::VzColor color2) {
    auto grid = make<platform::BitmapData>(width, height, true);
    // This can be called without fitGrid's check, and a step of zero would keep the loops below
    // from ending. The canvas goes back unpainted.
    if (cellWidth <= 0 || cellHeight <= 0) return grid;
    const auto same = [](util::VzColor a, util::VzColor b) {
        return static_cast<int32_t>(a) == static_cast<int32_t>(b);
    };
    util::VzColor lastColor = color1;
    util::VzColor rowColor = color1;
    // Both loops run up to and including the far edge, one cell more than fits when the size is
    // a multiple of the cell; that cell lies outside and paints nothing.
    for (int64_t y = 0; y <= height; y += cellHeight) {
        // lastColor is what the next cell would get and rowColor is what the row above began with;
        // they are swapped apart for a checkerboard and together for columns. With cells 20 wide
        // and a width of 30, a row paints color1, color2 and leaves color1, so a checkerboard must
        // flip it. With a width of 40 it paints three cells and leaves color2, which is already
        // right.
        if (y > 0) {
            if (alternate == same(lastColor, rowColor)) lastColor = otherColor(lastColor, color1, color2);
        }
        // The counters are 64-bit, so the step past an edge near the int32_t limit cannot wrap
        // round.
        for (int64_t x = 0; x <= width; x += cellWidth) {
            if (x == 0) rowColor = lastColor;
            grid->fillRect(platform::Rectangle(double(x), double(y), cellWidth, cellHeight),
                           static_cast<uint32_t>(static_cast<int32_t>(lastColor)));
            lastColor = otherColor(lastColor, color1, color2);
        }
    }
    return grid;
}

} // namespace vudizi::addons::display
