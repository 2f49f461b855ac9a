#pragma once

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

// What a screen and an overlay screen share: the layout group, the tooltip manager, the optional
// focus cursor, the rebuild after a resize and the event hooks. Both derive from this one body so
// that a mend to either reaches the other. Self names what differs:
//   Self::RELOAD_FRAMES   updates between the last resize and the rebuild;
//   Self::readLayout()    the layout document for _xml_id (null when there is none);
//   Self::takeUIVars()    layout variables stored for the next layout group, handed over once;
//   Self::afterCreate()   the screen's own last step of create.
// The members are defined in VzUIHost.cpp for the two hosts there are.
template <class Self, class Base> class VzUIHost : public Base, public interfaces::IVzUIState {
public:
    using TextFallback =
        std::function<std::string(const std::string& flag, const std::string& context, bool safe)>;

    bool destroyed = false;
    Ref<VzUICursor> cursor;
    Ref<VzUITooltipManager> tooltips;
    bool reload_ui_on_resize = false;
    TextFallback getTextFallback;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void onResize(int32_t width, int32_t height) override;

    // Screens (and tests) may supply their own cursor or layout group class here.
    [[nodiscard]] virtual Ref<VzUI> createUI(const XmlAccess& data = {},
                                             interfaces::IEventGetter* owner = nullptr,
                                             VzUI* superIndex = nullptr,
                                             const Ref<interfaces::IFireTongue>& tongue = nullptr,
                                             const std::string& liveFilePath = "");
    [[nodiscard]] virtual Ref<VzUICursor> createCursor();
    [[nodiscard]] std::string getText(const std::string& flag, const std::string& context = "ui",
                                      bool safe = true) const;
    // On: the widget takes the layout's focus. Off: the focus is released, so that the other
    // widgets answer the mouse again (a closed drop-down menu gives it back this way).
    void forceFocus(bool on, const Ref<VzSprite>& widget) override;
    void cleanup();
    // Builds the layout again from its file; the tooltips and cursor lists of the old one go
    // first, with the widgets they pointed at. The value is an event's, and is ignored.
    void reloadUI(const Dynamic& event = nullptr);

    // The hooks for widget events; screens override them.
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
    VzUIHost() = default;
    ~VzUIHost() override = default;

    [[nodiscard]] Self& self() noexcept { return static_cast<Self&>(*this); }

    bool _makeCursor = false;
    std::string _xml_id;
    Ref<VzUI> _ui;
    Ref<interfaces::IFireTongue> _tongue;
    bool _reload = false;
    int32_t _reload_countdown = 0;

private:
    // A new layout group, added as a member, with the text fallback.
    void makeLayoutGroup();
};

} // namespace vudizi::addons::ui
