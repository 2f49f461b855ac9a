#pragma once

#include "kit/Ref.h"
#include "platform/display/TextFormatAlign.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Character and paragraph format of a text field. Every property may be unset: applying a
// format changes only the properties it sets, and a field's resolved format fills the rest
// with the defaults (default font, size 12, black, left, no margins).
class TextFormat : public vudizi::RefCounted {
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = {},
               std::optional<std::uint32_t> color = {}, std::optional<bool> bold = {},
               std::optional<bool> italic = {}, std::optional<bool> underline = {},
               std::optional<std::string> url = {}, std::optional<std::string> target = {},
               std::optional<TextFormatAlign> align = {}, std::optional<double> leftMargin = {},
               std::optional<double> rightMargin = {}, std::optional<double> indent = {},
               std::optional<double> leading = {})
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic), underline(underline),
          url(std::move(url)), target(std::move(target)), align(align), leftMargin(leftMargin),
          rightMargin(rightMargin), indent(indent), leading(leading) {}

    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<TextFormatAlign> align;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> leading;
    std::optional<double> letterSpacing;
    std::optional<bool> kerning;

    // Sets here every property that `other` sets.
    void merge(const TextFormat& other);
    [[nodiscard]] vudizi::Ref<TextFormat> clone() const;
    [[nodiscard]] bool equals(const TextFormat& other) const;
};

} // namespace platform
