#pragma once

#include "kit/Ref.h"
#include "platform/display/FontStyle.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// A font face loaded with FreeType from bytes (an asset) or a file, and its glyphs rasterised
// once per size and synthetic style and kept. Registered fonts are found by family name (or
// family and style name, "DejaVu Sans Bold"); a name that is not registered resolves to the
// default font, as text fields have always done with unknown fonts.
class Font : public vudizi::RefCounted {
public:
    // An 8-bit coverage image and where it goes relative to the pen on the baseline.
    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        double advance = 0;
        std::vector<std::uint8_t> coverage;
    };
    // Vertical metrics at one size, in pixels (descent positive, below the baseline).
    struct Metrics {
        double ascent = 0;
        double descent = 0;
        double underlinePosition = 0;
        double underlineThickness = 1;
        // How far the ink of any glyph of the face may reach left and right of its pen position
        // (both positive outwards): from the face's bounding box, with room for hinting, pixel
        // rounding and the faked styles asked for.
        double inkLeft = 0;
        double inkRight = 0;
    };
    // A face together with the styles it lacks and has to fake.
    struct Face {
        vudizi::Ref<Font> font;
        bool synthBold = false;
        bool synthItalic = false;
    };

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override;

    // Throws vudizi::Error when the bytes are not a font FreeType reads.
    [[nodiscard]] static vudizi::Ref<Font> fromBytes(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static vudizi::Ref<Font> fromFile(const std::filesystem::path& path);

    static void registerFont(const vudizi::Ref<Font>& font);
    [[nodiscard]] static std::vector<vudizi::Ref<Font>> enumerateFonts();
    // Forgets every registered font and the default (tests start from nothing).
    static void clearRegistry();
    // The font that unknown names resolve to; by default the first one registered, else the
    // system's DejaVu Sans when installed.
    static void setDefaultFontName(std::string_view name);
    [[nodiscard]] static vudizi::Ref<Font> defaultFont();
    // The registered face for a name and style, or the default font; null when there is no font
    // at all.
    [[nodiscard]] static Face resolve(std::string_view name, bool bold, bool italic);

    [[nodiscard]] const std::string& get_fontName() const { return _fontName; }
    [[nodiscard]] FontStyle get_fontStyle() const { return _fontStyle; }
    [[nodiscard]] const std::string& styleName() const { return _styleName; }

    [[nodiscard]] Metrics metrics(double size, bool synthBold = false, bool synthItalic = false);
    // The glyph of a code point at a size (pixels), rasterised on first use. The reference holds
    // until the next call.
    [[nodiscard]] const Glyph& glyph(char32_t codePoint, double size, bool synthBold, bool synthItalic);
    [[nodiscard]] double kerning(char32_t left, char32_t right, double size);
    [[nodiscard]] std::size_t cachedGlyphCount() const;

private:
    struct Strike {
        Glyph ascii[128];
        bool asciiReady[128] = {};
        std::unordered_map<char32_t, Glyph> others;
    };
    void load(std::vector<std::uint8_t> bytes);
    void selectSize(double size);
    Glyph rasterise(char32_t codePoint, double size, bool synthBold, bool synthItalic);

    std::vector<std::uint8_t> _bytes;
    void* _face = nullptr;
    std::string _fontName;
    std::string _styleName;
    FontStyle _fontStyle = FontStyle::REGULAR;
    std::int64_t _selectedSize = -1;
    std::unordered_map<std::uint64_t, Strike> _strikes;
    // The strike of the last glyph asked for: a line of one style asks for the same one glyph
    // after glyph, and a map lookup for each was most of what drawing a long line cost. Entries
    // of the map keep their address until it is cleared, which forgets this too.
    std::uint64_t _lastKey = 0;
    Strike* _lastStrike = nullptr;
};

} // namespace platform
