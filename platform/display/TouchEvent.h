#pragma once

#include "platform/display/Event.h"

#include <cstdint>

namespace platform {

// One finger on a touch screen, dispatched like a mouse event. touchPointID stays the same from
// "touchBegin" to "touchEnd" of one finger.
class TouchEvent : public Event {
public:
    static constexpr std::string_view TOUCH_BEGIN = "touchBegin";
    static constexpr std::string_view TOUCH_END = "touchEnd";
    static constexpr std::string_view TOUCH_MOVE = "touchMove";

    explicit TouchEvent(std::string_view type, bool bubbles = true, bool cancelable = false,
                        int32_t pointID = 0, bool primary = false, double local_x = 0, double local_y = 0,
                        double pressureValue = 0)
        : Event(type, bubbles, cancelable), touchPointID(pointID), isPrimaryTouchPoint(primary),
          localX(local_x), localY(local_y), pressure(pressureValue) {}

    int32_t touchPointID;
    bool isPrimaryTouchPoint;
    double localX;
    double localY;
    double stageX = 0;
    double stageY = 0;
    double pressure;
};

} // namespace platform
