/*
 * Translates between the platform's alignment enum and alignments held as names. Both directions
 * fall back to left, for an empty optional as well as for a value they do not list.
 */
#include "engine/sprites/text/VzTextAlign.h"

namespace vudizi::text {

using platform::TextFormatAlign;

const VzTextAlign VzTextAlign::LEFT{"left"};
const VzTextAlign VzTextAlign::CENTER{"center"};
const VzTextAlign VzTextAlign::RIGHT{"right"};
const VzTextAlign VzTextAlign::JUSTIFY{"justify"};

VzTextAlign VzTextAlign::fromDisplayKit(std::optional<TextFormatAlign> align) {
    if (!align) return VzTextAlign("left");
    switch (*align) {
    case TextFormatAlign::CENTER: return VzTextAlign("center");
    case TextFormatAlign::JUSTIFY: return VzTextAlign("justify");
    case TextFormatAlign::RIGHT: return VzTextAlign("right");
    default: return VzTextAlign("left");
    }
}

TextFormatAlign VzTextAlign::toDisplayKit(const std::optional<VzTextAlign>& align) {
    if (!align) return TextFormatAlign::LEFT;
    // The comparison is exact, so "Center" with a capital matches none of these and reads as left.
    if (align->value == "center") return TextFormatAlign::CENTER;
    if (align->value == "justify") return TextFormatAlign::JUSTIFY;
    if (align->value == "right") return TextFormatAlign::RIGHT;
    return TextFormatAlign::LEFT;
}

} // namespace vudizi::text
