#pragma once

#include <string_view>

namespace vudizi::addons::ui {

// How widgets are ordered: by position or by id.
enum class SortMethod { XY, ID };

// "SortMethod.XY", "SortMethod.ID".
[[nodiscard]] constexpr std::string_view toString(SortMethod value) noexcept {
    return value == SortMethod::XY ? "SortMethod.XY" : "SortMethod.ID";
}

} // namespace vudizi::addons::ui
