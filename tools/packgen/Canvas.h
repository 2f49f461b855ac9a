#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packgen {

class TextPainter;

// An RGBA picture the generator draws its art into, written out as PNG with fixed settings so
// the same drawing always gives the same bytes.
class Canvas {
public:
    Canvas(int width, int height);

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] uint32_t pixel(int x, int y) const;
    // Row after row, width() words each.
    [[nodiscard]] const uint32_t* data() const { return _pixels.data(); }
    [[nodiscard]] uint32_t* data() { return _pixels.data(); }

    // Colours are 0xAARRGGBB; drawing blends over what is there.
    void blend(int x, int y, uint32_t argb, double coverage = 1.0);
    void fillRect(int x, int y, int w, int h, uint32_t argb);
    void strokeRect(int x, int y, int w, int h, int thickness, uint32_t argb);
    void fillEllipse(int x, int y, int w, int h, uint32_t argb);
    // A closed polygon of points in pixel units, filled by the even-odd rule.
    void fillPolygon(const std::vector<double>& xy, uint32_t argb);
    // An arrow inside the box pointing "left", "down", "up" or "right".
    void fillArrow(int x, int y, int w, int h, const std::string& direction, uint32_t argb);
    // Text centred in the box, shrunk until it fits; does nothing without a painter.
    void drawLabel(const TextPainter* painter, const std::string& text, int x, int y, int w, int h,
                   uint32_t argb);
    void copyFrom(const Canvas& other, int x, int y);

    [[nodiscard]] std::vector<uint8_t> encodePng() const;

private:
    int _width;
    int _height;
    std::vector<uint32_t> _pixels;
};

} // namespace packgen
