/*
 * Gives the debugger's text fields their common look; createTextField makes a new field and hands
 * it to initTextField, which sets up and returns the field it was given.
 */
#include "engine/system/debug/DebuggerUtil.h"

#include "engine/system/VzAssets.h"
#include "platform/display/TextFormat.h"

namespace vudizi::system::debug {

Ref<platform::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color, int32_t size) {
    return initTextField(make<platform::TextField>(), x, y, color, size);
}

Ref<platform::TextField> DebuggerUtil::initTextField(const Ref<platform::TextField>& field, double x,
                                                     double y, uint32_t color, int32_t size) {
    field->set_x(x);
    field->set_y(y);
    field->multiline = false;
    field->set_wordWrap(false);
    field->embedFonts = true;
    field->selectable = false;
    // The mask drops the alpha byte: 0x80FF0000 leaves the text colour 0xFF0000.
    field->set_defaultTextFormat(
        make<platform::TextFormat>(VzAssets::FONT_DEBUGGER, static_cast<double>(size), color & 0xFFFFFFu));
    // For 0x80FF0000 the top byte is 128, so the alpha is 128 / 255, about 0.5.
    field->set_alpha(static_cast<double>((color >> 24) & 0xFFu) / 255.0);
    field->set_autoSize(platform::TextFieldAutoSize::LEFT);
    return field;
}

} // namespace vudizi::system::debug
