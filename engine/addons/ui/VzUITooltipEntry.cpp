/*
 * Fills and empties the record that ties one hover button to its tooltip data, for the manager
 * that keeps the list of them.
 */
#include "engine/addons/ui/VzUITooltipEntry.h"

#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/core/VzObject.h"
#include "engine/sprites/VzSprite.h"

namespace vudizi::addons::ui {

void VzUITooltipEntry::construct(const Ref<VzSprite>& button, const Ref<TooltipData>& tooltip,
                                 const Ref<VzObject>& object) {
    sticky = false;
    btnSprite = button;
    // Null when the sprite lacks the button interface; the manager's update then treats the entry
    // as disabled.
    btn = dynamic_cast<interfaces::IVzUIButton*>(button.get());
    data = tooltip;
    obj = object;
    count = 0;
    enabled = true;
    if (data) {
        // An unset delay becomes -1, which update reads as no delay of its own.
        if (!data->delay) data->delay = -1;
        if (!data->moving) data->moving = false;
    }
}

void VzUITooltipEntry::destroy() {
    count = 0;
    obj = nullptr;
    btnSprite = nullptr;
    btn = nullptr;
    if (data) {
        data->anchor = nullptr;
        data->style = nullptr;
    }
    data = nullptr;
}

} // namespace vudizi::addons::ui
