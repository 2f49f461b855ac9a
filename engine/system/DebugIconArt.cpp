/*
 * Holds small debug icons as text drawings and pairs each with an asset key. DebugIconArt::all
 * returns the table of keys and drawing functions, and a drawing function builds its bitmap when
 * it is called. All but the window handle go through debugIconFromRows, which turns characters
 * into pixels. Nothing is cached here, so two calls of one function give two separate bitmaps.
 */
#include "engine/system/DebugIconArt.h"

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string_view>

namespace vudizi::system {

namespace {

// One character per pixel, rows top to bottom: '.' clear, '#' white, 'Y', 'R', 'B', 'C' and
// 'G' the logo's yellow, red, blue, light blue and green.
Ref<platform::BitmapData> debugIconFromRows(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    // The first row sets the width for the whole icon. An empty list gives width 0, which avoids
    // reading a row that does not exist.
    const int width = height > 0 ? static_cast<int>(rows.begin()->size()) : 0;
    // Starts fully transparent, so only coloured pixels have to be written.
    auto image = make<platform::BitmapData>(width, height, true, 0);
    int y = 0;
    for (const std::string_view row : rows) {
        // Bounded by both widths: a longer row is cut at the image edge and a shorter one leaves
        // clear pixels at its end.
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            // 0 doubles as the mark for no pixel. That works because the colours below are all
            // opaque and so never 0; a dot or an unlisted character keeps it.
            uint32_t color = 0;
            switch (row[static_cast<std::size_t>(x)]) {
            case '#': color = 0xFFFFFFFF; break;
            case 'Y': color = 0xFFFFC132; break;
            case 'R': color = 0xFFF5274E; break;
            case 'B': color = 0xFF3641FF; break;
            case 'C': color = 0xFF04CDFB; break;
            case 'G': color = 0xFF00B922; break;
            default: break;
            }
            if (color != 0) image->setPixel32(x, y, color);
        }
        ++y;
    }
    return image;
}

// Grey stripes across the lower right triangle, so the grip reads as one whatever the panel.
Ref<platform::BitmapData> debugIconWindowHandle() {
    auto image = make<platform::BitmapData>(10, 10, true, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x + y >= 9 && (x + y) % 2 == 1) image->setPixel32(x, y, 0xFFBFBFBF);
    return image;
}

// 8 by 8, smaller than the other icons. The even size is why the strokes cross in a 2 by 2 block
// instead of a single pixel.
Ref<platform::BitmapData> debugIconCloseButton() {
    return debugIconFromRows({
        "#......#",
        ".#....#.",
        "..#..#..",
        "...##...",
        "...##...",
        "..#..#..",
        ".#....#.",
        "#......#",
    });
}

// A diagonal stroke rising from the lower left to a small plus whose centre is at 8, 1.
Ref<platform::BitmapData> debugIconInteractive() {
    return debugIconFromRows({
        "........#..",
        ".......###.",
        "........#..",
        "......##...",
        ".....##....",
        "....##.....",
        "...##......",
        "..##.......",
        ".##........",
        "##.........",
        "#..........",
    });
}

// Four arms of four pixels around a clear 3 by 3 gap, so the pixel being pointed at, 5, 5, stays
// visible. The odd size of 11 gives the cross an exact centre.
Ref<platform::BitmapData> debugIconCursorCross() {
    return debugIconFromRows({
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        "...........",
        "####...####",
        "...........",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
    });
}

// Arrows in four directions, symmetric across both axes and centred on 5, 5.
Ref<platform::BitmapData> debugIconMoverTool() {
    return debugIconFromRows({
        ".....#.....",
        "....###....",
        ".....#.....",
        ".....#.....",
        ".#...#...#.",
        "###########",
        ".#...#...#.",
        ".....#.....",
        ".....#.....",
        "....###....",
        ".....#.....",
    });
}

// The upper right part is solid and the lower left part is an outline. The bottom row is blank and
// keeps the icon 11 rows high.
Ref<platform::BitmapData> debugIconEraserTool() {
    return debugIconFromRows({
        "......#....",
        ".....###...",
        "....#####..",
        "...#######.",
        "..#.#####..",
        ".#...###...",
        "#.....#....",
        ".#...#.....",
        "..#.#......",
        "...#.......",
        "...........",
    });
}

// The corner handles are 3 by 3 squares with a clear middle, joined by one-pixel lines that run
// along row and column 1 and 9.
Ref<platform::BitmapData> debugIconTransformTool() {
    return debugIconFromRows({
        "###.....###",
        "#.#######.#",
        "###.....###",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        "###.....###",
        "#.#######.#",
        "###.....###",
    });
}

// The same cross as debugIconCursorCross plus one pixel at the centre, 5, 5.
Ref<platform::BitmapData> debugIconTransformCursorDefault() {
    return debugIconFromRows({
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        "...........",
        "####.#.####",
        "...........",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
    });
}

// A ring left open on the right at rows 4 and 5, with the arrowhead above the gap. The blank last
// row pads it to 10 by 10 like the scale cursors.
Ref<platform::BitmapData> debugIconTransformCursorRotate() {
    return debugIconFromRows({
        "...####...",
        "..#....###",
        ".#.....##.",
        ".#.....#.#",
        ".#........",
        ".#........",
        ".#......#.",
        "..#....#..",
        "...####...",
        "..........",
    });
}

// The blank rows pad the arrow to a 10 by 10 square. An even height has no middle row, so the
// shaft is on row 4, half a pixel above the centre.
Ref<platform::BitmapData> debugIconTransformCursorScaleX() {
    return debugIconFromRows({
        "..........",
        "..........",
        "..#....#..",
        ".##....##.",
        "##########",
        ".##....##.",
        "..#....#..",
        "..........",
        "..........",
        "..........",
    });
}

// The transpose of the ScaleX icon: pixel x, y here equals y, x there. A change to one needs the
// same change in the other to keep them a pair.
Ref<platform::BitmapData> debugIconTransformCursorScaleY() {
    return debugIconFromRows({
        "....#.....",
        "...###....",
        "..#####...",
        "....#.....",
        "....#.....",
        "....#.....",
        "....#.....",
        "..#####...",
        "...###....",
        "....#.....",
    });
}

// The shaft is the main diagonal from 0, 0 to 9, 9, and turning the icon by 180 degrees gives the
// same picture.
Ref<platform::BitmapData> debugIconTransformCursorScaleXY() {
    return debugIconFromRows({
        "####......",
        "##........",
        "#.#.......",
        "#..#......",
        "....#.....",
        ".....#....",
        "......#..#",
        ".......#.#",
        "........##",
        "......####",
    });
}

// The one icon that uses the colour letters. It is 12 by 12, with a six-pixel triangle in each
// corner around a green shape that is clear of all four.
Ref<platform::BitmapData> debugIconVudizi() {
    return debugIconFromRows({
        "YYY......RRR",
        "YY........RR",
        "Y....GG....R",
        "....GGGG....",
        "...GGGGGG...",
        "..GGGGGGGG..",
        "..GGGGGGGG..",
        "...GGGGGG...",
        "....GGGG....",
        "B....GG....C",
        "BB........CC",
        "BBB......CCC",
    });
}

// A hollow 9 by 9 square, one pixel thick, with a clear margin of one pixel on each side.
Ref<platform::BitmapData> debugIconDrawDebug() {
    return debugIconFromRows({
        "...........",
        ".#########.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#.......#.",
        ".#########.",
        "...........",
    });
}

// Bars of 9, 11, 7, 10 and 5 pixels on the odd rows, like lines of text; the even rows are the
// gaps between them.
Ref<platform::BitmapData> debugIconLog() {
    return debugIconFromRows({
        "...........",
        "#########..",
        "...........",
        "###########",
        "...........",
        "#######....",
        "...........",
        "##########.",
        "...........",
        "#####......",
        "...........",
    });
}

// A ring 8 pixels across in the upper left, with a handle running down to the corner at 10, 10.
Ref<platform::BitmapData> debugIconWatch() {
    return debugIconFromRows({
        "..####.....",
        ".#....#....",
        "#......#...",
        "#......#...",
        "#......#...",
        "#......#...",
        ".#....#....",
        "..####.#...",
        ".......##..",
        "........##.",
        ".........##",
    });
}

// Three bars, each two pixels wide and 5, 7 and 9 high, standing on a full-width base line.
Ref<platform::BitmapData> debugIconStats() {
    return debugIconFromRows({
        "...........",
        ".........##",
        ".........##",
        ".....##..##",
        ".....##..##",
        ".##..##..##",
        ".##..##..##",
        ".##..##..##",
        ".##..##..##",
        ".##..##..##",
        "###########",
    });
}

// A chevron two pixels thick that is symmetric about row 5, where its tip is.
Ref<platform::BitmapData> debugIconConsole() {
    return debugIconFromRows({
        "...........",
        "##.........",
        ".##........",
        "..##.......",
        "...##......",
        "....##.....",
        "...##......",
        "..##.......",
        ".##........",
        "##.........",
        "...........",
    });
}

// A diagonal shape that widens from a single pixel at the top right to six pixels on the bottom
// row.
Ref<platform::BitmapData> debugIconBitmapLog() {
    return debugIconFromRows({
        "..........#",
        ".........##",
        "........##.",
        ".......###.",
        "......###..",
        ".....####..",
        "....####...",
        "...#####...",
        "..#####....",
        ".######....",
        "######.....",
    });
}

// A solid triangle whose rows grow from 2 to 7 pixels and shrink again. The tip is at 3, 5 and the
// flat side at column 9.
Ref<platform::BitmapData> debugIconArrowLeft() {
    return debugIconFromRows({
        "........##.",
        ".......###.",
        "......####.",
        ".....#####.",
        "....######.",
        "...#######.",
        "....######.",
        ".....#####.",
        "......####.",
        ".......###.",
        "........##.",
    });
}

// The mirror image of debugIconArrowLeft, with column x here matching 10 - x there, so the two
// should be edited together.
Ref<platform::BitmapData> debugIconArrowRight() {
    return debugIconFromRows({
        ".##........",
        ".###.......",
        ".####......",
        ".#####.....",
        ".######....",
        ".#######...",
        ".######....",
        ".#####.....",
        ".####......",
        ".###.......",
        ".##........",
    });
}

// Four corner arrows whose heads point to the middle. Rows 4 and 5 are blank, which keeps the
// upper and lower heads apart.
Ref<platform::BitmapData> debugIconMinimizeButton() {
    return debugIconFromRows({
        "#........#",
        ".#......#.",
        "..##..##..",
        "..#....#..",
        "..........",
        "..........",
        "..#....#..",
        "..##..##..",
        ".#......#.",
        "#........#",
    });
}

// The counterpart of the minimize icon at the same 10 by 10 size, with the heads in the corners
// pointing outwards.
Ref<platform::BitmapData> debugIconMaximizeButton() {
    return debugIconFromRows({
        "###....###",
        "##......##",
        "#.#....#.#",
        "...#..#...",
        "..........",
        "..........",
        "...#..#...",
        "#.#....#.#",
        "##......##",
        "###....###",
    });
}

} // namespace

// The span refers to a function-local static table, so it stays valid after the call and later
// calls return the same entries.
std::span<const DebugIconArt::Entry> DebugIconArt::all() {
    // The functions are listed, not called, so making the table creates no bitmaps. They are
    // private to this file, which means a new icon can be reached only once it has a row here. The
    // keys are plain text that nothing checks at compile time, so a lookup has to use exactly the
    // same string.
    static const Entry entries[] = {
        {"__ASSET__:bitmap_vudizi_system_debug__Window_GraphicWindowHandle", debugIconWindowHandle},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicCloseButton", debugIconCloseButton},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicInteractive", debugIconInteractive},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools_GraphicCursorCross", debugIconCursorCross},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Mover_GraphicMoverTool",
         debugIconMoverTool},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Eraser_GraphicEraserTool",
         debugIconEraserTool},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformTool",
         debugIconTransformTool},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault",
         debugIconTransformCursorDefault},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate",
         debugIconTransformCursorRotate},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleX",
         debugIconTransformCursorScaleX},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleY",
         debugIconTransformCursorScaleY},
        {"__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY",
         debugIconTransformCursorScaleXY},
        {"__ASSET__:bitmap_vudizi_system_debug__VzDebugger_GraphicVudizi", debugIconVudizi},
        {"__ASSET__:bitmap_vudizi_system_debug__VzDebugger_GraphicDrawDebug", debugIconDrawDebug},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicLog", debugIconLog},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicWatch", debugIconWatch},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicStats", debugIconStats},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicConsole", debugIconConsole},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicBitmapLog", debugIconBitmapLog},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicArrowLeft", debugIconArrowLeft},
        {"__ASSET__:bitmap_vudizi_system_debug_GraphicArrowRight", debugIconArrowRight},
        {"__ASSET__:bitmap_vudizi_system_debug_stats__Stats_GraphicMinimizeButton", debugIconMinimizeButton},
        {"__ASSET__:bitmap_vudizi_system_debug_stats__Stats_GraphicMaximizeButton", debugIconMaximizeButton},
    };
    // The span takes its length from the array, so adding a row needs no count to be updated.
    return entries;
}

} // namespace vudizi::system
