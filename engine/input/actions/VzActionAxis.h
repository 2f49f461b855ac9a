#pragma once

#include <cstdint>

namespace vudizi::input::actions {

// A plain integer, so callers may pass values outside the four, which match nothing.
struct VzActionAxis {
    static constexpr int32_t X = 0;
    static constexpr int32_t Y = 1;
    static constexpr int32_t BOTH = 2;
    static constexpr int32_t EITHER = 3;
};

} // namespace vudizi::input::actions
