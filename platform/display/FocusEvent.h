#pragma once

#include "platform/display/Event.h"

namespace platform {

class InteractiveObject;

// Keyboard focus moving from one object to another: "focusOut" at the object losing it,
// "focusIn" at the one gaining it; relatedObject is the other one (null for none).
class FocusEvent : public Event {
public:
    static constexpr std::string_view FOCUS_IN = "focusIn";
    static constexpr std::string_view FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string_view type, bool bubbles = true, bool cancelable = false,
                        InteractiveObject* related = nullptr)
        : Event(type, bubbles, cancelable), relatedObject(related) {}

    InteractiveObject* relatedObject;
};

} // namespace platform
