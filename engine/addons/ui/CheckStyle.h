#pragma once

#include "engine/addons/ui/ButtonLabelStyle.h"

namespace vudizi::addons::ui {

class VzUICheckBox;

// A label style with a tint for the whole check box.
class CheckStyle : public ButtonLabelStyle {
public:
    std::optional<util::VzColor> checkColor;

    explicit CheckStyle(std::optional<util::VzColor> checkColor = std::nullopt, Ref<FontDef> font = nullptr,
                        std::optional<std::string> align = std::nullopt,
                        std::optional<util::VzColor> color = std::nullopt, Ref<BorderDef> border = nullptr);
    ~CheckStyle() override;

    // The check colour on the box (its label and then every member), then the style on the
    // label; without a check colour the box keeps its tint.
    void applyToCheck(VzUICheckBox& checkBox) const;
};

} // namespace vudizi::addons::ui
