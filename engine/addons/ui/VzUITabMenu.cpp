/*
 * Builds a row of tabs over a back panel and switches between content groups by name. A click
 * enters through _onTabEvent and runs showTabId, which toggles the matching button, shows the
 * group of that name and restacks the members before the event goes out. Layout is separate:
 * distributeTabs sorts _tabs by name and positions them, so a tab index refers to the sorted row,
 * not to the order handed to construct. Drawing order lives in the inner group's member list,
 * which stackTabs rearranges without touching _tabs.
 */
#include "engine/addons/ui/VzUITabMenu.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/core/VzPoint.h"
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::ui {

namespace {

constexpr const char* TAB_PANEL_GRAPHIC = "vudizi/vudizi-ui/img/chrome_flat.png";
constexpr const char* TAB_GRAPHIC = "vudizi/vudizi-ui/img/tab.png";
constexpr const char* TAB_BACK_GRAPHIC = "vudizi/vudizi-ui/img/tab_back.png";

// Gives an empty string both for a sprite that is no widget and for a widget without a name, so
// such tabs sort first.
std::string tabName(const Ref<VzSprite>& sprite) {
    if (const auto* widget = dynamic_cast<const interfaces::IVzUIWidget*>(sprite.get()))
        return widget->get_name().value_or("");
    return "";
}

// Stricter than tabName: a widget without a name does not match an empty name either, because an
// absent optional equals no string. Asking for "" therefore selects nothing unless a tab is really
// named "".
bool tabNamed(const Ref<VzSprite>& sprite, const std::string& name) {
    const auto* widget = dynamic_cast<const interfaces::IVzUIWidget*>(sprite.get());
    return widget && widget->get_name() == name;
}

Ref<VzSprite> makeDefaultTab(const StrNameLabel& record) {
    Ref<VzUIButton> tab = make<VzUIButton>(0, 0, record.label);
    constexpr int32_t WHITE = 0xFFFFFF;
    // All six label colours are the same, so the toggled state shows in the images alone.
    tab->up_color = tab->over_color = tab->down_color = WHITE;
    tab->up_toggle_color = tab->over_toggle_color = tab->down_toggle_color = WHITE;
    if (tab->label) {
        tab->label->set_color(WHITE);
        tab->label->setBorderStyle(vudizi::text::VzTextBorderStyle::OUTLINE, 0, 1, 1);
    }
    tab->name = record.name;
    // Untoggled tabs show the tab-back image, the selected (toggled) one the tab image.
    const std::vector<int32_t> slice{6, 6, 11, 11};
    tab->loadGraphicSlice9(std::vector<std::string>{TAB_BACK_GRAPHIC, TAB_BACK_GRAPHIC, TAB_BACK_GRAPHIC,
                                                    TAB_GRAPHIC, TAB_GRAPHIC, TAB_GRAPHIC},
                           0, 0, std::vector<std::vector<int32_t>>(6, slice), 0, -1, true);
    return tab;
}

} // namespace

void VzUITabMenu::construct(const Ref<VzSprite>& backSprite,
                            const std::optional<std::vector<Ref<VzSprite>>>& tabs,
                            const std::optional<std::vector<StrNameLabel>>& tabNames,
                            const Ref<math::VzPoint>& tabOffset, bool stretchTabs,
                            std::optional<double> tabSpacing,
                            const std::optional<std::vector<std::string>>& tabStacking) {
    VzUIGroup::construct(0, 0);
    _back = backSprite;
    if (!_back)
        _back = make<VzUI9SliceSprite>(0, 0, graphics::VzGraphicAsset(std::string(TAB_PANEL_GRAPHIC)),
                                       platform::Rectangle(0, 0, 200, 200));
    add(_back);
    std::vector<Ref<VzSprite>> list;
    // A given tabs list wins even when it is empty; tabNames is then ignored.
    if (tabs)
        list = *tabs;
    else if (tabNames)
        for (const StrNameLabel& record : *tabNames) list.push_back(makeDefaultTab(record));
    _tabs = std::move(list);
    _stretch_tabs = stretchTabs;
    _tab_spacing = tabSpacing;
    _tab_stacking = tabStacking.value_or(std::vector<std::string>{STACK_FRONT, STACK_BACK});
    _tab_offset = tabOffset;
    for (const Ref<VzSprite>& tab : _tabs) {
        if (!tab) continue;
        add(tab);
        // The name as it is now: renaming a tab later does not change what its click reports.
        // The menu owns its tabs, so the callback holds no reference to it.
        auto click = Delegate<void()>::lambda([this, name = tabName(tab)] { _onTabEvent(name); });
        // Only these two button kinds get the callback. Another sprite still takes its place in
        // the row, but clicking it does not reach _onTabEvent from here.
        if (auto* text = dynamic_cast<VzUIButton*>(tab.get()))
            text->onUp->callback = click;
        else if (auto* sprite = dynamic_cast<VzUISpriteButton*>(tab.get()))
            sprite->onUp->callback = click;
    }
    // Needs the back panel, tabs, spacing and offset stored above. No tab is toggled yet; the
    // first group passed to addGroup does that.
    distributeTabs();
    _tab_groups.clear();
}

int32_t VzUITabMenu::set_selected_tab(int32_t index) {
    showTabInt(index);
    return _selected_tab;
}

const std::string& VzUITabMenu::set_selected_tab_id(const std::string& name) {
    showTabId(name);
    return _selected_tab_id;
}

Ref<VzSprite> VzUITabMenu::getFirstTab() const { return _tabs.empty() ? nullptr : _tabs.front(); }

Ref<VzSprite> VzUITabMenu::getTab(const std::optional<std::string>& name,
                                  std::optional<int32_t> index) const {
    if (name)
        for (const Ref<VzSprite>& tab : _tabs)
            if (tabNamed(tab, *name)) return tab;
    if (index && *index >= 0 && *index < get_numTabs()) return _tabs[static_cast<std::size_t>(*index)];
    return nullptr;
}

// The index counts groups in the order they were added, which need not be the order of the tabs,
// so a tab's index is no key to its group.
Ref<VzUIGroup> VzUITabMenu::getTabGroup(const std::optional<std::string>& name,
                                        std::optional<int32_t> index) const {
    if (name)
        for (const Ref<VzUIGroup>& tabGroup : _tab_groups)
            if (tabGroup && tabGroup->name == *name) return tabGroup;
    if (index && *index >= 0 && *index < static_cast<int32_t>(_tab_groups.size()))
        return _tab_groups[static_cast<std::size_t>(*index)];
    return nullptr;
}

void VzUITabMenu::replaceBack(const Ref<VzSprite>& newBack) {
    if (!group || !newBack) return;
    const auto& members = group->members;
    const auto at = std::find(members.begin(), members.end(), _back);
    // A panel that is not a member cannot be swapped: nothing changes, and newBack is left as it
    // was.
    if (!_back || at == members.end()) return;
    if (auto* resizable = dynamic_cast<interfaces::IResizable*>(newBack.get()))
        resizable->resize(_back->get_width(), _back->get_height());
    (void)group->replace(_back, newBack);
    // Size and position are read from the old panel, so both must be taken over before it is
    // destroyed. A new panel that is not resizable keeps its own size.
    newBack->set_x(_back->x);
    newBack->set_y(_back->y);
    _back->destroy();
    _back = newBack;
}

void VzUITabMenu::addGroup(const Ref<VzUIGroup>& tabGroup) {
    if (!tabGroup || tabGroup.get() == this) return;
    // A group that is already a member is not added twice, but the selection below is still
    // refreshed.
    if (!hasThis(tabGroup)) {
        // Added in the menu's coordinates, so its top lines up with the back panel's.
        tabGroup->set_y((_back ? _back->y : y) - y);
        add(tabGroup);
        _tab_groups.push_back(tabGroup);
    }
    _showOnlyGroup("");
    // The first group brings up the first tab in name order, replacing any selection made earlier.
    if (_tab_groups.size() == 1) {
        const Ref<VzSprite> first = getFirstTab();
        showTabId(first ? tabName(first) : "");
    }
    // All groups were hidden above, so the selected tab is shown again. With tab 1 selected and a
    // third group added, only the groups carrying tab 1's name become visible; with no selection
    // they stay hidden.
    if (_selected_tab != -1) showTabInt(_selected_tab);
}

void VzUITabMenu::showTabId(const std::string& name) {
    // Cleared first, so a name that matches no button leaves -1 and an empty id.
    _selected_tab = -1;
    _selected_tab_id.clear();
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        auto* button = dynamic_cast<interfaces::IVzUIButton*>(_tabs[i].get());
        if (!button) continue;
        button->set_toggled(false);
        button->forceStateHandler(std::string("out_button"));
        // The loop does not stop at a match: if several buttons share the name, all are toggled
        // and the last one's index is kept.
        if (tabNamed(_tabs[i], name)) {
            button->set_toggled(true);
            _selected_tab_id = name;
            _selected_tab = static_cast<int32_t>(i);
        }
    }
    // Runs whether or not a button matched, so a group can be shown by a name that no tab has.
    _showOnlyGroup(name);
    stackTabs();
}

// The index is turned into a name first. With two buttons named "a" at 0 and 1, asking for 0 ends
// with 1 selected. An index outside the row clears the selection.
void VzUITabMenu::showTabInt(int32_t index) {
    if (index >= 0 && index < get_numTabs())
        showTabId(tabName(_tabs[static_cast<std::size_t>(index)]));
    else
        showTabId("");
}

void VzUITabMenu::_showOnlyGroup(const std::string& name) {
    for (const Ref<VzUIGroup>& tabGroup : _tab_groups) {
        if (!tabGroup) continue;
        const bool shown = tabGroup->name == name;
        // Active and visible change together, so a hidden group is also switched off.
        tabGroup->set_active(shown);
        tabGroup->set_visible(shown);
    }
}

void VzUITabMenu::stackTabs() {
    if (!group) return;
    const double backX = _back ? _back->x : 0;
    const double backY = _back ? _back->y : 0;
    std::vector<Ref<VzSprite>> toggled;
    for (const Ref<VzSprite>& tab : _tabs) {
        const auto* button = dynamic_cast<const interfaces::IVzUIButton*>(tab.get());
        if (button && button->get_toggled()) toggled.push_back(tab);
    }
    // Reordering the member list only: positions, cameras and alpha stay as they are.
    if (_back) (void)group->remove(_back, true);
    // Removing and adding again moves a member to the end of the list, where it is drawn later and
    // so in front. From back, a, b, c with b toggled, the list becomes a, c, back, b, and the
    // content groups follow.
    for (const Ref<VzSprite>& tab : toggled) (void)group->remove(tab, true);
    if (_back) (void)group->add(_back);
    for (const Ref<VzSprite>& tab : toggled) (void)group->add(tab);
    for (const Ref<VzUIGroup>& tabGroup : _tab_groups) {
        if (!tabGroup) continue;
        // The groups pass through the menu's own remove and add, so their position is saved here
        // and written back afterwards.
        const double gx = tabGroup->x;
        const double gy = tabGroup->y;
        remove(tabGroup, true);
        add(tabGroup);
        tabGroup->set_x(gx);
        tabGroup->set_y(gy);
    }
    if (_back) {
        _back->set_x(backX);
        _back->set_y(backY);
    }
}

int32_t VzUITabMenu::sortTabs(const Ref<VzSprite>& a, const Ref<VzSprite>& b) {
    // Compares character codes, not numbers or alphabet: "10" comes before "2", and "B" before
    // "a".
    const int c = tabName(a).compare(tabName(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void VzUITabMenu::distributeTabs(double width) {
    const double W = width == -1 ? (_back ? _back->get_width() : 0) : width;
    const auto n = static_cast<double>(_tabs.size());
    double share = 0;
    double rest = 0;
    if (_stretch_tabs && n > 0) {
        // For W = 200 and three tabs, share is 66.67, whole is 66 and rest is 200 - 198 = 2. The
        // steps between tabs are then 67, 67 and 66, which add up to 200.
        share = W / n;
        const double whole = std::trunc(share);
        rest = W > whole * n ? W - whole * n : 0;
    }
    const double whole = std::trunc(share);
    // Sorts the stored list itself, not a copy. The sort is stable, so tabs with equal names keep
    // their order from one call to the next.
    std::stable_sort(_tabs.begin(), _tabs.end(),
                     [](const Ref<VzSprite>& a, const Ref<VzSprite>& b) { return sortTabs(a, b) < 0; });
    double xx = 0;
    double h0 = 0;
    bool first = true;
    for (const Ref<VzSprite>& tab : _tabs) {
        if (!tab) continue;
        tab->set_x(x + xx);
        tab->set_y(y);
        if (_tab_offset) {
            tab->set_x(tab->x + _tab_offset->x);
            tab->set_y(tab->y + _tab_offset->y);
        }
        if (_stretch_tabs) {
            double height_ = tab->get_height();
            // The first tab sets the height for the row; the later ones are resized to it.
            if (!first) {
                height_ = h0;
                if (auto* text = dynamic_cast<VzUIButton*>(tab.get()))
                    text->resize_ratio = -1;
                else if (auto* sprite = dynamic_cast<VzUISpriteButton*>(tab.get()))
                    sprite->resize_ratio = -1;
            }
            auto* resizable = dynamic_cast<interfaces::IResizable*>(tab.get());
            // A whole pixel of the rest goes to each of the first tabs, so the row fills W.
            if (rest > 0) {
                if (resizable) resizable->resize(share + 1, height_);
                rest -= 1;
                xx += whole + 1;
            } else {
                if (resizable) resizable->resize(share, height_);
                xx += whole;
            }
        } else {
            // Spacing counts only here; a stretched row ignores _tab_spacing.
            xx += tab->get_width() + _tab_spacing.value_or(0);
        }
        // Read after the resize, so the later tabs get the height the first one really ended up
        // with.
        if (first) h0 = tab->get_height();
        first = false;
    }
    if (const Ref<VzSprite> firstTab = getFirstTab(); firstTab && _back) {
        // The panel's top edge runs 2 pixels under the tab row; the offset moves only the tabs.
        _back->set_y(firstTab->y + firstTab->get_height() - 2);
        // With the menu at y 10, tabs 20 high and an offset of 5, the first tab stands at 15. The
        // panel goes to 15 + 20 - 2 = 33, then back by 5 to 28, where it would be without the
        // offset.
        if (_tab_offset) _back->set_y(_back->y - _tab_offset->y);
    }
    calcBounds();
}

void VzUITabMenu::resize(double width_, double height_) {
    auto* resizable = dynamic_cast<interfaces::IResizable*>(_back.get());
    // A panel that cannot be resized keeps its size, and the row is laid out to that width instead
    // of the requested one.
    if (!resizable) {
        distributeTabs();
        return;
    }
    // The tabs come first, because stretching can change the height subtracted next. For 300 by
    // 200 and tabs 20 high, the panel is resized to 300 by 180.
    distributeTabs(width_);
    if (const Ref<VzSprite> firstTab = getFirstTab()) height_ -= firstTab->get_height();
    resizable->resize(width_, height_);
}

double VzUITabMenu::get_width() const { return _back ? _back->get_width() : 0; }

double VzUITabMenu::get_height() const {
    if (!_back) return 0;
    // Measures from the top of the first tab to the bottom of the panel, so the overlap counts
    // once: a tab at 10 and a panel at 28 that is 180 high give 198.
    if (const Ref<VzSprite> firstTab = getFirstTab()) return _back->y + _back->get_height() - firstTab->y;
    return _back->get_height();
}

bool VzUITabMenu::set_skipButtonUpdate(bool value) {
    _skipButtonUpdate = value;
    for (const Ref<VzSprite>& tab : _tabs)
        if (auto* clickable = dynamic_cast<interfaces::IVzUIClickable*>(tab.get()))
            clickable->set_skipButtonUpdate(value);
    for (const Ref<VzUIGroup>& tabGroup : _tab_groups) {
        // A group whose inner member list is gone has nothing to pass the value to.
        if (!tabGroup || !tabGroup->group) continue;
        for (const Ref<VzSprite>& member : tabGroup->get_members()) {
            auto* clickable = dynamic_cast<interfaces::IVzUIClickable*>(member.get());
            if (!clickable) continue;
            // The layout silences everything but the drop-down whose list is open (it holds the
            // focus); one standing in a tab group must stay clickable too, or its header could
            // no longer close it.
            const auto* dropDown = dynamic_cast<const VzUIDropDownMenu*>(member.get());
            // The exception holds only for switching updates off; switching them back on reaches
            // every clickable member, open drop-downs included.
            if (value && dropDown && dropDown->dropPanel && dropDown->dropPanel->visible) continue;
            clickable->set_skipButtonUpdate(value);
        }
    }
    return value;
}

void VzUITabMenu::getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {}

Dynamic VzUITabMenu::getRequest(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {
    return nullptr;
}

void VzUITabMenu::_onTabEvent(const std::string& name) {
    // The selection changes before the event is sent, so a listener that asks the menu already
    // sees the new tab.
    showTabId(name);
    Dynamic params;
    // Params stay empty when no tab has the name, the tab carries no params interface, or its
    // params are null.
    if (const auto* withParams = dynamic_cast<const interfaces::IHasParams*>(getTab(name).get()))
        if (withParams->get_params()) params = Dynamic(withParams->get_params());
    if (broadcastToVzUI) VzUI::event(CLICK_EVENT, Dynamic(Ref<VzUITabMenu>(this)), Dynamic(name), params);
}

void VzUITabMenu::destroy() {
    VzUIGroup::destroy();
    U::clearArray(_tab_groups);
    U::clearArray(_tabs);
    // From here on get_width and get_height return 0 and replaceBack does nothing, since each
    // checks _back first.
    _back = nullptr;
}

} // namespace vudizi::addons::ui
