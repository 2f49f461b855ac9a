#pragma once

#include <optional>
#include <string_view>

namespace vudizi::addons::effects::chainable {

// The axis a wave shifts along: rows along x, or columns along y.
enum class VzWaveDirection { HORIZONTAL, VERTICAL };

[[nodiscard]] constexpr std::optional<VzWaveDirection> waveDirectionByName(std::string_view name) {
    if (name == "HORIZONTAL") return VzWaveDirection::HORIZONTAL;
    if (name == "VERTICAL") return VzWaveDirection::VERTICAL;
    return std::nullopt;
}

} // namespace vudizi::addons::effects::chainable
