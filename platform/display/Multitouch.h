#pragma once

#include "platform/display/MultitouchInputMode.h"

#include <cstdint>

namespace platform {

// What the system's touch input offers. Touch events are sent whatever the input mode.
class Multitouch {
public:
    // Fingers the layer follows at once (one touch event stream each); 0 without a touch device.
    [[nodiscard]] static int32_t get_maxTouchPoints();
    [[nodiscard]] static bool get_supportsTouchEvents() { return get_maxTouchPoints() > 0; }
    [[nodiscard]] static MultitouchInputMode get_inputMode() { return _inputMode; }
    static void set_inputMode(MultitouchInputMode mode) { _inputMode = mode; }

private:
    static inline MultitouchInputMode _inputMode = MultitouchInputMode::TOUCH_POINT;
};

} // namespace platform
