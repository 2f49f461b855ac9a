/*
 * Lays a list of cells out on one canvas, paints each cell, and writes the resulting rectangles as
 * text in two atlas formats. Drawing first computes a rectangle per cell, then sizes the canvas
 * from them, then paints. Those rectangles stay in the object, and both text writers look them up
 * by each frame's cell index, so the canvas must be drawn before either text is requested, and
 * again after the cells change.
 */
#include "tools/packgen/SheetMaker.h"

#include <algorithm>

namespace packgen {

namespace {
constexpr int kMaxRowWidth = 2048;
constexpr int kGap = 2;

// Scales red, green and blue by f and keeps alpha. The factor must stay within 0 to 1, or a
// channel would spill into its neighbour. With 0.45, a channel of 255 becomes 114 because the
// fraction is cut off.
uint32_t darker(uint32_t argb, double f) {
    auto c = [&](int s) { return static_cast<uint32_t>(((argb >> s) & 0xFF) * f) << s; };
    return (argb & 0xFF000000u) | c(16) | c(8) | c(0);
}

// Works in one pass over the input, so the ampersands it inserts are not escaped again.
// Apostrophes pass unchanged, which suits attributes held in double quotes.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

// Shared by all instances; while it is false, no cell text is drawn and the painter goes unused.
bool SheetMaker::debugLabels = false;

void SheetMaker::drawCell(Canvas& canvas, const Rect& r, const Cell& cell, const TextPainter* painter) {
    const int w = r.width, h = r.height;
    // Known art takes precedence over the shape, colour and step shift below.
    if (Art::draws(cell.picture.art)) {
        // A box size of zero or less means the full cell size.
        const int bw = cell.boxW > 0 ? cell.boxW : w, bh = cell.boxH > 0 ? cell.boxH : h;
        if (cell.picture.art == "figure") {
            // A figure is drawn over the whole cell: a reaching arm may leave its box, never the
            // frame.
            Picture figure = cell.picture;
            figure.boxX = cell.boxX;
            figure.boxY = cell.boxY;
            figure.boxW = bw;
            figure.boxH = bh;
            canvas.copyFrom(Art::draw(figure, w, h), r.x, r.y);
        } else {
            canvas.copyFrom(Art::draw(cell.picture, bw, bh), r.x + cell.boxX, r.y + cell.boxY);
        }
        if (debugLabels) drawLines(canvas, r, cell, painter);
        return;
    }
    // Each drawing of an animation moves the shape a little, so a playing animation visibly steps.
    const int shift =
        cell.steps > 1 ? (cell.step * std::max(1, w / 12)) - (cell.steps - 1) * std::max(1, w / 12) / 2 : 0;
    const uint32_t edge = darker(cell.color, 0.45);
    if (cell.shape == "arrow") {
        // Later drawings of an arrow grow towards the cell's edge: a press or a hit pulses.
        const int pad =
            std::max(1, w / 12 + (cell.steps > 1 ? (cell.steps - 1 - 2 * cell.step) * w / 48 : 0));
        canvas.fillArrow(r.x + pad, r.y + pad, w - 2 * pad, h - 2 * pad, cell.direction, edge);
        const int inner = pad + std::max(1, w / 14);
        // The smaller arrow covers the middle of the dark one, leaving a rim as its outline.
        canvas.fillArrow(r.x + inner, r.y + inner, w - 2 * inner, h - 2 * inner, cell.direction, cell.color);
    } else if (cell.shape == "bar") {
        canvas.fillRect(r.x + w / 4, r.y, w - w / 2, h, cell.color);
    } else if (cell.shape == "cap") {
        canvas.fillRect(r.x + w / 4, r.y, w - w / 2, h / 2, cell.color);
        // The full-height ellipse over a half-height rectangle gives square upper corners and a
        // rounded bottom.
        canvas.fillEllipse(r.x + w / 4, r.y, w - w / 2, h, cell.color);
    } else if (cell.shape == "ellipse") {
        canvas.fillEllipse(r.x + shift + w / 10, r.y + h / 10, w - w / 5, h - h / 5, cell.color);
    } else if (cell.shape == "figure") {
        // A body with a head; the lines name who it is and which pose plays.
        const int headW = w / 2, headH = std::max(2, h / 4);
        canvas.fillEllipse(r.x + (w - headW) / 2 + shift, r.y + 1, headW, headH, cell.color);
        canvas.fillRect(r.x + w / 8 + shift, r.y + headH, w - w / 4, h - headH - 1, cell.color);
        canvas.strokeRect(r.x + w / 8 + shift, r.y + headH, w - w / 4, h - headH - 1, std::max(1, w / 60),
                          edge);
    } else if (cell.shape == "fill") {
        canvas.fillRect(r.x, r.y, w, h, cell.color);
        canvas.strokeRect(r.x, r.y, w, h, std::max(1, std::min(w, h) / 80), edge);
    } else {
        canvas.fillRect(r.x + shift + w / 16, r.y + h / 16, w - w / 8, h - h / 8, cell.color);
        canvas.strokeRect(r.x + shift + w / 16, r.y + h / 16, w - w / 8, h - h / 8,
                          std::max(1, std::min(w, h) / 40), edge);
    }
    if (debugLabels) drawLines(canvas, r, cell, painter);
}

void SheetMaker::drawLines(Canvas& canvas, const Rect& r, const Cell& cell, const TextPainter* painter) {
    const int w = r.width, h = r.height;
    // Tiny cells get no text; the empty check also keeps lines from being laid out for nothing.
    if (cell.lines.empty() || w < 24 || h < 16) return;
    // Dividing by one more than the line count leaves spare room around the block. Two lines in a
    // cell 60 high get 12 each, starting 18 below its top.
    const int lineH = std::min(h / static_cast<int>(cell.lines.size() + 1), std::max(12, h / 6));
    int y = r.y + (h - lineH * static_cast<int>(cell.lines.size())) / 2;
    for (const std::string& line : cell.lines) {
        canvas.drawLabel(painter, line, r.x + 2, y, w - 4, lineH, 0xFF000000);
        y += lineH;
    }
}

Canvas SheetMaker::draw(const TextPainter* painter, int columns) {
    // Every call rebuilds the rectangles, keeping them index for index with the cells.
    _rects.assign(cells.size(), Rect{});
    int width = 0, height = 0;
    if (columns > 0) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
            // The position uses the cell's own size, so a grid lines up only when its cells share
            // one size. With 4 columns and 32 by 32 cells, index 5 lands at 32, 32. No gap is
            // added here.
            _rects[i] = {col * cells[i].width, row * cells[i].height, cells[i].width, cells[i].height};
            width = std::max(width, _rects[i].x + _rects[i].width);
            height = std::max(height, _rects[i].y + _rects[i].height);
        }
    } else {
        int x = 0, y = 0, rowH = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            // The x > 0 test lets a cell wider than the limit have a row of its own instead of
            // wrapping from an empty one. Cells 1000 wide sit at 0 and 1002; the third would end
            // at 3004, so it wraps.
            if (x > 0 && x + c.width > kMaxRowWidth) {
                x = 0;
                y += rowH + kGap;
                rowH = 0;
            }
            _rects[i] = {x, y, c.width, c.height};
            x += c.width + kGap;
            rowH = std::max(rowH, c.height);
            // Measured from the cell's edge, so the trailing gap does not widen the canvas.
            width = std::max(width, _rects[i].x + c.width);
            height = std::max(height, _rects[i].y + c.height);
        }
    }
    Canvas canvas(width, height);
    for (std::size_t i = 0; i < cells.size(); ++i) drawCell(canvas, _rects[i], cells[i], painter);
    return canvas;
}

std::string SheetMaker::sparrowXml(const std::string& imageName) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
                      escapeXml(imageName) + "\">\n";
    for (const Frame& f : frames) {
        // Several frames may point at the same cell. An index outside the last layout, including a
        // negative one, which the cast turns huge, throws std::out_of_range.
        const Rect& r = _rects.at(static_cast<std::size_t>(f.cell));
        xml += "\t<SubTexture name=\"" + escapeXml(f.name) + "\" x=\"" + std::to_string(r.x) + "\" y=\"" +
               std::to_string(r.y) + "\" width=\"" + std::to_string(r.width) + "\" height=\"" +
               std::to_string(r.height) + "\"/>\n";
    }
    return xml + "</TextureAtlas>\n";
}

// Keeps the order of the frames and, like the XML, throws on a cell index without a rectangle.
std::string SheetMaker::packerText() const {
    std::string text;
    for (const Frame& f : frames) {
        const Rect& r = _rects.at(static_cast<std::size_t>(f.cell));
        text += f.name + " = " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
    }
    return text;
}

} // namespace packgen
