#pragma once

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/XmlAccess.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzSubState.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vudizi::addons::ui {

// An overlay screen with a layout, a tooltip manager and, on request, a focus cursor: the
// sub-state counterpart of VzUIState. Its widgets report to it while it is on top.
class VzUISubState : public VzSubState, public interfaces::IVzUIState {
    VZ_CLASS_INFO()
public:
    using TextFallback =
        std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;

    bool destroyed = false;
    Ref<VzUICursor> cursor;
    Ref<VzUITooltipManager> tooltips;
    bool reload_ui_on_resize = false;
    TextFallback getTextFallback;

    VzUISubState();
    ~VzUISubState() override;
    void construct(util::VzColor bgColor = 0);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onResize(int32_t width, int32_t height) override;

    [[nodiscard]] virtual Ref<VzUI> createUI(const XmlAccess& data = {},
                                             interfaces::IEventGetter* owner = nullptr,
                                             VzUI* superIndex = nullptr,
                                             const Ref<interfaces::IFireTongue>& tongue = nullptr,
                                             const std::string& liveFilePath = "");
    [[nodiscard]] virtual Ref<VzUICursor> createCursor();
    [[nodiscard]] std::string getText(const std::string& flag, const std::string& context = "ui",
                                      bool safe = true) const;
    void forceFocus(bool on, const Ref<VzSprite>& widget) override;
    void forceScrollFactor(double x, double y);
    void cleanup();
    // Builds the layout again from its file; the tooltips and cursor lists of the old one go
    // first, with the widgets they pointed at.
    void reloadUI();

    // Hooks for derived screens; they do nothing here.
    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override;
    [[nodiscard]] Dynamic getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                     const Dynamic& params) override;
    virtual void onCursorEvent(const std::string& code, const Ref<VzSprite>& target);
    virtual void onShowTooltip(const Ref<VzSprite>& tooltip);

    [[nodiscard]] Ref<VzUITooltipManager> get_tooltips() const override { return tooltips; }
    [[nodiscard]] Ref<VzUICursor> get_cursor() const override { return cursor; }
    [[nodiscard]] Ref<interfaces::IFireTongue> get_tongue() const override { return _tongue; }
    [[nodiscard]] const Ref<VzUI>& ui() const noexcept { return _ui; }

protected:
    bool _makeCursor = false;
    std::string _xml_id;
    Ref<VzUI> _ui;
    Ref<interfaces::IFireTongue> _tongue;
    bool _reload = false;
    int32_t _reload_countdown = 0;

private:
    [[nodiscard]] XmlAccess readLayout() const;
};

} // namespace vudizi::addons::ui
