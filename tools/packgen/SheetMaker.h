#pragma once

#include "tools/packgen/Art.h"
#include "tools/packgen/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packgen {

class TextPainter;

// Lays drawn cells out on one sheet and describes the named frames that point at them; several
// frames may share one cell, so long index runs cost a few drawings only.
class SheetMaker {
public:
    struct Cell {
        int width = 0;
        int height = 0;
        std::string shape = "box"; // box, fill, arrow, bar, cap, ellipse, figure
        std::string direction = "up";
        uint32_t color = 0xFF808080;
        std::vector<std::string> lines;
        int step = 0; // which drawing of an animation this is, so motion shows
        int steps = 1;
        // Drawn art; the plain shapes when its kind is empty. The box places it inside the
        // cell (a figure shifted by its animation's offset); a zero size takes the whole cell.
        Picture picture;
        int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    };
    struct Frame {
        std::string name;
        int cell = 0;
    };
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    std::vector<Cell> cells;
    std::vector<Frame> frames;

    // Cells keep their order; a fixed grid (columns > 0) places cell i at column i % columns.
    [[nodiscard]] Canvas draw(const TextPainter* painter, int columns = 0);
    [[nodiscard]] const std::vector<Rect>& rects() const { return _rects; }

    [[nodiscard]] std::string sparrowXml(const std::string& imageName) const;
    [[nodiscard]] std::string packerText() const;

    static void drawCell(Canvas& canvas, const Rect& r, const Cell& cell, const TextPainter* painter);

    // Frame names and numbers written over the pictures, for developers checking an atlas.
    static bool debugLabels;

private:
    static void drawLines(Canvas& canvas, const Rect& r, const Cell& cell, const TextPainter* painter);

    std::vector<Rect> _rects;
};

} // namespace packgen
