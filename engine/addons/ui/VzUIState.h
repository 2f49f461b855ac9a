#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/XmlAccess.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// The state every screen derives from: it owns a layout group (empty unless a layout id is
// given), a tooltip manager and, on request, a focus cursor, receives its widgets' events, and
// runs its transitions.
class VzUIState : public transition::VzTransitionableState, public interfaces::IVzUIState {
    VZ_CLASS_INFO()
public:
    using TextFallback =
        std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;

    // When set, every UI state takes it as its provider in create.
    static Ref<interfaces::IFireTongue> static_tongue;
    static void staticInit();

    bool destroyed = false;
    Ref<VzUICursor> cursor;
    bool hideCursorOnSubstate = false;
    Ref<VzUITooltipManager> tooltips;
    bool reload_ui_on_resize = false;
    TextFallback getTextFallback;

    VzUIState();
    ~VzUIState() override;
    void construct(const Ref<transition::TransitionData>& transIn = nullptr,
                   const Ref<transition::TransitionData>& transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void openSubState(const Ref<VzSubState>& subState) override;
    void closeSubState() override;
    void onResize(int32_t width, int32_t height) override;
    void destroy() override;

    // The hook for widget events; screens override it.
    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override;
    [[nodiscard]] Dynamic getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                     const Dynamic& params) override;
    void forceFocus(bool on, const Ref<VzSprite>& widget) override;
    [[nodiscard]] Ref<VzUITooltipManager> get_tooltips() const override { return tooltips; }
    [[nodiscard]] Ref<VzUICursor> get_cursor() const override { return cursor; }
    [[nodiscard]] Ref<interfaces::IFireTongue> get_tongue() const override { return _tongue; }

    void cleanup();
    void setUIVariable(const std::string& key, const std::string& value);
    void resizeScreen(double width, double height);
    void onShowTooltip(const Ref<VzSprite>& tooltip);
    void onCursorEvent(const std::string& code, const Ref<VzSprite>& target);
    [[nodiscard]] std::string getText(const std::string& flag, const std::string& context = "ui",
                                      bool safe = true);
    // Screens (and tests) may supply their own cursor or layout group class here.
    [[nodiscard]] virtual Ref<VzUICursor> createCursor();
    [[nodiscard]] virtual Ref<VzUI> createUI(const XmlAccess& data = {},
                                             interfaces::IEventGetter* sandbox = nullptr,
                                             VzUI* superIndex = nullptr,
                                             const Ref<interfaces::IFireTongue>& tongue = nullptr,
                                             const std::string& liveFilePath = "");
    void loadUIFromData(const XmlAccess& data);
    void reloadUI(const Dynamic& event = nullptr);

    [[nodiscard]] const Ref<VzUI>& ui() const noexcept { return _ui; }

protected:
    void _cleanupUIVars();

    bool _cursorHidden = false;
    std::string _xml_id;
    bool _makeCursor = false;
    std::optional<std::map<std::string, std::string>> _ui_vars;
    Ref<VzUI> _ui;
    Ref<interfaces::IFireTongue> _tongue;
    bool _reload = false;
    int32_t _reload_countdown = 0;
};

} // namespace vudizi::addons::ui
