#pragma once

#include <optional>
#include <string_view>

namespace vudizi::addons::effects::chainable {

// Which part of the bitmap a wave moves: all of it, only the part before the centre (fading out
// towards it) or only the part after it (growing from it).
enum class VzWaveMode { ALL, START, END };

[[nodiscard]] constexpr std::optional<VzWaveMode> waveModeByName(std::string_view name) {
    if (name == "ALL") return VzWaveMode::ALL;
    if (name == "START") return VzWaveMode::START;
    if (name == "END") return VzWaveMode::END;
    return std::nullopt;
}

} // namespace vudizi::addons::effects::chainable
