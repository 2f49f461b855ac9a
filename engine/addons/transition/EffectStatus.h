#pragma once

#include <cstdint>

namespace vudizi::addons::transition {

// The status of a transition, of its effect and of each tile; a tile shows the animation named
// after its status.
struct EffectStatus {
    static constexpr int32_t UNSET = -1;
    static constexpr int32_t IN = 0;
    static constexpr int32_t OUT = 1;
    static constexpr int32_t EMPTY = 2;
    static constexpr int32_t FULL = 3;
};

} // namespace vudizi::addons::transition
