#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class BlendMode {
    NORMAL,
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    ERASE,
    HARDLIGHT,
    INVERT,
    LAYER,
    LIGHTEN,
    MULTIPLY,
    OVERLAY,
    SCREEN,
    SHADER,
    SUBTRACT
};

// The kit's names ("normal", "add", ...); null for an unknown name.
[[nodiscard]] std::optional<BlendMode> blendModeFromName(std::string_view name);
[[nodiscard]] std::string_view blendModeName(BlendMode mode);

} // namespace platform
