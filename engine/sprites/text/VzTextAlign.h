#pragma once

#include "platform/display/TextFormatAlign.h"

#include <optional>
#include <string>
#include <utility>

namespace vudizi::text {

// A text alignment by name; any name other than the four below reads as "left".
struct VzTextAlign {
    std::string value;

    static const VzTextAlign LEFT;
    static const VzTextAlign CENTER;
    static const VzTextAlign RIGHT;
    static const VzTextAlign JUSTIFY;

    VzTextAlign(std::string v = "left") : value(std::move(v)) {}
    VzTextAlign(const char* v) : value(v) {}
    bool operator==(const VzTextAlign&) const = default;

    [[nodiscard]] static VzTextAlign fromDisplayKit(std::optional<platform::TextFormatAlign> align);
    [[nodiscard]] static platform::TextFormatAlign toDisplayKit(const std::optional<VzTextAlign>& align);
};

} // namespace vudizi::text
