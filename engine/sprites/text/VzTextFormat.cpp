/*
 * Builds a text format in which the settings left out stay unset.
 */
#include "engine/sprites/text/VzTextFormat.h"

namespace vudizi::text {

VzTextFormat::VzTextFormat(std::optional<int32_t> fontColor, std::optional<bool> bold,
                           std::optional<bool> italic, std::optional<util::VzColor> borderColor_)
    : borderColor(borderColor_.value_or(util::VzColor(0))), format(make<platform::TextFormat>()) {
    // Without a font color, the new platform format keeps its own initial one.
    if (fontColor) format->color = static_cast<uint32_t>(*fontColor);
    format->bold = bold;
    format->italic = italic;
}

} // namespace vudizi::text
