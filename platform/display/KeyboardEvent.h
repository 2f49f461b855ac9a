#pragma once

#include "platform/display/Event.h"

#include <cstdint>

namespace platform {

enum class KeyLocation { STANDARD = 0, LEFT = 1, RIGHT = 2, NUM_PAD = 3 };

// A key going down or up, dispatched at the stage's focus (the stage itself when nothing has
// focus) and bubbling up to the stage. keyCode is the kit's key code, charCode the code of the
// character the key types with the current modifiers (0 for keys that type none).
class KeyboardEvent : public Event {
public:
    static constexpr std::string_view KEY_DOWN = "keyDown";
    static constexpr std::string_view KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string_view type, bool bubbles = true, bool cancelable = false,
                           int32_t charCodeValue = 0, int32_t keyCodeValue = 0,
                           KeyLocation location = KeyLocation::STANDARD, bool ctrl = false, bool alt = false,
                           bool shift = false)
        : Event(type, bubbles, cancelable), charCode(charCodeValue), keyCode(keyCodeValue),
          keyLocation(location), ctrlKey(ctrl), altKey(alt), shiftKey(shift) {}

    int32_t charCode;
    int32_t keyCode;
    KeyLocation keyLocation;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
    // When the window kit saw the key, in milliseconds since it started; 0 for an event made here.
    uint32_t timestamp = 0;
};

} // namespace platform
