/*
 * Treats a format as a set of optional properties that can be overlaid, compared and copied.
 * TextField combines the three to share formats between characters: it clones one, merges the
 * change into the clone, then looks for an equal one in its table.
 */
#include "platform/display/TextFormat.h"

namespace platform {

void TextFormat::merge(const TextFormat& o) {
    auto take = [](auto& to, const auto& from) {
        // An unset source is skipped, so a merge can overwrite a property but cannot clear one.
        if (from) to = from;
    };
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(url, o.url);
    take(target, o.target);
    take(align, o.align);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(leading, o.leading);
    take(letterSpacing, o.letterSpacing);
    take(kerning, o.kerning);
}

// Unset equals only unset: no size differs from size 12, even though a field shows both alike.
bool TextFormat::equals(const TextFormat& o) const {
    return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
           underline == o.underline && url == o.url && target == o.target && align == o.align &&
           leftMargin == o.leftMargin && rightMargin == o.rightMargin && indent == o.indent &&
           leading == o.leading && letterSpacing == o.letterSpacing && kerning == o.kerning;
}

vudizi::Ref<TextFormat> TextFormat::clone() const {
    auto copy = vudizi::make<TextFormat>();
    *copy = *this;
    return copy;
}

} // namespace platform
