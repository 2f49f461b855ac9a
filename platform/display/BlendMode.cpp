/*
 * Maps blend modes to their text names and back through one table, searched from the top in both
 * directions. Matching is exact, so "Add" finds nothing. A mode without a row here can't be read
 * from text.
 */
#include "platform/display/BlendMode.h"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<BlendMode, std::string_view>, 15> names{{
    {BlendMode::NORMAL, "normal"},
    {BlendMode::ADD, "add"},
    {BlendMode::ALPHA, "alpha"},
    {BlendMode::DARKEN, "darken"},
    {BlendMode::DIFFERENCE, "difference"},
    {BlendMode::ERASE, "erase"},
    {BlendMode::HARDLIGHT, "hardlight"},
    {BlendMode::INVERT, "invert"},
    {BlendMode::LAYER, "layer"},
    {BlendMode::LIGHTEN, "lighten"},
    {BlendMode::MULTIPLY, "multiply"},
    {BlendMode::OVERLAY, "overlay"},
    {BlendMode::SCREEN, "screen"},
    {BlendMode::SHADER, "shader"},
    {BlendMode::SUBTRACT, "subtract"},
}};
} // namespace

std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (const auto& [mode, n] : names)
        if (n == name) return mode;
    return std::nullopt;
}

std::string_view blendModeName(BlendMode mode) {
    for (const auto& [m, n] : names)
        if (m == mode) return n;
    // Reached for a value that has no row, such as an out-of-range cast.
    return "normal";
}

} // namespace platform
