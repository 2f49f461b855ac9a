/*
 * Runs a drop-down menu whose items are buttons stacked over one panel, with the header's
 * background as the unit of measure for both. A click on the header toggles the list; a click on
 * an item goes through onClickItem, which selects, closes, calls the callback and then raises the
 * event. The panel's visibility is the one record of whether the list is open, so opening, closing
 * and hiding the menu all have to keep it right. Any change in the number of items must be
 * followed by fitPanel and updateButtonPositions.
 */
#include "engine/addons/ui/VzUIDropDownMenu.h"

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/input/VzMouse.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vudizi::addons::ui {

namespace {
constexpr const char* PANEL_GRAPHIC = "vudizi/vudizi-ui/img/box.png";
constexpr const char* INVIS_GRAPHIC = "vudizi/vudizi-ui/img/invis.png";
constexpr const char* HILIGHT_GRAPHIC = "vudizi/vudizi-ui/img/hilight.png";
} // namespace

// Out of line: the members' classes are complete only here.
VzUIDropDownMenu::VzUIDropDownMenu() = default;
VzUIDropDownMenu::~VzUIDropDownMenu() = default;

// The header must exist before anything is measured, since the panel and the buttons take their
// size from it. When both lists are given, dataList wins and buttonList is ignored. Buttons handed
// in are sized and placed here but get no click handler from the menu; null ones are dropped.
void VzUIDropDownMenu::construct(double newX, double newY,
                                 const std::optional<std::vector<StrNameLabel>>& dataList, Callback callback_,
                                 const Ref<VzUIDropDownHeader>& header_,
                                 const Ref<VzUI9SliceSprite>& dropPanel_,
                                 const std::optional<std::vector<Ref<VzUIButton>>>& buttonList) {
    _dropDirection = VzUIDropDownMenuDropDirection::Automatic;
    list.clear();
    VzUIGroup::construct(newX, newY);
    callback = std::move(callback_);
    header = header_;
    dropPanel = dropPanel_;
    if (!header) header = make<VzUIDropDownHeader>();
    if (!dropPanel)
        dropPanel = make<VzUI9SliceSprite>(0, 0, graphics::VzGraphicAsset(std::string(PANEL_GRAPHIC)),
                                           platform::Rectangle(0, 0, headerWidth(), headerHeight()),
                                           std::vector<int32_t>{1, 1, 14, 14});
    if (dataList) {
        for (std::size_t i = 0; i < dataList->size(); ++i)
            list.push_back(
                makeListButton(static_cast<int32_t>(i), (*dataList)[i].label, (*dataList)[i].name));
        // The buttons are made first because the selection is looked up among them.
        if (!dataList->empty()) selectSomething(dataList->front().name, dataList->front().label);
    } else if (buttonList) {
        for (const Ref<VzUIButton>& button : *buttonList) {
            if (!button) continue;
            list.push_back(button);
            button->resize(headerWidth(), headerHeight());
            button->set_x(1);
        }
    }
    updateButtonPositions();
    fitPanel();
    dropPanel->set_visible(false);
    // The panel joins the group before the buttons so that it is drawn behind them.
    add(dropPanel);
    for (const Ref<VzUIButton>& button : list) {
        add(button);
        button->set_visible(false);
    }
    // Replaces any release callback the header's button already had. The lambda holds a bare
    // pointer to the menu, so the button must not fire it once the menu is gone.
    if (header->button) header->button->onUp->callback = Delegate<void()>::lambda([this] { onDropdown(); });
    add(header);
}

// For the strings Easy and Hard, the names are 0 and 1 with useIndexID, and Easy and Hard without
// it. Equal strings need the index form to get distinct names.
std::vector<StrNameLabel> VzUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& strings,
                                                                bool useIndexID) {
    std::vector<StrNameLabel> items;
    items.reserve(strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i)
        items.emplace_back(useIndexID ? std::to_string(i) : strings[i], strings[i]);
    return items;
}

// Without a header or a background the width counts as zero; the height below follows the same
// rule.
double VzUIDropDownMenu::headerWidth() const {
    return header && header->background ? header->background->get_width() : 0;
}

double VzUIDropDownMenu::headerHeight() const {
    return header && header->background ? header->background->get_height() : 0;
}

double VzUIDropDownMenu::headerY() const { return header && header->background ? header->background->y : y; }

void VzUIDropDownMenu::showHeaderText(const std::string& text) {
    if (header && header->text) header->text->set_text(text);
}

// The handler is bound to the item's index, not to its name, so a button must stay at its place in
// the list; setData can then change name and label without touching the handler.
Ref<VzUIButton> VzUIDropDownMenu::makeListButton(int32_t index, const std::string& label,
                                                 const std::string& name_) {
    // The menu owns its item buttons, so their callbacks hold no reference to it.
    Ref<VzUIButton> button =
        make<VzUIButton>(0, 0, label, Delegate<void()>::lambda([this, index] { onClickItem(index); }));
    // The menu raises its own event for a chosen item, so the button is kept from broadcasting one
    // too.
    button->broadcastToVzUI = false;
    button->name = name_;
    const std::vector<int32_t> slice{1, 1, 3, 3};
    button->loadGraphicSlice9(std::vector<std::string>{INVIS_GRAPHIC, HILIGHT_GRAPHIC, HILIGHT_GRAPHIC},
                              static_cast<int32_t>(std::trunc(headerWidth())),
                              static_cast<int32_t>(std::trunc(headerHeight())),
                              std::vector<std::vector<int32_t>>(3, slice), 0);
    // The pressed label sits one pixel higher than autoplaced.
    if (button->labelOffsets.size() > 2 && button->labelOffsets[2]) button->labelOffsets[2]->y -= 1;
    // Black text that turns white on the highlight.
    button->up_color = static_cast<int32_t>(0xFF000000u);
    button->over_color = static_cast<int32_t>(0xFFFFFFFFu);
    button->down_color = static_cast<int32_t>(0xFFFFFFFFu);
    // Under a header of 120 by 20 the button becomes 118 by 19 and, at x 1, ends at 119, leaving
    // the panel's border visible on both sides.
    button->resize(headerWidth() - 2, headerHeight() - 1);
    if (button->label) button->label->set_alignment(vudizi::text::VzTextAlign::LEFT);
    button->autoCenterLabel();
    button->set_x(1);
    for (const Ref<math::VzPoint>& labelOffset : button->labelOffsets)
        if (labelOffset) labelOffset->x += 2;
    return button;
}

// Existing buttons are reused in place, missing ones are added and surplus ones are taken off the
// end. With no list at all the items stay and only the layout is refreshed. An empty list removes
// the items but leaves the selection and the header's text as they were.
void VzUIDropDownMenu::setData(const std::optional<std::vector<StrNameLabel>>& dataList) {
    if (dataList) {
        for (std::size_t i = 0; i < dataList->size(); ++i) {
            const StrNameLabel& item = (*dataList)[i];
            if (i < list.size() && list[i]) {
                // The button keeps its click handler for this index.
                if (list[i]->label) list[i]->label->set_text(item.label);
                list[i]->name = item.name;
            } else {
                Ref<VzUIButton> button = makeListButton(static_cast<int32_t>(i), item.label, item.name);
                list.push_back(button);
                add(button);
                button->set_visible(false);
            }
        }
        const std::size_t count = dataList->size();
        while (list.size() > count) {
            // Held by value, so the button stays alive after pop_back until it has been removed
            // and destroyed.
            const Ref<VzUIButton> button = list.back();
            list.pop_back();
            if (!button) continue;
            button->set_visible(false);
            button->set_active(false);
            remove(button, true);
            button->destroy();
        }
        if (!dataList->empty()) selectSomething(dataList->front().name, dataList->front().label);
    }
    // The item count decides both the panel's height and, in Automatic, the side it opens on.
    fitPanel();
    updateButtonPositions();
}

// The header shows the label at once, whether or not an item matches. The id is applied first and
// brings its button's label with it, so when that label equals the one given, the label setter
// returns early and a duplicate label earlier in the list can't take over the selection.
void VzUIDropDownMenu::selectSomething(const std::optional<std::string>& name_,
                                       const std::optional<std::string>& label) {
    showHeaderText(label.value_or(""));
    set_selectedId(name_);
    set_selectedLabel(label);
}

// Id and label change together, from the first button with that name. An unknown id leaves the
// selection alone, yet the return value is still the id asked for.
std::optional<std::string> VzUIDropDownMenu::set_selectedId(const std::optional<std::string>& id) {
    if (id == _selectedId) return id;
    for (const Ref<VzUIButton>& button : list) {
        if (!button || button->name != id) continue;
        _selectedId = id;
        _selectedLabel = button->label ? button->label->text : std::string();
        showHeaderText(*_selectedLabel);
        break;
    }
    return id;
}

// The mirror of set_selectedId: the first button with this text supplies the id. An absent label
// matches no button, so it can't clear the selection.
std::optional<std::string> VzUIDropDownMenu::set_selectedLabel(const std::optional<std::string>& label) {
    if (label == _selectedLabel) return label;
    for (const Ref<VzUIButton>& button : list) {
        if (!button || !button->label || !label || button->label->text != *label) continue;
        _selectedId = button->name;
        _selectedLabel = label;
        showHeaderText(*label);
        break;
    }
    return label;
}

Ref<VzUIButton> VzUIDropDownMenu::getBtnById(const std::string& id) const {
    for (const Ref<VzUIButton>& button : list)
        if (button && button->name == id) return button;
    return nullptr;
}

// Any index outside the list, negative ones included, gives null.
Ref<VzUIButton> VzUIDropDownMenu::getBtnByIndex(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

// Only the button's text changes; the stored selected label and the header keep the old text even
// if this item is the selected one.
void VzUIDropDownMenu::changeLabelById(const std::string& id, const std::string& label) {
    if (const Ref<VzUIButton> button = getBtnById(id); button && button->label)
        button->label->set_text(label);
}

void VzUIDropDownMenu::changeLabelByIndex(int32_t index, const std::string& label) {
    if (const Ref<VzUIButton> button = getBtnByIndex(index); button && button->label)
        button->label->set_text(label);
}

void VzUIDropDownMenu::fitPanel() {
    if (!dropPanel) return;
    // The panel stands behind every item at once, in one bitmap: behind a list taller than the
    // largest bitmap (names a mod supplies) it stops at the bitmap's end, and the items below
    // show on the screen behind.
    const double tall = getPanelHeight();
    const double limit = platform::BitmapData::maxSize();
    if (tall > limit)
        trace("A drop-down of " + std::to_string(list.size()) + " items would stand " + num::toText(tall) +
              " pixels tall, past the largest bitmap: its panel is cut to " + num::toText(limit));
    dropPanel->resize(headerWidth(), std::min(tall, limit));
}

// Five items under a header 20 pixels high give 100. Null entries count too, as they keep their
// row in the layout.
double VzUIDropDownMenu::getPanelHeight() const { return headerHeight() * static_cast<double>(list.size()); }

// The extra one is the header's own row. At y 600 with a 20-pixel header, six items reach 600 + 20
// * 7 = 740 and exceed a game 720 high; five items end exactly at 720 and still fit.
bool VzUIDropDownMenu::exceedsHeight() const {
    return y + headerHeight() * (static_cast<double>(list.size()) + 1) > VzG::height;
}

bool VzUIDropDownMenu::dropsUp() const {
    return _dropDirection == VzUIDropDownMenuDropDirection::Up ||
           (_dropDirection == VzUIDropDownMenuDropDirection::Automatic && exceedsHeight());
}

VzUIDropDownMenuDropDirection VzUIDropDownMenu::set_dropDirection(VzUIDropDownMenuDropDirection direction) {
    _dropDirection = direction;
    updateButtonPositions();
    return _dropDirection;
}

bool VzUIDropDownMenu::set_skipButtonUpdate(bool value) {
    _skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return value;
}

// With the header at y 100, a step of 20 and five items, opening down puts the panel at 120 and
// the items at 120 to 200. Opening up puts the panel at 0 and the items at 0 to 80, so the last
// one ends where the header begins.
void VzUIDropDownMenu::updateButtonPositions() {
    if (!dropPanel) return;
    const double step = headerHeight();
    dropPanel->set_y(headerY());
    if (dropsUp())
        dropPanel->set_y(dropPanel->y - step * static_cast<double>(list.size()));
    else
        dropPanel->set_y(dropPanel->y + step);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->set_y(dropPanel->y + static_cast<double>(i) * step);
}

// Buttons are switched off as well as hidden, so a closed list takes no updates.
void VzUIDropDownMenu::showList(bool open) {
    for (const Ref<VzUIButton>& button : list) {
        if (!button) continue;
        button->set_visible(open);
        button->set_active(open);
    }
    if (dropPanel) dropPanel->set_visible(open);
    // The screen routes focus to the open menu, which silences the other clickable widgets.
    VzUI::forceFocus(open, Ref<VzSprite>(this));
}

// A missing panel counts as closed, so the call then opens the list.
void VzUIDropDownMenu::onDropdown() { showList(!(dropPanel && dropPanel->visible)); }

void VzUIDropDownMenu::onClickItem(int32_t index) {
    const Ref<VzUIButton> button = getBtnByIndex(index);
    if (!button) return;
    // Copied first: the callback may replace the items and destroy this very button.
    const std::optional<std::string> id = button->name;
    selectSomething(id, button->label ? std::optional<std::string>(button->label->text) : std::nullopt);
    // The list closes before the callback runs, so a callback that shows it again has the last
    // word.
    showList(false);
    // An item without a name reports an empty string here, while the event below carries an empty
    // value instead.
    if (callback) callback(id.value_or(""));
    if (broadcastToVzUI)
        VzUI::event(CLICK_EVENT, Dynamic(Ref<VzUIDropDownMenu>(this)), id ? Dynamic(*id) : Dynamic(),
                    _params ? Dynamic(_params) : Dynamic());
}

// A press over any member, the header included, is left to that member. If a press on the header
// closed the list here, the header's release handler would find it closed and open it again.
void VzUIDropDownMenu::update(double elapsed) {
    VzUIGroup::update(elapsed);
    if (!dropPanel || !dropPanel->visible || !VzG::mouse || !VzG::mouse->get_justPressed() || !group) return;
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        const Ref<VzSprite> member = group->members[i];
        if (member && VzG::mouse->overlaps(member.get())) return;
    }
    showList(false);
}

// The open state is recorded before the group's setter runs and put back afterwards, because that
// setter may change the members' visibility.
bool VzUIDropDownMenu::set_visible(bool value) {
    // Showing or hiding the menu touches the header only; the list stays open or closed.
    const bool panelShown = dropPanel && dropPanel->visible;
    std::vector<bool> shown;
    shown.reserve(list.size());
    // A null button still gets an entry, so the indices match the list when the states are
    // restored.
    for (const Ref<VzUIButton>& button : list) shown.push_back(button && button->visible);
    VzUIGroup::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panelShown);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->set_visible(shown[i]);
    return visible;
}

void VzUIDropDownMenu::destroy() {
    VzUIGroup::destroy();
    if (dropPanel) dropPanel->destroy();
    dropPanel = nullptr;
    for (const Ref<VzUIButton>& button : list)
        if (button) button->destroy();
    list.clear();
    // Dropping the callback also releases whatever it captured.
    callback = nullptr;
}

} // namespace vudizi::addons::ui
