/*
 * Checks how a tab menu orders, places, stretches and stacks its tabs, and how it picks the
 * content group to show. Menus are made in two ways: from name and label records, which give
 * default buttons, or from ready sprites that record the sizes they are given. The tab's name
 * links the parts: it fixes the order of the tabs, a click reports it, and the group with the same
 * name becomes visible. The selected tab also changes its place in the member list relative to the
 * back panel.
 */
#include "engine/addons/ui/VzUITabMenu.h"

#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/addons/ui/WidgetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::StrNameLabel;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUITabMenu;

// A tab that writes down every size it is given.
class SizedTab : public VzUISprite {
public:
    // The last entry is the size in force; earlier ones come from previous layout passes.
    std::vector<std::pair<double, double>> sizes;
    // Stores the doubles as given, so fractional widths such as 100 1/3 can be compared.
    void resize(double w, double h) override {
        sizes.emplace_back(w, h);
        width = w;
        height = h;
    }
};

// The name is what the menu sorts and selects by. The graphic is cut to whole pixels by the casts.
Ref<SizedTab> sizedTab(const std::string& name, double w, double h) {
    auto tab = make<SizedTab>();
    tab->makeGraphic(static_cast<int32_t>(w), static_cast<int32_t>(h), vudizi::util::argb(0xFF404040u), true);
    tab->name = name;
    return tab;
}

Ref<VzUIGroup> content(const std::string& name) {
    auto g = make<VzUIGroup>();
    g->add(make<VzSprite>(0, 0));
    g->name = name;
    return g;
}

class UITabMenuTest : public WidgetTest {
protected:
    // Each name n becomes a tab with the id n and the label "n tab". The tabs argument stays
    // empty, so the menu makes the buttons itself.
    Ref<VzUITabMenu> records(std::vector<std::string> names, bool stretch = false) {
        std::vector<StrNameLabel> list;
        for (const std::string& n : names) list.emplace_back(n, n + " tab");
        return keep(make<VzUITabMenu>(nullptr, std::nullopt, list, nullptr, stretch));
    }
    // Reads the names in the menu's own tab order; a tab without a name shows as "?".
    static std::vector<std::string> order(const VzUITabMenu& menu) {
        std::vector<std::string> names;
        for (const Ref<VzSprite>& tab : menu.getTabs())
            names.push_back(dynamic_cast<VzUIButton&>(*tab).name.value_or("?"));
        return names;
    }
    // Casting to a reference throws if the tab is not a button, so this suits menus made by
    // records().
    static bool toggled(const Ref<VzSprite>& tab) { return dynamic_cast<VzUIButton&>(*tab).toggled; }
    // A sprite that is not a member yields the member count and not -1, so it would compare as
    // standing in front of everything.
    static int32_t indexOf(const VzUITabMenu& menu, const Ref<VzSprite>& sprite) {
        const auto& members = menu.get_members();
        return static_cast<int32_t>(std::find(members.begin(), members.end(), sprite) - members.begin());
    }
};

TEST_F(UITabMenuTest, TabsStandInNameOrderAndTheFirstGroupSelectsTheFirst) {
    // Given in mixed order, so the alphabetical result cannot come from insertion order.
    const Ref<VzUITabMenu> menu = records({"Song", "Section", "Note", "Assets"});
    EXPECT_EQ(order(*menu), (std::vector<std::string>{"Assets", "Note", "Section", "Song"}));
    for (int32_t i = 0; i < 4; ++i) {
        const Ref<VzSprite>& tab = menu->getTabs()[static_cast<std::size_t>(i)];
        EXPECT_EQ(tab->x, 80.0 * i) << "default tabs are 80 wide";
        EXPECT_EQ(tab->get_height(), 20);
        EXPECT_EQ(dynamic_cast<VzUIButton&>(*tab).label->text,
                  order(*menu)[static_cast<std::size_t>(i)] + " tab");
    }
    EXPECT_EQ(menu->getBack()->y, 18) << "the panel runs 2 pixels under the tab row";
    EXPECT_EQ(menu->get_selected_tab(), -1);
    const Ref<VzUIGroup> note = content("Note");
    // The first group added triggers the selection, but it selects the first tab, "Assets", and
    // not the tab of the group being added.
    menu->addGroup(note);
    EXPECT_EQ(menu->get_selected_tab_id(), "Assets");
    EXPECT_EQ(menu->get_selected_tab(), 0);
    EXPECT_TRUE(toggled(menu->getTabs()[0]));
    EXPECT_FALSE(note->visible) << "no group bears the selected tab's name";
    EXPECT_EQ(note->y, 18) << "a group's top lines up with the panel's";
    const Ref<VzUIGroup> assets = content("Assets");
    // This group bears the name already selected, so it is shown at once without a new selection.
    menu->addGroup(assets);
    EXPECT_TRUE(assets->visible);
    EXPECT_TRUE(assets->active);
    EXPECT_FALSE(note->visible);
    menu->addGroup(assets);
    EXPECT_EQ(menu->getTabGroups().size(), 2u) << "a member is not added twice";
    menu->set_selected_tab_id("Note");
    EXPECT_TRUE(note->visible);
    EXPECT_FALSE(assets->visible);
    EXPECT_EQ(menu->get_selected_tab(), 1);
}

// One total width and tab count, with the tab widths and x positions expected after sorting.
struct StretchCase {
    double width;
    int32_t tabs;
    std::vector<double> widths;
    std::vector<double> xs;
};

TEST_F(UITabMenuTest, StretchedTabsStepByWholePixelsAndShareTheRest) {
    // Worked for 301 over 3 tabs: each share is 100 1/3, and the 1 pixel left over goes to the
    // first tab, making it 101 1/3. Positions advance by the whole part, giving 0, 101 and 201.
    // For 302 two pixels are left over, so the first two tabs get one each.
    const StretchCase cases[] = {
        {301, 3, {101 + 1.0 / 3, 100 + 1.0 / 3, 100 + 1.0 / 3}, {0, 101, 201}},
        {302, 3, {101 + 2.0 / 3, 101 + 2.0 / 3, 100 + 2.0 / 3}, {0, 101, 202}},
        {300, 3, {100, 100, 100}, {0, 100, 200}},
        {200, 1, {200}, {0}},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.width);
        // With three tabs the list holds c at height 22, b at 21 and a at 20; sorting puts a
        // first, so 20 is the height expected for all.
        std::vector<Ref<VzSprite>> tabs;
        // Given out of order, and the later ones of other heights: they all take the first's.
        for (int32_t i = c.tabs - 1; i >= 0; --i)
            tabs.push_back(sizedTab(std::string(1, char('a' + i)), 50, 20 + i));
        const Ref<VzUITabMenu> menu = keep(make<VzUITabMenu>(nullptr, tabs, std::nullopt, nullptr, true));
        menu->resize(c.width, 400);
        for (int32_t i = 0; i < c.tabs; ++i) {
            auto& tab = dynamic_cast<SizedTab&>(*menu->getTabs()[static_cast<std::size_t>(i)]);
            // Stops the test here if no resize arrived, because back() on an empty vector is
            // undefined.
            ASSERT_FALSE(tab.sizes.empty());
            EXPECT_DOUBLE_EQ(tab.sizes.back().first, c.widths[static_cast<std::size_t>(i)]) << "tab " << i;
            EXPECT_EQ(tab.sizes.back().second, 20) << "tab " << i;
            EXPECT_EQ(tab.x, c.xs[static_cast<std::size_t>(i)]) << "tab " << i;
        }
    }
}

TEST_F(UITabMenuTest, ResizingCoversTheTabRowAndThePanel) {
    const Ref<VzUITabMenu> menu = records({"a", "b"}, true);
    menu->resize(300, 400);
    EXPECT_EQ(menu->getBack()->get_width(), 300);
    // The tab row is 20 high, so the panel gets 400 - 20 = 380. It starts at 18, so the whole menu
    // ends at 18 + 380 = 398.
    EXPECT_EQ(menu->getBack()->get_height(), 380);
    EXPECT_EQ(menu->getBack()->y, menu->getFirstTab()->y + 18);
    EXPECT_EQ(menu->get_width(), 300);
    EXPECT_EQ(menu->get_height(), 398) << "tab row and panel, overlapping by 2";
    EXPECT_EQ(menu->getTabs()[1]->x, 150);
}

TEST_F(UITabMenuTest, TheOffsetMovesTheTabsAndNotThePanel) {
    // Both tabs are 40 wide and 20 high, so the panel stands at 20 - 2 = 18 whatever the offset's
    // y of 3.
    std::vector<Ref<VzSprite>> tabs{sizedTab("x", 40, 20), sizedTab("y", 40, 20)};
    const Ref<VzUITabMenu> menu =
        keep(make<VzUITabMenu>(nullptr, tabs, std::nullopt, vudizi::math::VzPoint::get(5, 3), false, 4.0));
    EXPECT_EQ(menu->getTabs()[0]->x, 5);
    EXPECT_EQ(menu->getTabs()[0]->y, 3);
    EXPECT_EQ(menu->getTabs()[1]->x, 5 + 40 + 4) << "the spacing after each tab";
    EXPECT_EQ(menu->getBack()->y, 18);
}

TEST_F(UITabMenuTest, OnlyTheSelectedTabStandsInFrontOfThePanelAndTheGroupsInFrontOfAll) {
    const Ref<VzUITabMenu> menu = records({"a", "b", "c"});
    const Ref<VzUIGroup> b = content("b");
    menu->addGroup(b);
    // Later members are drawn in front. Selecting b moves its tab to just after the panel, while a
    // and c stay before it.
    menu->set_selected_tab(1);
    const int32_t back = indexOf(*menu, menu->getBack());
    EXPECT_LT(indexOf(*menu, menu->getTabs()[0]), back);
    EXPECT_LT(indexOf(*menu, menu->getTabs()[2]), back);
    EXPECT_EQ(indexOf(*menu, menu->getTabs()[1]), back + 1);
    EXPECT_EQ(indexOf(*menu, b), back + 2);
    EXPECT_EQ(b->y, 18) << "restacking keeps the group where it was";
    // Index 7 is past the last of three tabs, so the selection is cleared: no tab is toggled and
    // no group shows.
    EXPECT_EQ(menu->set_selected_tab(7), -1);
    EXPECT_EQ(menu->get_selected_tab_id(), "");
    for (const Ref<VzSprite>& tab : menu->getTabs()) EXPECT_FALSE(toggled(tab));
    EXPECT_FALSE(b->visible);
}

TEST_F(UITabMenuTest, TabsAreFoundByNameThenByIndex) {
    const Ref<VzUITabMenu> menu = records({"b", "a"});
    // Without a name the index decides alone.
    EXPECT_EQ(menu->getTab(std::nullopt, 1), menu->getTabs()[1]);
    EXPECT_EQ(order(*menu)[1], "b");
    EXPECT_EQ(menu->getTab(std::string("a")), menu->getTabs()[0]);
    // An unknown name falls back to the index. Both -1 and 2 lie outside the two tabs and give
    // null, while 0 below gives the first.
    EXPECT_FALSE(menu->getTab(std::string("zzz"), -1));
    EXPECT_FALSE(menu->getTab(std::string("zzz"), 2));
    EXPECT_EQ(menu->getTab(std::string("zzz"), 0), menu->getTabs()[0]);
}

TEST_F(UITabMenuTest, AClickSelectsByTheNameTheTabHadWhenTheMenuWasMade) {
    const Ref<VzUITabMenu> menu = records({"a", "b"});
    const Ref<VzUIGroup> b = content("b");
    menu->addGroup(b);
    auto& second = dynamic_cast<VzUIButton&>(*menu->getTabs()[1]);
    second.onUp->fire();
    EXPECT_EQ(menu->get_selected_tab_id(), "b");
    EXPECT_TRUE(b->visible);
    second.name = std::string("renamed");
    // The tabs are now called "a" and "renamed", so the reported "b" matches no index, yet it is
    // still the name by which groups are shown.
    second.onUp->fire();
    EXPECT_EQ(menu->get_selected_tab(), -1) << "the click still reports \"b\", which no tab bears now";
    EXPECT_TRUE(b->visible) << "a group goes by the name alone";
}

TEST_F(UITabMenuTest, ReplacingTheBackKeepsItsPlaceAndSize) {
    const Ref<VzUITabMenu> menu = records({"a"});
    const Ref<VzSprite> old = menu->getBack();
    const int32_t at = indexOf(*menu, old);
    // Made at y 0 with a 30 by 30 rectangle, so the width of 200 and the y of 18 checked below
    // must come from the panel it replaces.
    const auto panel = make<vudizi::addons::ui::VzUI9SliceSprite>(
        0, 0, vudizi::graphics::VzGraphicAsset(std::string("vudizi/vudizi-ui/img/box.png")),
        platform::Rectangle(0, 0, 30, 30));
    menu->replaceBack(panel);
    EXPECT_EQ(menu->getBack(), panel);
    EXPECT_EQ(indexOf(*menu, panel), at);
    EXPECT_EQ(panel->get_width(), 200);
    EXPECT_EQ(panel->y, 18);
    EXPECT_FALSE(menu->hasThis(old));
}

} // namespace
} // namespace vztest
