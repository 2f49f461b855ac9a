#pragma once

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIHost.h"
#include "engine/addons/ui/XmlAccess.h"
#include "engine/game/VzSubState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// An overlay screen with a layout, a tooltip manager and, on request, a focus cursor: the
// sub-state counterpart of VzUIState. Its widgets report to it while it is on top.
class VzUISubState : public VzUIHost<VzUISubState, VzSubState> {
    VZ_CLASS_INFO()
public:
    // A window dragged to size sends many resizes: the rebuild waits for them to stop.
    static constexpr int32_t RELOAD_FRAMES = 5;

    VzUISubState();
    ~VzUISubState() override;
    void construct(util::VzColor bgColor = 0);

    void forceScrollFactor(double x, double y);

    // A hook for derived overlays; the cursor's events go nowhere here.
    void onCursorEvent(const std::string& code, const Ref<VzSprite>& target) override;

private:
    friend class VzUIHost<VzUISubState, VzSubState>;
    [[nodiscard]] XmlAccess readLayout() const;
    [[nodiscard]] static std::optional<VzUI::Variables> takeUIVars() { return std::nullopt; }
    void afterCreate();
};

extern template class VzUIHost<VzUISubState, VzSubState>;

} // namespace vudizi::addons::ui
