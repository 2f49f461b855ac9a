#pragma once

#include "kit/Dynamic.h"

#include <string_view>

namespace vudizi::tweens {

// Whether a value is null, a null object reference included.
[[nodiscard]] bool isNullValue(const Dynamic& value) noexcept;

// Whether a value can hold members: a record, a class instance, an array or a string.
[[nodiscard]] bool isObjectValue(const Dynamic& value) noexcept;

// The member of that name, read through its getter when it has one; null when the value has no
// such member.
[[nodiscard]] Dynamic readMember(const Dynamic& target, std::string_view name);

} // namespace vudizi::tweens
