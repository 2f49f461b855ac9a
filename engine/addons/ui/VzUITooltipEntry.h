#pragma once

#include "engine/addons/ui/TooltipData.h"
#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

namespace vudizi {
class VzObject;
class VzSprite;
} // namespace vudizi

namespace vudizi::addons::ui {

namespace interfaces {
class IVzUIButton;
}

// One registered tooltip: the button whose hover drives it, the object it describes when that is
// not the button itself, and how long the pointer has rested there.
class VzUITooltipEntry : public RefCounted, public util::IVzDestroyable {
public:
    Ref<VzObject> obj;
    // The button as a sprite keeps it alive; btn is the same object seen through its interface.
    Ref<VzSprite> btnSprite;
    interfaces::IVzUIButton* btn = nullptr;
    double count = 0;
    Ref<TooltipData> data;
    bool enabled = true;
    bool sticky = false;

    VzUITooltipEntry() = default;
    ~VzUITooltipEntry() override = default;
    // button must be a sprite that implements the button interface.
    void construct(const Ref<VzSprite>& button, const Ref<TooltipData>& data,
                   const Ref<VzObject>& object = nullptr);
    // Strips the data's anchor and style too, for every other holder of the record.
    void destroy() override;
};

} // namespace vudizi::addons::ui
