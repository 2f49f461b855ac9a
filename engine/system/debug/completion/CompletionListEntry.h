/*
 * Declares a list row whose fixed size also lays out the list: rows are stacked by HEIGHT, and the
 * scroll bar starts at WIDTH.
 */
#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <string_view>

namespace vudizi::system::debug::completion {

// One row of the completion list.
class CompletionListEntry : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    static constexpr int32_t WIDTH = 150;
    // Row i sits at i times this, so the fourth row is at 60.
    static constexpr int32_t HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int32_t GUTTER = 4;
    // Made by the first row, shared by all.
    static Ref<platform::BitmapData> normalBitmapData;
    // Null until initBitmapDatas() has run, as is the normal image.
    static Ref<platform::BitmapData> highlightBitmapData;

    CompletionListEntry() = default;
    ~CompletionListEntry() override = default;
    void construct();

    Ref<platform::Bitmap> background;
    Ref<platform::TextField> label;

    [[nodiscard]] bool get_selected() const { return _selected; }
    // Returns the value passed in, not the previous state.
    bool set_selected(bool value);
    void setItem(std::string_view item);
    static void initBitmapDatas();

private:
    bool _selected = false;
};

} // namespace vudizi::system::debug::completion
