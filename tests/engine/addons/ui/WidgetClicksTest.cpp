/*
 * Drives drop-downs, tabs, radios and scrolling lists with simulated mouse input and checks both
 * their state and the events they report. Each test adds its widgets, steps a frame, then clicks
 * at coordinates worked out from the layout; one click is a move, a press and a release with a
 * frame after each. A widget's report arrives at getEvent of the screen or pop-up that owns it,
 * which appends it to a heard log, so the tests can compare the exact order of events. The later
 * tests put widgets into the ui() layout, where an open drop-down takes the focus and the other
 * buttons skip their updates until it closes.
 */
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUIList.h"
#include "engine/addons/ui/VzUIRadioGroup.h"
#include "engine/addons/ui/VzUISubState.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/addons/ui/VzUIText.h"
#include "tests/engine/addons/ui/WidgetScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::DynamicArray;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::StrNameLabel;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::VzUIList;
using vudizi::addons::ui::VzUIRadioGroup;
using vudizi::addons::ui::VzUITabMenu;
using Names = std::vector<std::string>;

// Gives ids id0, id1 and so on with matching labels, so an expected id tells the row directly: the
// third row is id2. A count of zero gives an empty list.
std::vector<StrNameLabel> clickItems(int32_t count) {
    std::vector<StrNameLabel> list;
    for (int32_t i = 0; i < count; ++i)
        list.emplace_back("id" + std::to_string(i), "Item " + std::to_string(i));
    return list;
}

using WidgetClicksTest = WidgetScreenTest;

TEST_F(WidgetClicksTest, ADropDownOpensByItsHeaderAndClosesByAChoiceOrAPressOutside) {
    Names chosen;
    Ref<VzUIDropDownMenu> menu;
    // The lambda holds menu by reference because the Ref is still empty while the menu is being
    // made; it is filled by the time a click runs the callback. That is why menu is declared on
    // its own line first.
    menu = make<VzUIDropDownMenu>(50, 50, clickItems(5), [&](const std::string& id) {
        chosen.push_back(id);
        // Replacing the items from the callback destroys the very button that was clicked.
        menu->setData(clickItems(2));
    });
    screen->add(menu);
    step();
    // The header covers y 50 to 70, as the panel's y of 70 below confirms, so (110, 60) hits its
    // middle.
    click(110, 60);
    ASSERT_TRUE(menu->dropPanel->visible) << "opened by the header";
    EXPECT_EQ(menu->dropPanel->y, 70);
    EXPECT_EQ(screen->names(), (Names{"click_button"})) << "the header's button still reports its click";
    // Rows are 20 pixels tall and start at y 70, so y 120 is 50 pixels down and falls in row 2,
    // which is id2.
    click(100, 120);
    EXPECT_EQ(chosen, (Names{"id2"}));
    // The chosen row reports click_dropdown alone. The one click_button in the log is still that
    // of the header.
    ASSERT_EQ(screen->names(), (Names{"click_button", "click_dropdown"}));
    EXPECT_EQ(screen->heard[1].data, "id2");
    EXPECT_FALSE(menu->dropPanel->visible);
    EXPECT_EQ(menu->list.size(), 2u);
    EXPECT_EQ(menu->get_selectedId(), "id0") << "the new data selected its first item";

    click(110, 60);
    ASSERT_TRUE(menu->dropPanel->visible);
    click(400, 300);
    EXPECT_FALSE(menu->dropPanel->visible) << "a press on empty space closes the list";
    EXPECT_EQ(chosen.size(), 1u);
    // The third entry comes from the header click that reopened the menu; the press on empty space
    // adds no event and leaves the choice alone.
    EXPECT_EQ(screen->names(), (Names{"click_button", "click_dropdown", "click_button"}));
    EXPECT_EQ(menu->get_selectedId(), "id0");
}

TEST_F(WidgetClicksTest, ATabClickSwitchesTheGroupsAndReportsTheTabWithItsParams) {
    // Tab b is passed before tab a, yet a ends up first and selected, as the checks after the
    // first step show.
    const Ref<VzUITabMenu> menu = make<VzUITabMenu>(
        nullptr, std::nullopt, std::vector<StrNameLabel>{StrNameLabel("b", "Bee"), StrNameLabel("a", "Ay")});
    menu->setPosition(300, 20);
    auto& tabB = dynamic_cast<VzUIButton&>(*menu->getTab(std::string("b")));
    // Params set on the tab's own button have to come back with the menu's tab_menu_click event.
    tabB.params = std::make_shared<DynamicArray>(DynamicArray{Dynamic("p")});
    Ref<VzUIGroup> groups[2];
    for (int i = 0; i < 2; ++i) {
        groups[i] = make<VzUIGroup>();
        groups[i]->add(make<VzSprite>(0, 0));
        // A group belongs to the tab whose id equals its name, so these two become "a" and "b".
        groups[i]->name = std::string(1, char('a' + i));
        menu->addGroup(groups[i]);
    }
    screen->add(menu);
    step();
    ASSERT_EQ(menu->get_selected_tab_id(), "a");
    ASSERT_EQ(tabB.x, 380);
    // Tab b starts at x 380, which is 80 past the menu's 300, so x 420 lies on b and x 340, used
    // further down, lies on a.
    click(420, 30);
    EXPECT_EQ(menu->get_selected_tab_id(), "b");
    EXPECT_TRUE(groups[1]->visible);
    EXPECT_FALSE(groups[0]->visible);
    // The order matters: the menu's event comes before the click of the button beneath it, so
    // heard[0] is the one that carries the tab id and params.
    ASSERT_EQ(screen->names(), (Names{"tab_menu_click", "click_button"}));
    EXPECT_EQ(screen->heard[0].data, "b");
    ASSERT_TRUE(screen->heard[0].params.isArray());
    EXPECT_EQ(screen->heard[0].params.toString(), Dynamic(tabB.params).toString());

    // This mutes the menu's own event only. The tab's button still adds its click_button, and the
    // selection still changes.
    menu->broadcastToVzUI = false;
    click(340, 30);
    EXPECT_EQ(menu->get_selected_tab_id(), "a") << "selected without broadcasting";
    EXPECT_EQ(screen->names(), (Names{"tab_menu_click", "click_button", "click_button"}));
}

TEST_F(WidgetClicksTest, ARadioClickSelectsItAlone) {
    Names chosen;
    // There are three ids but only two labels, so the last radio has to fall back on a text made
    // from its id.
    const Ref<VzUIRadioGroup> radios = make<VzUIRadioGroup>(
        50, 200, std::vector<std::string>{"r0", "r1", "r2"}, std::vector<std::string>{"Zero", "One"},
        [&](const std::optional<std::string>& id) { chosen.push_back(id.value_or("null")); });
    screen->add(radios);
    step();
    EXPECT_EQ(radios->getRadios()[2]->get_text(), "<r2>");
    // The rows lie 25 pixels apart: y 208 hits r0 and y 233 hits r1.
    click(58, 233);
    EXPECT_EQ(chosen, (Names{"r1"}));
    ASSERT_FALSE(screen->heard.empty());
    const Names heard = screen->names();
    // Other click events may follow from the parts of the radio, so the test counts just the
    // group's event and requires it to come first.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "click_radio_group"), 1);
    EXPECT_EQ(screen->heard[0].name, "click_radio_group");
    EXPECT_EQ(screen->heard[0].data, "r1");
    EXPECT_EQ(radios->get_selectedIndex(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios->getRadios()[static_cast<std::size_t>(i)]->checked, i == 1);

    const std::size_t heardBefore = screen->heard.size();
    radios->set_clickable(false);
    // Radio 0 is made active again after the group has been switched off, so the click reaches the
    // radio itself while the group still ignores it.
    radios->getRadios()[0]->set_active(true);
    click(58, 208);
    EXPECT_EQ(chosen.size(), 1u) << "a group that takes no clicks selects nothing";
    EXPECT_EQ(radios->get_selectedIndex(), 1);
    EXPECT_TRUE(radios->getRadios()[0]->checked) << "the radio flips its own state";
    for (std::size_t i = heardBefore; i < screen->heard.size(); ++i)
        EXPECT_NE(screen->heard[i].name, "click_radio_group");
}

TEST_F(WidgetClicksTest, AListsNextButtonScrollsIt) {
    std::vector<Ref<VzSprite>> blocks;
    for (int i = 0; i < 5; ++i) {
        auto block = make<VzSprite>();
        block->makeGraphic(20, 20, vudizi::util::argb(0xFF808080u), true);
        blocks.push_back(block);
    }
    // With 60 pixels of height, three of the five 20-pixel blocks fit. The next button sits 2
    // pixels below that area, at 150 + 60 + 2 = 212.
    const Ref<VzUIList> list = make<VzUIList>(400, 150, blocks, 0, 60);
    screen->add(list);
    step();
    ASSERT_EQ(list->nextButton->y, 212);
    click(409, 221);
    // After one scroll, blocks 1 to 3 show and block 4 alone remains, hence an amountNext of 1.
    // The previous button joins the list now that there is something to go back to.
    EXPECT_EQ(list->get_scrollIndex(), 1);
    EXPECT_EQ(list->amountNext, 1);
    EXPECT_TRUE(list->hasThis(list->prevButton));
    EXPECT_EQ(screen->names(), (Names{"click_button"})) << "scroll buttons report their clicks";
}

TEST_F(WidgetClicksTest, AnOpenDropDownSilencesTheOtherClickablesOfTheScreensLayout) {
    const Ref<VzUIDropDownMenu> menu = make<VzUIDropDownMenu>(50, 50, clickItems(3));
    const Ref<VzUIButton> other = make<VzUIButton>(300, 300, std::string("other"));
    // Both widgets go into the screen's ui() and not straight into the screen, since the focus
    // checked below is held by that layout.
    screen->ui()->add(menu);
    screen->ui()->add(other);
    step();
    click(110, 60);
    ASSERT_TRUE(menu->dropPanel->visible);
    EXPECT_EQ(screen->ui()->get_focus(), menu);
    EXPECT_TRUE(other->skipButtonUpdate) << "the open menu has the focus";
    EXPECT_FALSE(menu->get_skipButtonUpdate());
    // The same point is clicked twice. The first press closes the menu and frees the focus, and
    // only the second has to reach the button, so the event count is taken between the two.
    click(310, 310);
    EXPECT_FALSE(menu->dropPanel->visible) << "the press outside still closes the list";
    EXPECT_FALSE(other->skipButtonUpdate) << "released with the focus";
    const std::size_t before = screen->heard.size();
    click(310, 310);
    ASSERT_EQ(screen->heard.size(), before + 1);
    EXPECT_EQ(screen->heard.back().name, "click_button");
}

// A pop-up over the screen: it writes down the clicks its widgets report.
class ClickLogPopup : public vudizi::addons::ui::VzUISubState {
public:
    Names heard;
    // Keeps every name that contains "click", in order of arrival, and drops the rest so that
    // exact comparisons of the log hold.
    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        if (name.find("click") != std::string::npos) heard.push_back(name);
    }
};

TEST_F(WidgetClicksTest, APopUpsDropDownHandsTheMouseBackToTheOtherWidgetsWhenItCloses) {
    const Ref<ClickLogPopup> popup = make<ClickLogPopup>();
    screen->openSubState(popup);
    // The pop-up's layout is looked up only after a frame has run with the pop-up open.
    step();
    ASSERT_TRUE(popup->ui());
    const Ref<VzUIDropDownMenu> menu = make<VzUIDropDownMenu>(50, 50, clickItems(3));
    const Ref<VzUIButton> other = make<VzUIButton>(300, 300, std::string("other"));
    popup->ui()->add(menu);
    popup->ui()->add(other);
    step();
    click(110, 60);
    ASSERT_TRUE(menu->dropPanel->visible);
    EXPECT_EQ(popup->ui()->get_focus(), menu);
    EXPECT_TRUE(other->skipButtonUpdate) << "the open menu has the focus";
    click(310, 310);
    ASSERT_FALSE(menu->dropPanel->visible) << "the press outside closes the list";
    EXPECT_FALSE(popup->ui()->get_focus()) << "the closed menu let go of the focus";
    EXPECT_FALSE(other->skipButtonUpdate);
    // Drops the clicks logged while the menu was opened and closed, so the next comparison sees
    // one click only.
    popup->heard.clear();
    click(310, 310);
    EXPECT_EQ(popup->heard, (Names{"click_button"})) << "the pop-up's button answers again";
    EXPECT_TRUE(screen->heard.empty()) << "the screen under the pop-up hears none of it";
    // Closes the pop-up and runs one more frame before the fixture takes the screen down.
    screen->closeSubState();
    step();
}

TEST_F(WidgetClicksTest, ADropDownOpenInATabGroupStaysClickableWhileTheRestIsSilenced) {
    const Ref<VzUITabMenu> menu =
        make<VzUITabMenu>(nullptr, std::nullopt, std::vector<StrNameLabel>{StrNameLabel("a", "Ay")});
    menu->setPosition(20, 20);
    const Ref<VzUIGroup> page = make<VzUIGroup>();
    // The page's name must match the tab's id for addGroup to tie the two together.
    page->name = std::string("a");
    const Ref<VzUIDropDownMenu> dropDown = make<VzUIDropDownMenu>(10, 10, clickItems(3));
    const Ref<VzUIButton> other = make<VzUIButton>(10, 150, std::string("other"));
    page->add(dropDown);
    page->add(other);
    menu->addGroup(page);
    screen->ui()->add(menu);
    step();
    // The nested menu is moved by its page and tab menu, so the header is found from its position
    // after the step, with the same offsets of 60 and 10 as in the tests above.
    const double headerX = dropDown->x + 60;
    const double headerY = dropDown->y + 10;
    click(headerX, headerY);
    ASSERT_TRUE(dropDown->dropPanel->visible);
    EXPECT_TRUE(other->skipButtonUpdate);
    // The silencing reaches the tab's own button as well as the sibling on the page.
    EXPECT_TRUE(dynamic_cast<VzUIButton&>(*menu->getFirstTab()).skipButtonUpdate);
    EXPECT_FALSE(dropDown->get_skipButtonUpdate()) << "the open menu is spared inside the tab menu too";
    click(headerX, headerY);
    EXPECT_FALSE(dropDown->dropPanel->visible) << "closed again by its header";
    EXPECT_FALSE(other->skipButtonUpdate);
}

} // namespace
} // namespace vztest
