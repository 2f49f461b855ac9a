/*
 * Loads outline fonts with FreeType, keeps a list of registered ones and turns characters into
 * cached coverage bitmaps. resolve() picks a face for a family name and style and tells which of
 * bold and italic must be faked; metrics() and glyph() take such flags. glyph() looks in a cache
 * keyed by size and faked style and calls rasterise() on a miss. A FreeType face has one current
 * size, so selectSize() comes before loading a glyph or reading a kerning pair. Nothing here
 * locks, so calls on one font must not overlap between threads.
 */
#include "platform/display/Font.h"

#include "kit/Error.h"
#include "platform/display/FileReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

namespace platform {

using vudizi::Error;
using vudizi::Ref;

namespace {

constexpr const char* SYSTEM_DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Sizes beyond this are drawn at it: a glyph bitmap of a hostile size would not fit in memory.
constexpr double MAX_SIZE = 1024;
// Distinct (size, synthetic style) pairs kept per font.
constexpr std::size_t MAX_STRIKES = 64;
// The shear of a faked italic, about 12 degrees (16.16 fixed point), as a ratio.
constexpr FT_Fixed ITALIC_SHEAR = 0x0366A;
// About 0.2126: a point 100 pixels above the baseline moves some 21 pixels to the right.
constexpr double ITALIC_SLANT = static_cast<double>(ITALIC_SHEAR) / 0x10000;
// FreeType emboldens a faked bold by the size in pixels over this.
constexpr double BOLD_STRENGTH_DIVISOR = 24;
// Pixels of ink a glyph may have beyond its outline's box: hinting, the whole-pixel bitmap
// around the outline and the rounded pen position.
constexpr double INK_SLACK = 2;

FT_Library library() {
    // Started on first use. If the start throws, the static stays uninitialised and the next call
    // tries again. The library is not closed here, so a font destroyed late at exit can still
    // release its face.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw Error("The font library could not start");
        return l;
    }();
    return lib;
}

struct Registry {
    std::vector<Ref<Font>> fonts;
    std::string defaultName;
    Ref<Font> systemDefault;
    // Tells a system font that failed to load from one not tried yet; systemDefault is null in
    // both cases.
    bool systemTried = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Size in 1/64 pixel, the unit FreeType takes: 12.5 gives 800, and anything above 1024 gives
// 65536.
std::int64_t fixedSize(double size) {
    // Written as a negation so that NaN is caught too; such sizes become one pixel.
    if (!(size > 0)) return 64;
    return static_cast<std::int64_t>(std::lround(std::min(size, MAX_SIZE) * 64));
}

FontStyle styleOf(bool bold, bool italic) {
    if (bold && italic) return FontStyle::BOLD_ITALIC;
    if (bold) return FontStyle::BOLD;
    if (italic) return FontStyle::ITALIC;
    return FontStyle::REGULAR;
}

} // namespace

Font::~Font() {
    // Members are destroyed after this body, so the face is closed while the bytes it reads from
    // still exist.
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
}

Ref<Font> Font::fromBytes(std::span<const std::uint8_t> bytes) {
    Ref<Font> font = vudizi::make<Font>();
    font->load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return font;
}

Ref<Font> Font::fromFile(const std::filesystem::path& path) {
    const std::size_t limit = FileReader::limitFor(AssetType::FONT);
    FileReader::Result file = FileReader::read(path, limit);
    // A missing file is reported by its path alone; other failures add the reason, such as ": it
    // is not a regular file".
    if (!file.read())
        throw Error("Font file cannot be read: " + path.string() +
                    (file.status == FileReader::Status::MISSING ? "" : ": it " + file.why(limit)));
    Ref<Font> font = vudizi::make<Font>();
    try {
        font->load(std::move(file.bytes));
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + path.string());
    }
    return font;
}

void Font::load(std::vector<std::uint8_t> bytes) {
    // FreeType does not copy a memory font: it reads from this buffer as long as the face is open,
    // so the bytes must not be changed or freed before then.
    _bytes = std::move(bytes);
    FT_Face face = nullptr;
    if (_bytes.empty() ||
        FT_New_Memory_Face(library(), _bytes.data(), static_cast<FT_Long>(_bytes.size()), 0, &face) != 0)
        throw Error("Font data is not a readable font");
    if (!FT_IS_SCALABLE(face)) {
        // _face does not hold this face yet, so the destructor would not close it.
        FT_Done_Face(face);
        throw Error("Font data holds no scalable outlines");
    }
    _face = face;
    // FreeType gives null when the font names no family or style.
    _fontName = face->family_name ? face->family_name : "";
    _styleName = face->style_name ? face->style_name : "";
    _fontStyle = styleOf(face->style_flags & FT_STYLE_FLAG_BOLD, face->style_flags & FT_STYLE_FLAG_ITALIC);
}

void Font::registerFont(const Ref<Font>& font) {
    if (!font) return;
    auto& fonts = registry().fonts;
    // The order matters: defaultFont() can fall back to the first font registered, and resolve()
    // gives ties to the earlier one.
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
}

std::vector<Ref<Font>> Font::enumerateFonts() { return registry().fonts; }

void Font::clearRegistry() {
    // The system font and the note that it was tried are kept, so it is not loaded again.
    registry().fonts.clear();
    registry().defaultName.clear();
}

void Font::setDefaultFontName(std::string_view name) { registry().defaultName = name; }

// Tries the regular face of the default name, any face of that name, the first registered font,
// then the system font. The result is null when all of these fail.
Ref<Font> Font::defaultFont() {
    Registry& r = registry();
    if (!r.defaultName.empty()) {
        for (const Ref<Font>& f : r.fonts)
            if (f->_fontName == r.defaultName && f->_fontStyle == FontStyle::REGULAR) return f;
        for (const Ref<Font>& f : r.fonts)
            if (f->_fontName == r.defaultName) return f;
    }
    if (!r.fonts.empty()) return r.fonts.front();
    if (!r.systemTried) {
        // Set before the attempt, so a failed load is not repeated on each call.
        r.systemTried = true;
        try {
            r.systemDefault = fromFile(SYSTEM_DEFAULT_FONT);
        } catch (const Error&) {
        }
    }
    return r.systemDefault;
}

Font::Face Font::resolve(std::string_view name, bool bold, bool italic) {
    const auto& fonts = registry().fonts;
    auto faked = [&](const Ref<Font>& f) {
        const FontStyle has = f->_fontStyle;
        const bool hasBold = has == FontStyle::BOLD || has == FontStyle::BOLD_ITALIC;
        const bool hasItalic = has == FontStyle::ITALIC || has == FontStyle::BOLD_ITALIC;
        // Fakes only what is wanted and missing: a bold face asked for bold italic gets a faked
        // italic alone.
        return Face{f, bold && !hasBold, italic && !hasItalic};
    };
    // "Family Style" names one face exactly.
    for (const Ref<Font>& f : fonts)
        if (!f->_styleName.empty() && name == f->_fontName + " " + f->_styleName) return faked(f);
    // Within a family: the face with most of the wanted style and nothing unwanted, faking the
    // rest; a family with only unwanted styles still gives one of its faces.
    auto fromFamily = [&](std::string_view family) -> Face {
        Ref<Font> best;
        int bestScore = -1;
        Ref<Font> any;
        for (const Ref<Font>& f : fonts) {
            if (f->_fontName != family) continue;
            if (!any) any = f;
            const FontStyle has = f->_fontStyle;
            const bool hasBold = has == FontStyle::BOLD || has == FontStyle::BOLD_ITALIC;
            const bool hasItalic = has == FontStyle::ITALIC || has == FontStyle::BOLD_ITALIC;
            if ((hasBold && !bold) || (hasItalic && !italic)) continue;
            // For bold italic, a family with a regular and a bold face scores 0 and 1: the bold
            // one wins and its italic is faked. On a tie the first one stays.
            const int score = (hasBold ? 1 : 0) + (hasItalic ? 1 : 0);
            if (score > bestScore) {
                best = f;
                bestScore = score;
            }
        }
        if (best) return faked(best);
        // Asking for regular in a family that has only bold gives the bold face with nothing
        // faked, as a style cannot be taken away.
        if (any) return faked(any);
        return {};
    };
    if (Face face = fromFamily(name); face.font) return face;
    const Ref<Font> fallback = defaultFont();
    if (!fallback) return {};
    // The default font's family is searched again for a face nearer to the wanted style. A system
    // font need not be registered, so this can find nothing and the font itself is used.
    if (Face face = fromFamily(fallback->_fontName); face.font) return face;
    return faked(fallback);
}

void Font::selectSize(double size) {
    const std::int64_t fixed = fixedSize(size);
    if (fixed == _selectedSize) return;
    // At 72 dots per inch a point is a pixel, so the size counts pixels; the width of 0 means the
    // same as the height.
    FT_Set_Char_Size(static_cast<FT_Face>(_face), 0, static_cast<FT_F26Dot6>(fixed), 72, 72);
    _selectedSize = fixed;
}

Font::Metrics Font::metrics(double size, bool synthBold, bool synthItalic) {
    const auto face = static_cast<FT_Face>(_face);
    const double px = static_cast<double>(fixedSize(size)) / 64.0;
    // A face without a units value gets 1000, which avoids a division by zero.
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    Metrics m;
    // Font units become pixels by px / units: an ascender of 1900 at 16 pixels with 2048 units
    // gives about 14.84. FreeType's descender is negative below the baseline, so it is negated to
    // give a positive depth.
    m.ascent = face->ascender * px / units;
    m.descent = -face->descender * px / units;
    m.underlinePosition = -face->underline_position * px / units;
    m.underlineThickness = std::max(1.0, std::round(face->underline_thickness * px / units));
    const FT_BBox& box = face->bbox;
    // A box that starts right of the pen has no ink to its left, so the value stops at 0.
    m.inkLeft = std::max(0.0, -box.xMin * px / units);
    m.inkRight = std::max(0.0, box.xMax * px / units);
    if (synthItalic) {
        // The slant moves each point by its height: the top leans right, the descenders left.
        m.inkRight += ITALIC_SLANT * std::max(0.0, box.yMax * px / units);
        m.inkLeft += ITALIC_SLANT * std::max(0.0, -box.yMin * px / units);
    }
    if (synthBold) {
        // Emboldening widens an outline by at most four times its strength, nearly all of it to
        // the right: its left edge moves by a fraction of a pixel.
        const double strength = px / BOLD_STRENGTH_DIVISOR;
        m.inkLeft += strength;
        m.inkRight += 4 * strength;
    }
    // Hinting may move an outline's edge by a pixel, and its bitmap and its pen position are
    // rounded to whole pixels.
    m.inkLeft += INK_SLACK;
    m.inkRight += INK_SLACK;
    return m;
}

// The reference points into the cache, which a later call may clear, so it must be used or copied
// before the next glyph is asked for.
const Font::Glyph& Font::glyph(char32_t codePoint, double size, bool synthBold, bool synthItalic) {
    // The two low bits hold the faked styles, the rest the size: 12 pixels with faked bold gives
    // 768 * 4 + 1 = 3073.
    const std::uint64_t key =
        static_cast<std::uint64_t>(fixedSize(size)) << 2 | (synthBold ? 1u : 0u) | (synthItalic ? 2u : 0u);
    // Sizes that keep changing (a tweened size) must not grow the cache without end.
    if (!_lastStrike || _lastKey != key) {
        // Clearing leaves _lastStrike pointing at a destroyed entry, so it is set again at once.
        if (_strikes.size() >= MAX_STRIKES && !_strikes.contains(key)) _strikes.clear();
        _lastStrike = &_strikes[key];
        _lastKey = key;
    }
    Strike& strike = *_lastStrike;
    if (codePoint < 128) {
        // A flag is needed because an empty glyph, such as a control character's, is a valid
        // cached result.
        if (!strike.asciiReady[codePoint]) {
            strike.ascii[codePoint] = rasterise(codePoint, size, synthBold, synthItalic);
            strike.asciiReady[codePoint] = true;
        }
        return strike.ascii[codePoint];
    }
    auto it = strike.others.find(codePoint);
    if (it == strike.others.end())
        it = strike.others.emplace(codePoint, rasterise(codePoint, size, synthBold, synthItalic)).first;
    return it->second;
}

std::size_t Font::cachedGlyphCount() const {
    std::size_t n = 0;
    for (const auto& [key, strike] : _strikes) {
        n += strike.others.size();
        n += static_cast<std::size_t>(
            std::count(std::begin(strike.asciiReady), std::end(strike.asciiReady), true));
    }
    return n;
}

Font::Glyph Font::rasterise(char32_t codePoint, double size, bool synthBold, bool synthItalic) {
    Glyph g;
    // Control characters take no room and draw nothing.
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) return g;
    const auto face = static_cast<FT_Face>(_face);
    selectSize(size);
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // A character the font lacks is drawn as U+FFFD; if that is absent too, index 0 draws the
    // font's own missing-glyph shape.
    if (index == 0) index = FT_Get_Char_Index(face, 0xFFFD);
    if (synthItalic) {
        // Each point moves right by its height times the shear, and its height stays.
        FT_Matrix shear{0x10000, ITALIC_SHEAR, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    // Embedded bitmaps are left out because the transform works on outlines only.
    const FT_Error err = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    // The transform stays on the face, so without this reset later upright glyphs would be slanted
    // too.
    if (synthItalic) FT_Set_Transform(face, nullptr, nullptr);
    if (err != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Comes before rendering so that the outline is thickened; this also changes the advance,
    // which is read afterwards.
    if (synthBold) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.advance = static_cast<double>(slot->advance.x) / 64.0;
    // A space has no bitmap but still moves the pen, so the advance is stored before this return.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || g.width == 0 || g.height == 0) {
        g.width = g.height = 0;
        return g;
    }
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // The pitch is the step between rows in bytes and can exceed the width; copying row by row
        // leaves such padding out of coverage.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    return g;
}

double Font::kerning(char32_t left, char32_t right, double size) {
    const auto face = static_cast<FT_Face>(_face);
    if (!FT_HAS_KERNING(face)) return 0;
    // FT_KERNING_DEFAULT scales to the face's current size, so the size must be set first. The
    // result is in 1/64 pixel: -64 gives -1, one pixel closer.
    selectSize(size);
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return static_cast<double>(k.x) / 64.0;
}

} // namespace platform
