/*
 * Builds a label style that also carries an optional tint, and puts both on a check box. The tint
 * goes on first and the style second, so the style has the last word on the label.
 */
#include "engine/addons/ui/CheckStyle.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"

#include <utility>

namespace vudizi::addons::ui {

CheckStyle::CheckStyle(std::optional<util::VzColor> checkColor_, Ref<FontDef> font_,
                       std::optional<std::string> align_, std::optional<util::VzColor> color_,
                       Ref<BorderDef> border_)
    : ButtonLabelStyle(std::move(font_), std::move(align_), color_, std::move(border_)),
      checkColor(checkColor_) {}

CheckStyle::~CheckStyle() = default;

void CheckStyle::applyToCheck(VzUICheckBox& checkBox) const {
    if (checkColor) checkBox.set_color(*checkColor);
    // A box without a button takes the tint alone.
    if (checkBox.button) apply(checkBox.button->label.get());
}

} // namespace vudizi::addons::ui
