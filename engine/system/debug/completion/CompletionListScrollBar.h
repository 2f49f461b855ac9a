#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include <cstdint>

namespace vudizi::system::debug::completion {

// The thin bar beside the completion rows; its handle shows which part of the list is shown.
class CompletionListScrollBar : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar() = default;
    ~CompletionListScrollBar() override = default;
    void construct(int32_t x, int32_t y, int32_t width, int32_t height);

    Ref<platform::Bitmap> handle;

    void updateHandle(int32_t lowerVisibleIndex, int32_t itemCount, int32_t entryCount);

    [[nodiscard]] int32_t get_barHeight() const { return _height; }

private:
    int32_t _height = 0;
};

} // namespace vudizi::system::debug::completion
