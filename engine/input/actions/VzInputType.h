/*
 * Tells on/off inputs from graded ones and gives either kind's name as text.
 */
#pragma once

#include <string_view>

namespace vudizi::input::actions {

enum class VzInputType { DIGITAL, ANALOG };

[[nodiscard]] constexpr std::string_view toString(VzInputType t) noexcept {
    return t == VzInputType::DIGITAL ? "DIGITAL" : "ANALOG";
}

} // namespace vudizi::input::actions
