/*
 * Builds one row from a background bitmap with a text label above it. The two background images
 * are static and made once, so highlighting a row only switches which image its bitmap refers to.
 */
#include "engine/system/debug/completion/CompletionListEntry.h"

#include "engine/system/debug/DebuggerUtil.h"
#include "platform/display/TextFieldAutoSize.h"

namespace vudizi::system::debug::completion {

Ref<platform::BitmapData> CompletionListEntry::normalBitmapData;
Ref<platform::BitmapData> CompletionListEntry::highlightBitmapData;

void CompletionListEntry::construct() {
    _selected = false;
    // Must precede the background, which starts with the normal image.
    initBitmapDatas();
    background = make<platform::Bitmap>(normalBitmapData);
    addChild(background);
    label = DebuggerUtil::createTextField();
    label->set_x(GUTTER);
    addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData) normalBitmapData = make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = make<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

bool CompletionListEntry::set_selected(bool value) {
    // The image is swapped only on a change, and the flag is recorded even before the background
    // exists.
    if (value != _selected && background)
        background->bitmapData = value ? highlightBitmapData : normalBitmapData;
    _selected = value;
    return value;
}

void CompletionListEntry::setItem(std::string_view item) {
    label->set_text(item);
    // Measured after the text is set; a label wider than 150 is cut to that width, and its
    // automatic sizing is turned off so that it stays there.
    if (label->get_width() > WIDTH) {
        label->set_width(WIDTH);
        label->set_autoSize(platform::TextFieldAutoSize::NONE);
    }
}

} // namespace vudizi::system::debug::completion
