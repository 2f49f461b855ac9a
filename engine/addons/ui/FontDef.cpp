/*
 * Turns font ids, layout nodes and existing texts into font definitions, and puts those
 * definitions on text fields and engine texts. Look-ups go through fromStr, which resolves a name
 * to an asset and sets the bold and italic flags; setFontStyle writes those flags and then has
 * fixFontName rebuild the file name from them. The two copy functions start from fromStr and fill
 * in the rest, while fromXML sets the file itself and calls setFontStyle last. Code that writes
 * the flags directly has to call fixFontName for the file name to follow.
 */
#include "engine/addons/ui/FontDef.h"

#include "engine/addons/ui/FontFixer.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/sprites/text/VzText.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "platform/display/Assets.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <utility>

namespace vudizi::addons::ui {

const std::array<std::string, 2> FontDef::EXTENSIONS = {".ttf", ".otf"};

// A new definition has a format and a border even when null is passed. Both fields are public and
// can be cleared later, which is why the methods below test them again.
FontDef::FontDef(std::string name_, std::optional<std::string> extension_, std::optional<std::string> file_,
                 Ref<platform::TextFormat> format_, Ref<BorderDef> border_)
    : name(std::move(name_)), extension(extension_ ? std::move(*extension_) : ".ttf"),
      file(file_ ? std::move(*file_) : ""),
      format(format_ ? std::move(format_) : make<platform::TextFormat>()),
      border(border_ ? std::move(border_) : make<BorderDef>()) {}

int32_t FontDef::get_size() const {
    // Each read refreshes _size, so a definition whose format is cleared afterwards still answers
    // the last size read or set.
    if (format) _size = format->size ? num::truncInt(*format->size) : 0;
    return _size;
}

int32_t FontDef::set_size(int32_t value) {
    if (format) format->size = value;
    _size = value;
    return value;
}

void FontDef::apply(platform::TextField* field, vudizi::text::VzText* target) const {
    if (field) applyTxt(field);
    if (target) applyVz(target);
}

platform::TextField* FontDef::applyTxt(platform::TextField* field) const {
    if (field && format) field->setTextFormat(format);
    return field;
}

// An unset alignment and an empty file are passed on as none, an unset size as 0 and an unset
// colour as opaque white. Alignments other than centre, justify and right become left.
vudizi::text::VzText* FontDef::applyVz(vudizi::text::VzText* target) const {
    if (!target) return target;
    std::optional<vudizi::text::VzTextAlign> align;
    if (format && format->align) {
        switch (*format->align) {
        case platform::TextFormatAlign::CENTER: align = vudizi::text::VzTextAlign::CENTER; break;
        case platform::TextFormatAlign::JUSTIFY: align = vudizi::text::VzTextAlign::JUSTIFY; break;
        case platform::TextFormatAlign::RIGHT: align = vudizi::text::VzTextAlign::RIGHT; break;
        default: align = vudizi::text::VzTextAlign::LEFT; break;
        }
    }
    const std::optional<std::string> font = file.empty() ? std::nullopt : std::optional<std::string>(file);
    const int32_t size = format && format->size ? num::truncInt(*format->size) : 0;
    const util::VzColor color = format && format->color ? util::VzColor(static_cast<int32_t>(*format->color))
                                                        : util::VzColor(static_cast<int32_t>(0xFFFFFFFFu));
    // Stands in for a missing border, and lives to the end of the function so that the reference
    // below stays valid during setFormat.
    const Ref<BorderDef> plain = border ? nullptr : make<BorderDef>();
    const BorderDef& outline = border ? *border : *plain;
    target->setFormat(font, size, color, align, outline.style, outline.color);
    return target;
}

// Format and border are copied, so changing the clone leaves this definition alone. Without a
// format here the constructor gives the clone a new one.
Ref<FontDef> FontDef::clone() const {
    Ref<platform::TextFormat> copy;
    if (format) {
        copy = make<platform::TextFormat>(format->font, format->size, format->color, format->bold,
                                          format->italic, format->underline, format->url, format->target,
                                          format->align, format->leftMargin, format->rightMargin,
                                          format->indent, format->leading);
        copy->letterSpacing = format->letterSpacing;
    }
    const Ref<FontDef> result =
        make<FontDef>(name, extension, file, copy, border ? border->clone() : nullptr);
    // Carries over the size remembered in _size when there is no format. It also writes the
    // truncated value into the clone's format: 12.7 becomes 12, and an unset size becomes 0.
    result->set_size(get_size());
    return result;
}

std::string FontDef::getFontExtension(const std::optional<std::string>& text) {
    if (!text) return "";
    // List order decides, not position in the text: "a.otf.ttf" gives ".ttf". The match is
    // case-sensitive.
    for (const std::string& extension : EXTENSIONS)
        if (text->find(extension) != std::string::npos) return extension;
    return "";
}

std::optional<std::string> FontDef::stripFontExtensions(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string result = *text;
    for (const std::string& extension : EXTENSIONS) {
        for (std::size_t at = result.find(extension); at != std::string::npos;
             at = result.find(extension, at))
            result.erase(at, extension.size());
    }
    return result;
}

// Looks at the last character once the extensions are gone, in either case: "vcrB.ttf" gives "b",
// "vcr.ttf" ends in "r" and gives the empty string.
std::string FontDef::getFontStyle(const std::optional<std::string>& text) {
    if (!text) return "";
    const std::string stem = *stripFontExtensions(text);
    if (stem.empty()) return "";
    const std::string last = asciiLower(stem.substr(stem.size() - 1));
    return last == "b" || last == "i" || last == "z" ? last : "";
}

void FontDef::setFontStyle(std::string_view style) {
    const std::string word = asciiLower(style);
    // Both flags start false, so an unknown or empty word clears a style set earlier.
    bool bold = false;
    bool italic = false;
    if (word == "b" || word == "bold") {
        bold = true;
    } else if (word == "all" || word == "bi" || word == "bold-italic" || word == "bolditalic" ||
               word == "both" || word == "ib" || word == "italicbold" || word == "z") {
        bold = true;
        italic = true;
    } else if (word == "i" || word == "italic") {
        italic = true;
    }
    if (!format) format = make<platform::TextFormat>();
    format->bold = bold;
    format->italic = italic;
    fixFontName();
}

// The old letter and the extension are read before file is rebuilt, so a letter is replaced and
// not added to: "vcrz.otf" with only the bold flag set becomes "vcrb.otf", and with neither flag
// "vcr.otf". The pop is valid because a letter is reported only for a stem that is not empty.
void FontDef::fixFontName() {
    const std::string oldLetter = getFontStyle(file);
    const std::string fileExtension = getFontExtension(file);
    std::string stem = *stripFontExtensions(file);
    if (!oldLetter.empty()) stem.pop_back();
    const bool bold = format && format->bold.value_or(false);
    const bool italic = format && format->italic.value_or(false);
    const char* letter = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
    file = stem + letter + fileExtension;
}

void FontDef::fromStr(const std::string& text, int32_t depth) {
    // Ends a look-up that would go round: if "vcr" is registered for "vcr.ttf", stripping the
    // extension gives "vcr", which fix turns into "vcr.ttf" again. Depths 0 to 3 run, then the
    // result of the last one stands.
    if (depth > 3) return;
    const std::string fixed = FontFixer::fix(text);
    const std::string style = getFontStyle(fixed);
    setFontStyle(style);
    bool found = false;
    for (const std::string& known : EXTENSIONS) {
        if (fixed.find(known) != std::string::npos && fontAssetExists(fixed)) {
            name = fixed;
            file = fixed;
            found = true;
            break;
        }
    }
    // The text did not name an asset by itself, so each extension is tried behind it, ".ttf"
    // first. If none fits, name and file stay as they were, apart from the style letter in file.
    if (!found) {
        for (const std::string& known : EXTENSIONS) {
            if (fontAssetExists(fixed + known)) {
                name = fixed;
                file = fixed + known;
                break;
            }
        }
        setFontStyle(style);
        return;
    }
    // A plain "vcr.ttf" goes round again as "vcr", which finds the same file and leaves name
    // without its extension. For "vcrb.ttf" only "b" is passed on: unless that is itself a font,
    // the call just sets bold again and file stays "vcrb.ttf".
    const std::string stem = *stripFontExtensions(fixed);
    if (getFontStyle(stem).empty())
        fromStr(stem, depth + 1);
    else
        fromStr(stem.substr(stem.size() - 1), depth + 1);
}

std::string FontDef::toString() const {
    return "{name:" + name + ",size:" + num::toText(get_size()) + ",file:" + file +
           ",extension:" + extension + ",format:" + (format ? "[object TextFormat]" : "null") +
           ",border:" + (border ? border->toString() : "null") + "}";
}

Ref<FontDef> FontDef::fromXML(const pugi::xml_node& node) {
    const std::string face = U::xml_str(node, "font");
    const std::string style = U::xml_str(node, "style");
    std::optional<std::string> fontFile;
    if (!face.empty()) fontFile = VzUI::font(face, style);
    // The size is asked for with the file already swapped in by VzUI::font, so the order of these
    // two calls matters. Without a face the file passed is empty.
    const int32_t size = VzUI::fontSize(fontFile.value_or(""), U::xml_i(node, "size", 8));
    const util::VzColor color = U::xml_color(node, "color", true, -1).value_or(-1);
    const std::string alignWord = U::xml_str(node, "align", true);
    platform::TextFormatAlign align = platform::TextFormatAlign::LEFT;
    if (alignWord == "center")
        align = platform::TextFormatAlign::CENTER;
    else if (alignWord == "justify")
        align = platform::TextFormatAlign::JUSTIFY;
    else if (alignWord == "right")
        align = platform::TextFormatAlign::RIGHT;
    const Ref<FontDef> result = make<FontDef>(face, ".ttf", fontFile);
    result->format->color = static_cast<uint32_t>(static_cast<int32_t>(color));
    result->format->size = size;
    result->format->align = align;
    result->set_size(size);
    // Needs file in place, since it rewrites the style letter there; a letter that VzUI::font
    // already added is replaced, not doubled.
    result->setFontStyle(style);
    result->border = BorderDef::fromXML(node);
    return result;
}

Ref<FontDef> FontDef::copyFromTextField(const platform::TextField& field) {
    const Ref<platform::TextFormat> source = field.get_defaultTextFormat();
    const Ref<FontDef> result = make<FontDef>("");
    if (!source) return result;
    // Has to come before the copies below: the look-up overwrites the bold and italic flags from
    // the font id, and the field's own flags then replace them.
    result->fromStr(source->font.value_or(""));
    platform::TextFormat& target = *result->format;
    target.font = source->font;
    target.size = source->size;
    target.color = source->color;
    target.bold = source->bold;
    target.italic = source->italic;
    target.underline = source->underline;
    target.url = source->url;
    target.letterSpacing = source->letterSpacing;
    target.leading = source->leading;
    target.target = source->target;
    target.align = source->align;
    return result;
}

Ref<FontDef> FontDef::copyFromVzText(const vudizi::text::VzText& source) {
    const Ref<FontDef> result = source.textField ? copyFromTextField(*source.textField) : make<FontDef>("");
    // Runs after the text field's copy, so the text's own font id decides the bold and italic
    // flags, while size, colour and alignment from the field remain.
    result->fromStr(source.get_font());
    result->border->style = source.borderStyle;
    result->border->color = source.borderColor;
    result->border->quality = source.borderQuality;
    result->border->size = source.borderSize;
    return result;
}

} // namespace vudizi::addons::ui
