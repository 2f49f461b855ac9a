#pragma once

#include "engine/addons/ui/StrNameLabel.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/interfaces/IEventGetter.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::math {
class VzPoint;
}

namespace vudizi::addons::ui {

// A tabbed panel: a row of toggle buttons on top of a back panel, each showing the content group
// of its own name and hiding the others. The tabs always stand in name order; only the selected
// tab is drawn in front of the panel, the content groups in front of everything.
class VzUITabMenu : public VzUIGroup,
                    public interfaces::IResizable,
                    public interfaces::IVzUIClickable,
                    public interfaces::IEventGetter {
public:
    static constexpr const char* CLICK_EVENT = "tab_menu_click";
    static constexpr const char* STACK_FRONT = "front";
    static constexpr const char* STACK_BACK = "back";

    VzUITabMenu() = default;
    ~VzUITabMenu() override = default;
    // tabs: ready skinnable buttons; tabNames: (name, label) pairs to build default tabs from
    // when no ready ones are given.
    void construct(const Ref<VzSprite>& backSprite = nullptr,
                   const std::optional<std::vector<Ref<VzSprite>>>& tabs = std::nullopt,
                   const std::optional<std::vector<StrNameLabel>>& tabNames = std::nullopt,
                   const Ref<math::VzPoint>& tabOffset = nullptr, bool stretchTabs = false,
                   std::optional<double> tabSpacing = std::nullopt,
                   const std::optional<std::vector<std::string>>& tabStacking = std::nullopt);

    [[nodiscard]] int32_t get_numTabs() const noexcept { return static_cast<int32_t>(_tabs.size()); }
    [[nodiscard]] int32_t get_selected_tab() const noexcept { return _selected_tab; }
    int32_t set_selected_tab(int32_t index);
    [[nodiscard]] const std::string& get_selected_tab_id() const noexcept { return _selected_tab_id; }
    const std::string& set_selected_tab_id(const std::string& name);

    [[nodiscard]] Ref<VzSprite> getFirstTab() const;
    // The first tab of that name; else, without a match, the tab at the index when it is one.
    [[nodiscard]] Ref<VzSprite> getTab(const std::optional<std::string>& name,
                                       std::optional<int32_t> index = std::nullopt) const;
    [[nodiscard]] Ref<VzUIGroup> getTabGroup(const std::optional<std::string>& name,
                                             std::optional<int32_t> index = std::nullopt) const;
    [[nodiscard]] const Ref<VzSprite>& getBack() const noexcept { return _back; }
    [[nodiscard]] const std::vector<Ref<VzSprite>>& getTabs() const noexcept { return _tabs; }
    [[nodiscard]] const std::vector<Ref<VzUIGroup>>& getTabGroups() const noexcept { return _tab_groups; }
    [[nodiscard]] const std::vector<std::string>& getTabStacking() const noexcept { return _tab_stacking; }
    void replaceBack(const Ref<VzSprite>& newBack);
    void addGroup(const Ref<VzUIGroup>& tabGroup);
    void showTabId(const std::string& name);
    void showTabInt(int32_t index);
    // The height covers the tab row and the panel together.
    void resize(double width, double height) override;

    [[nodiscard]] double get_width() const override;
    double set_width(double value) override { return VzUIGroup::set_width(value); }
    [[nodiscard]] double get_height() const override;
    double set_height(double value) override { return VzUIGroup::set_height(value); }
    [[nodiscard]] bool get_skipButtonUpdate() const override { return _skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;

    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override;
    [[nodiscard]] Dynamic getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                                     const Dynamic& params) override;

    // Ordinal order of the tabs' names.
    [[nodiscard]] static int32_t sortTabs(const Ref<VzSprite>& a, const Ref<VzSprite>& b);
    // width -1: the back panel's.
    void distributeTabs(double width = -1);
    void stackTabs();
    void _showOnlyGroup(const std::string& name);
    void _onTabEvent(const std::string& name);
    void destroy() override;

private:
    bool _skipButtonUpdate = false;
    Ref<VzSprite> _back;
    std::vector<Ref<VzSprite>> _tabs;
    std::vector<Ref<VzUIGroup>> _tab_groups;
    bool _stretch_tabs = false;
    std::optional<double> _tab_spacing;
    std::vector<std::string> _tab_stacking;
    Ref<math::VzPoint> _tab_offset;
    std::string _selected_tab_id;
    int32_t _selected_tab = -1;
};

} // namespace vudizi::addons::ui
