#pragma once

#include "kit/Ref.h"

namespace vudizi::addons::ui {
class VzUIText;
}

namespace vudizi::addons::ui::interfaces {

// A widget with a text label.
class ILabeled {
public:
    virtual ~ILabeled() = default;

    // Null when the widget has no label.
    [[nodiscard]] virtual Ref<VzUIText> getLabel() = 0;
    // Replaces the label; the label now in use.
    virtual Ref<VzUIText> setLabel(const Ref<VzUIText>& label) = 0;
};

} // namespace vudizi::addons::ui::interfaces
