#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUIHost.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/XmlAccess.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// The state every screen derives from: it owns a layout group (empty unless a layout id is
// given), a tooltip manager and, on request, a focus cursor, receives its widgets' events, and
// runs its transitions.
class VzUIState : public VzUIHost<VzUIState, transition::VzTransitionableState> {
    VZ_CLASS_INFO()
public:
    // A resize rebuilds the layout at the next update.
    static constexpr int32_t RELOAD_FRAMES = 1;

    // When set, every UI state and sub-state takes it as its provider in create.
    static Ref<interfaces::IFireTongue> static_tongue;
    static void staticInit();

    bool hideCursorOnSubstate = false;

    VzUIState();
    ~VzUIState() override;
    void construct(const Ref<transition::TransitionData>& transIn = nullptr,
                   const Ref<transition::TransitionData>& transOut = nullptr);

    void openSubState(const Ref<VzSubState>& subState) override;
    void closeSubState() override;

    void setUIVariable(const std::string& key, const std::string& value);
    void resizeScreen(double width, double height);
    void loadUIFromData(const XmlAccess& data);

protected:
    void _cleanupUIVars();

    bool _cursorHidden = false;
    std::optional<std::map<std::string, std::string>> _ui_vars;

private:
    friend class VzUIHost<VzUIState, transition::VzTransitionableState>;
    [[nodiscard]] XmlAccess readLayout() const;
    [[nodiscard]] std::optional<VzUI::Variables> takeUIVars();
    void afterCreate() {}
};

extern template class VzUIHost<VzUIState, transition::VzTransitionableState>;

} // namespace vudizi::addons::ui
