/*
 * Gives the three mouse buttons distinct negative IDs, which their swipes carry too.
 */
#pragma once

#include <cstdint>

namespace vudizi::input {

struct VzMouseButtonID {
    static constexpr int32_t LEFT = -1;
    static constexpr int32_t MIDDLE = -2;
    static constexpr int32_t RIGHT = -3;
};

} // namespace vudizi::input
