/*
 * Applies the parts of a label style that are present and leaves the text's other settings to what
 * they were.
 */
#include "engine/addons/ui/ButtonLabelStyle.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/sprites/text/VzText.h"

#include <utility>

namespace vudizi::addons::ui {

// Members are initialised in the order they are declared, not in the order of these parameters.
ButtonLabelStyle::ButtonLabelStyle(Ref<FontDef> font_, std::optional<std::string> align_,
                                   std::optional<util::VzColor> color_, Ref<BorderDef> border_)
    : font(std::move(font_)), border(std::move(border_)), color(color_), align(std::move(align_)) {}

ButtonLabelStyle::~ButtonLabelStyle() = default;

void ButtonLabelStyle::apply(vudizi::text::VzText* text) const {
    if (!text) return;
    // The font goes first, so the later parts win wherever they set the same property.
    if (font) font->apply(nullptr, text);
    if (border) border->apply(text);
    if (color) text->set_color(*color);
    if (align) text->set_alignment(vudizi::text::VzTextAlign(*align));
}

} // namespace vudizi::addons::ui
