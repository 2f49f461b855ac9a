#pragma once

#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "kit/Ref.h"

namespace vudizi {
class VzSprite;
}

namespace vudizi::addons::ui {
class VzUICursor;
class VzUITooltipManager;
} // namespace vudizi::addons::ui

namespace vudizi::addons::ui::interfaces {

class IFireTongue;

// A screen the UI kit reports to: the leaf of the state chain when it is one. The kit reads the
// screen's tooltip manager, focus cursor and localisation provider through it.
class IVzUIState : public IEventGetter {
public:
    virtual void forceFocus(bool on, const Ref<VzSprite>& widget) = 0;
    [[nodiscard]] virtual Ref<VzUITooltipManager> get_tooltips() const = 0;
    [[nodiscard]] virtual Ref<VzUICursor> get_cursor() const = 0;
    [[nodiscard]] virtual Ref<IFireTongue> get_tongue() const = 0;
};

} // namespace vudizi::addons::ui::interfaces
