/*
 * Names the playback announcements and wraps one in an event that by default neither bubbles nor
 * can be cancelled; listeners tell them apart by the type string.
 */
#pragma once

#include "platform/display/Event.h"

#include <string_view>

namespace video {

// What the WebM player announces about its playback.
class WebmEvent : public platform::Event {
public:
    static constexpr std::string_view PLAY = "play";
    static constexpr std::string_view STOP = "stop";
    static constexpr std::string_view COMPLETE = "complete";
    static constexpr std::string_view RESTART = "restart";

    explicit WebmEvent(std::string_view type, bool bubbles = false, bool cancelable = false)
        : platform::Event(type, bubbles, cancelable) {}
};

} // namespace video
