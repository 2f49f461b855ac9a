#pragma once

#include "engine/addons/ui/BorderDef.h"
#include "kit/Ref.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class TextField;
class TextFormat;
} // namespace platform

namespace vudizi::text {
class VzText;
}

namespace vudizi::addons::ui {

// How a piece of text looks: a font file, its size, colour, alignment and bold and italic flags
// (kept in a display-kit format), and the border around the glyphs.
//
// A bold or italic face is a font file of its own whose name, without the extension, ends in one
// style letter: "b" bold, "i" italic, "z" both. The file name and the flags are kept in step by
// that rule, so a plain face's file name must not end in one of those letters:
//   getFontStyle("assets/fonts/vcrz.otf") == "z", getFontStyle("assets/fonts/vcr.ttf") == ""
//   file "assets/fonts/vcr.ttf", setFontStyle("bold") -> file "assets/fonts/vcrb.ttf"
//   file "", setFontStyle("italic") -> file "i"
class FontDef : public RefCounted {
public:
    // Scanned in this order wherever an extension is looked for.
    static const std::array<std::string, 2> EXTENSIONS;

    std::string name;
    std::string extension;
    // The font asset id applied to a text; empty for the text's default font.
    std::string file;
    Ref<platform::TextFormat> format;
    Ref<BorderDef> border;

    // extension ".ttf", an empty file, an empty format and a plain border of size and quality 1
    // when not given.
    explicit FontDef(std::string name = "", std::optional<std::string> extension = std::nullopt,
                     std::optional<std::string> file = std::nullopt,
                     Ref<platform::TextFormat> format = nullptr, Ref<BorderDef> border = nullptr);

    // The format's size truncated (0 when unset); without a format the size last set.
    [[nodiscard]] int32_t get_size() const;
    int32_t set_size(int32_t value);

    void apply(platform::TextField* field = nullptr, vudizi::text::VzText* text = nullptr) const;
    platform::TextField* applyTxt(platform::TextField* field) const;
    // Font, size, colour, alignment and the border's style and colour through VzText::setFormat,
    // which puts the border's size and quality back to 1: apply the border afterwards when they
    // matter.
    vudizi::text::VzText* applyVz(vudizi::text::VzText* text) const;
    [[nodiscard]] Ref<FontDef> clone() const;
    // Name, file and style from a font id or a family name (FontFixer), looked up among the font
    // assets; gives up beyond three levels of its own recursion.
    void fromStr(const std::string& text, int32_t depth = 0);
    // "b", "bold"; "z", "bi", "ib", "all", "both", "bold-italic", "bolditalic", "italicbold";
    // "i", "italic"; anything else plain (any case). Rewrites file to match, always.
    void setFontStyle(std::string_view style);
    // Gives file the style letter of the format's flags.
    void fixFontName();
    [[nodiscard]] std::string toString() const;

    // The style letter ("b", "i", "z") of a font id, else empty; empty for none.
    [[nodiscard]] static std::string getFontStyle(const std::optional<std::string>& text);
    // The first known extension found anywhere in the text; empty for none.
    [[nodiscard]] static std::string getFontExtension(const std::optional<std::string>& text);
    // Every occurrence of every known extension removed; none stays none.
    [[nodiscard]] static std::optional<std::string>
    stripFontExtensions(const std::optional<std::string>& text);

    // Attributes "font", "style", "size" (8), "color" (opaque white), "align" (left) and those of
    // BorderDef::fromXML. The face goes through VzUI::font and the size through VzUI::fontSize, so
    // the screen's localisation provider may swap both. Throws as U::xml_color does for a "color"
    // that is no colour.
    [[nodiscard]] static Ref<FontDef> fromXML(const pugi::xml_node& node);
    [[nodiscard]] static Ref<FontDef> copyFromTextField(const platform::TextField& field);
    [[nodiscard]] static Ref<FontDef> copyFromVzText(const vudizi::text::VzText& text);

private:
    mutable int32_t _size = 0;
};

} // namespace vudizi::addons::ui
