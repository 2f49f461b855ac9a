#pragma once

#include <cstdint>

namespace vudizi::input {

// A state is a plain 32-bit value: callers may pass any integer, and values outside the four
// named ones match nothing.
enum class VzInputState : int32_t {
    JUST_RELEASED = -1,
    RELEASED = 0,
    PRESSED = 1,
    JUST_PRESSED = 2,
};

} // namespace vudizi::input
