/*
 * Paints a built-in pointer image into a bitmap of fixed size, from rows of text in which each
 * character is one pixel.
 */
#include "engine/input/GraphicCursor.h"

namespace vudizi::input {

namespace {

// Rows of the pointer: '#' outline, '.' fill, anything else transparent.
constexpr const char* pointerRows[GraphicCursor::HEIGHT] = {
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.........#",
    "#..........#",
    "#...........#",
    "#............#",
    "#.............#",
    "#..............#",
    "#...............#",
    "#................#",
    "#.................#",
    "#.......##########",
    "#......#",
    "#.....#",
    "#....#",
    "#...#",
    "#..#",
    "#.#",
    "##",
    "#",
    "",
    "",
    "",
    "",
};

} // namespace

void GraphicCursor::construct(int, int, bool transparent, uint32_t fillColor) {
    // A transparent cursor ignores fillColor and starts clear; an opaque one shows fillColor
    // wherever no pixel is painted.
    BitmapData::construct(WIDTH, HEIGHT, transparent, transparent ? 0x00000000u : fillColor);
    // Each row stops at its terminator, so short and empty rows leave the remaining pixels at the
    // fill.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; pointerRows[y][x] != '\0'; ++x) {
            const char c = pointerRows[y][x];
            if (c == '#') setPixel32(x, y, 0xFF000000u);
            if (c == '.') setPixel32(x, y, 0xFFFFFFFFu);
        }
}

} // namespace vudizi::input
