#pragma once

#include "platform/display/Event.h"

#include <cstdint>

namespace platform {

class InteractiveObject;

// A pointer event at the object under the pointer (the stage when none is), bubbling to the
// stage. stageX/stageY are in stage pixels; localX/localY in the target's own coordinates.
class MouseEvent : public Event {
public:
    static constexpr std::string_view CLICK = "click";
    static constexpr std::string_view MIDDLE_CLICK = "middleClick";
    static constexpr std::string_view MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr std::string_view MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr std::string_view MOUSE_DOWN = "mouseDown";
    static constexpr std::string_view MOUSE_MOVE = "mouseMove";
    static constexpr std::string_view MOUSE_OUT = "mouseOut";
    static constexpr std::string_view MOUSE_OVER = "mouseOver";
    static constexpr std::string_view MOUSE_UP = "mouseUp";
    static constexpr std::string_view MOUSE_WHEEL = "mouseWheel";
    static constexpr std::string_view RIGHT_CLICK = "rightClick";
    static constexpr std::string_view RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr std::string_view RIGHT_MOUSE_UP = "rightMouseUp";

    explicit MouseEvent(std::string_view type, bool bubbles = true, bool cancelable = false,
                        double local_x = 0, double local_y = 0, InteractiveObject* related = nullptr,
                        bool ctrl = false, bool alt = false, bool shift = false, bool down = false,
                        int32_t wheelDelta = 0)
        : Event(type, bubbles, cancelable), localX(local_x), localY(local_y), relatedObject(related),
          ctrlKey(ctrl), altKey(alt), shiftKey(shift), buttonDown(down), delta(wheelDelta) {}

    double localX;
    double localY;
    double stageX = 0;
    double stageY = 0;
    InteractiveObject* relatedObject;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
    bool buttonDown;
    // Wheel lines, positive away from the user.
    int32_t delta;
};

} // namespace platform
