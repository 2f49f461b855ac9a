/*
 * Measures and draws text with one FreeType face that is opened on construction and held until
 * destruction. Measuring and rendering walk the text alike, adding up whole-pixel advances and
 * skipping characters that fail to load, so a measured width matches where the pen ends. Both
 * change the shared face although they are const, so calls on one painter must not overlap.
 */
#include "tools/packgen/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace packgen {

namespace {
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
} // namespace

TextPainter::TextPainter(const std::filesystem::path& fontFile) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    _library = library;
    FT_Face f = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &f) != 0) {
        // The destructor does not run when a constructor throws, so the library is released here.
        FT_Done_FreeType(library);
        throw std::runtime_error("Cannot read the label font " + fontFile.string());
    }
    _face = f;
}

TextPainter::~TextPainter() {
    // The face goes first, since closing the library would also free it.
    if (_face) FT_Done_Face(face(_face));
    if (_library) FT_Done_FreeType(lib(_library));
}

TextPainter::Extent TextPainter::measure(const std::string& text, int pixelSize) const {
    FT_Face f = face(_face);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    Extent e;
    e.ascent = static_cast<int>(f->size->metrics.ascender >> 6);
    // FreeType metrics are in 1/64 pixel and the descender is negative; shifting before negating
    // rounds up, so -200 becomes 4.
    e.descent = static_cast<int>(-(f->size->metrics.descender >> 6));
    for (const unsigned char c : text) {
        if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) != 0) continue;
        e.width += static_cast<int>(f->glyph->advance.x >> 6);
    }
    return e;
}

void TextPainter::render(const std::string& text, int pixelSize, int x, int y,
                         const std::function<void(int, int, double)>& plot) const {
    FT_Face f = face(_face);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    int penX = x;
    for (const unsigned char c : text) {
        if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bmp = g->bitmap;
        for (unsigned row = 0; row < bmp.rows; ++row)
            for (unsigned col = 0; col < bmp.width; ++col) {
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                const unsigned char v = bmp.buffer[row * static_cast<unsigned>(bmp.pitch) + col];
                if (v)
                    plot(penX + g->bitmap_left + static_cast<int>(col),
                         y - g->bitmap_top + static_cast<int>(row), v / 255.0);
            }
        penX += static_cast<int>(g->advance.x >> 6);
    }
}

} // namespace packgen
