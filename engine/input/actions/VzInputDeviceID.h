#pragma once

#include <cstdint>

namespace vudizi::input::actions {

// Device selectors; values of 0 and up name one device by its index.
struct VzInputDeviceID {
    static constexpr int32_t ALL = -1;
    static constexpr int32_t FIRST_ACTIVE = -2;
    static constexpr int32_t NONE = -3;
};

} // namespace vudizi::input::actions
