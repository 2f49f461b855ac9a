#pragma once

#include <cstdint>

namespace vudizi::system::replay {

// The mouse of a recorded frame.
struct MouseRecord {
    MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0)
        : x(x), y(y), button(button), wheel(wheel) {}
    int32_t x;
    int32_t y;
    int32_t button;
    int32_t wheel;
};

} // namespace vudizi::system::replay
