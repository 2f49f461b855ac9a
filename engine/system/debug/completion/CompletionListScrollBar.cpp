/*
 * Draws a bar with a handle whose length and position are the visible share of the list.
 */
#include "engine/system/debug/completion/CompletionListScrollBar.h"

#include "platform/display/BitmapData.h"

#include <algorithm>

namespace vudizi::system::debug::completion {

void CompletionListScrollBar::construct(int32_t x, int32_t y, int32_t width, int32_t height) {
    set_x(x);
    set_y(y);
    _height = height;
    addChild(make<platform::Bitmap>(make<platform::BitmapData>(width, height, true, BG_COLOR)));
    // Made one unit high, so the vertical scale is also the height.
    handle = make<platform::Bitmap>(make<platform::BitmapData>(width, 1, true, HANDLE_COLOR));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(int32_t lowerVisibleIndex, int32_t itemCount, int32_t entryCount) {
    const double h = _height;
    // With no items the share of one item is undefined: the handle fills the bar.
    if (itemCount <= 0) {
        handle->set_scaleY(h);
        handle->set_y(0);
        return;
    }
    const double perItem = h / itemCount;
    const double handleHeight = std::min(perItem * entryCount, h);
    handle->set_scaleY(handleHeight);
    // With a height of 200, 20 items and 10 rows, the handle is 100 high, and a first visible
    // index of 5 puts it at 50.
    handle->set_y(std::clamp(perItem * lowerVisibleIndex, 0.0, h - handleHeight));
}

} // namespace vudizi::system::debug::completion
