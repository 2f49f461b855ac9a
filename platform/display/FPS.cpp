/*
 * Counts frames in a sliding window of one second. construct() sets up the text and subscribes to
 * the frame event; each such event drops the times that are 1000 ms old or older from a ring
 * buffer, stores the new time and takes the number left as the rate.
 */
#include "platform/display/FPS.h"

#include "platform/display/Lib.h"
#include "platform/display/TextFieldAutoSize.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace platform {

void FPS::construct(double x, double y, std::uint32_t color) {
    // This overwrites an earlier time source, so a replacement has to be set after construct().
    getTimer = [] { return Lib::getTimer(); };
    set_x(x);
    set_y(y);
    selectable = false;
    mouseEnabled = false;
    auto format = vudizi::make<TextFormat>();
    format->size = 12;
    format->color = color;
    set_defaultTextFormat(format);
    set_autoSize(TextFieldAutoSize::LEFT);
    set_text("FPS: ");
    // A member delegate would hold the counter alive through its own listener list.
    addEventListener(Event::ENTER_FRAME, EventListener::lambda([this](Event& e) { onEnterFrame(e); }));
}

std::uint32_t FPS::get_textColor() const { return get_defaultTextFormat()->color.value_or(0); }

void FPS::set_textColor(std::uint32_t color) {
    auto format = vudizi::make<TextFormat>();
    format->color = color & 0xFFFFFF;
    set_defaultTextFormat(format);
    setTextFormat(format);
}

void FPS::onEnterFrame(Event&) {
    const int32_t now = getTimer();
    while (_count > 0 && now - _times[_head] >= 1000) {
        _head = (_head + 1) % _times.size();
        --_count;
    }
    if (_count == _times.size()) {
        _head = (_head + 1) % _times.size();
        --_count;
    }
    // The slot after the newest time, wrapped: head 1020 with 10 stored gives 1030 % 1024 = 6.
    _times[(_head + _count) % _times.size()] = now;
    ++_count;
    _currentFPS = static_cast<int32_t>(_count);
    // _shownFPS stays as it was while hidden, so a changed count is written on the first visible
    // frame.
    if (_currentFPS == _shownFPS || !get_visible()) return;
    _shownFPS = _currentFPS;
    set_text("FPS: " + std::to_string(_currentFPS));
}

} // namespace platform
