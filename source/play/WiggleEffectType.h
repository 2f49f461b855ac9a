#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The wave shapes, in the order of the shader's integer codes.
enum class WiggleEffectType { DREAMY, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL, FLAG };

inline constexpr std::array<std::string_view, 5> kWiggleEffectTypeNames{
    "DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL", "HEAT_WAVE_VERTICAL", "FLAG"};

} // namespace game
