/*
 * Exercises the drop-down menu: the name and label pairs it lists, the words for its drop
 * directions, and the widget itself from construction to a chosen item. The fixture builds a menu
 * from numbered items, and the tests then drive it through its setters or by firing a list button,
 * reading back the header text, the selection, the panel and the buttons. Those four have to agree
 * after every change, so several tests check them together. The last test lowers the bitmap size
 * limit and reads the traces to see how a list too tall for one panel is treated.
 */
#include "engine/addons/ui/VzUIDropDownMenu.h"

#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "kit/Numbers.h"
#include "tests/engine/addons/ui/LayoutFixture.h"
#include "tests/engine/addons/ui/WidgetFixture.h"
#include "tests/support/SmallBitmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::StrNameLabel;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIDropDownMenu;
using Direction = vudizi::addons::ui::VzUIDropDownMenuDropDirection;

// Id and label differ on purpose, so a test sees at once if the menu mixes them up: itemList(2)
// gives id0 with Item 0 and id1 with Item 1. A count of 0 or less gives an empty list.
std::vector<StrNameLabel> itemList(int32_t count) {
    std::vector<StrNameLabel> list;
    for (int32_t i = 0; i < count; ++i)
        list.emplace_back("id" + std::to_string(i), "Item " + std::to_string(i));
    return list;
}

class UIDropDownTest : public WidgetTest {
protected:
    Ref<VzUIDropDownMenu> menu(double x, double y, int32_t count,
                               VzUIDropDownMenu::Callback callback = nullptr) {
        return keep(make<VzUIDropDownMenu>(x, y, itemList(count), std::move(callback)));
    }
    // Reads the text the header really shows, which the tests compare with the selection the menu
    // reports.
    static std::string headerText(const VzUIDropDownMenu& m) { return m.header->text->text; }
};

using UIDropDownTracedTest = LayoutTestOn<UIDropDownTest>;

TEST(StrNameLabel, ItemsFromStringsAreNamedByThemOrByTheirIndex) {
    // The second argument picks the name: true gives the position as text, and leaving it out
    // repeats the string itself. The label is the string in both cases.
    const auto byIndex = VzUIDropDownMenu::makeStrIdLabelArray({"A", "B"}, true);
    ASSERT_EQ(byIndex.size(), 2u);
    EXPECT_EQ(byIndex[0].name, "0");
    EXPECT_EQ(byIndex[0].label, "A");
    EXPECT_EQ(byIndex[1].name, "1");
    EXPECT_EQ(byIndex[1].label, "B");
    const auto byText = VzUIDropDownMenu::makeStrIdLabelArray({"A", "B"});
    EXPECT_EQ(byText[1].name, "B");
    EXPECT_EQ(byText[1].label, "B");
    // Absent values turn into empty text, so readers of name and label need no null check.
    const StrNameLabel empty(std::nullopt, std::nullopt);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.label, "");
    EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel("a"), StrNameLabel("b")), -1);
    EXPECT_EQ(StrNameLabel::sortByLabel(StrNameLabel("x", "b"), StrNameLabel("y", "a")), 1);
    // Z has code 90 and a has 97, so Z sorts first. An order that ignored case would give 1 here.
    EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel("Z"), StrNameLabel("a")), -1)
        << "ordinal, capitals first";
}

TEST(DropDirection, LayoutsNameTheDirectionsByTheirWords) {
    for (const Direction d : {Direction::Automatic, Direction::Down, Direction::Up})
        EXPECT_EQ(vudizi::addons::ui::dropDirectionFromString(toString(d)), d);
    // The words must match in case too; an unknown word gives an empty result instead of a default
    // direction.
    EXPECT_FALSE(vudizi::addons::ui::dropDirectionFromString("up"));
}

TEST_F(UIDropDownTest, ANewMenuShowsItsFirstItem) {
    const Ref<VzUIDropDownMenu> m = menu(0, 0, 3);
    EXPECT_EQ(headerText(*m), "Item 0");
    EXPECT_EQ(m->get_selectedId(), "id0");
    EXPECT_EQ(m->get_selectedLabel(), "Item 0");
    EXPECT_FALSE(m->dropPanel->visible);
    for (const Ref<VzUIButton>& b : m->list) {
        EXPECT_FALSE(b->visible);
        EXPECT_FALSE(b->broadcastToVzUI) << "items send no button events of their own";
    }
    const auto& members = m->get_members();
    // The five members are the panel, three item buttons and the header. Their order is the
    // drawing order, so the panel has to come first to lie behind the items.
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members.front(), m->dropPanel);
    EXPECT_EQ(members.back(), m->header) << "the header draws over the list";
    // A label that is not in the list leaves both the selection and the header text as they were.
    m->set_selectedLabel(std::string("Nothing"));
    EXPECT_EQ(m->get_selectedId(), "id0");
    EXPECT_EQ(headerText(*m), "Item 0");
    m->set_selectedLabel(std::string("Item 2"));
    EXPECT_EQ(m->get_selectedId(), "id2");
    EXPECT_EQ(headerText(*m), "Item 2");
    m->set_selectedId(std::string("id1"));
    EXPECT_EQ(m->get_selectedLabel(), "Item 1");
    EXPECT_EQ(headerText(*m), "Item 1");
    // With three items the valid indexes are 0 to 2; one outside them on either side gives null.
    EXPECT_FALSE(m->getBtnByIndex(3));
    EXPECT_FALSE(m->getBtnByIndex(-1));
    EXPECT_EQ(m->getBtnById("id2"), m->list[2]);
}

// One menu position with a requested direction, and the y at which the panel should then stand.
struct DropCase {
    double y;
    Direction direction;
    double panelY;
};

TEST_F(UIDropDownTest, TheListOpensUpwardsOnlyWhenItWouldRunPastTheGame) {
    // 5 items of the 20-high default header in a 720-high game: 600 + 20 * 6 = 720 still fits.
    const DropCase cases[] = {
        {600, Direction::Automatic, 620},
        {601, Direction::Automatic, 501},
        {601, Direction::Down, 621},
        {0, Direction::Up, -100},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.y);
        const Ref<VzUIDropDownMenu> m = menu(0, c.y, 5);
        m->set_dropDirection(c.direction);
        // Opening down puts the panel under the 20-high header: 601 + 20 = 621. Opening up puts it
        // a full list height above: 601 - 100 = 501. A forced direction is kept even off screen,
        // as 0 - 100 = -100 shows.
        EXPECT_EQ(m->dropPanel->y, c.panelY);
        EXPECT_EQ(m->dropPanel->get_height(), 100);
        for (std::size_t i = 0; i < m->list.size(); ++i) {
            EXPECT_EQ(m->list[i]->y, c.panelY + 20.0 * static_cast<double>(i));
            EXPECT_EQ(m->list[i]->x, 1);
        }
    }
}

TEST_F(UIDropDownTest, NewDataRelabelsTheButtonsAndDestroysTheRest) {
    const Ref<VzUIDropDownMenu> m = menu(0, 0, 5);
    // This copy of the handles keeps the dropped buttons reachable after setData, so their state
    // can still be checked below.
    const std::vector<Ref<VzUIButton>> before = m->list;
    m->setData(std::vector<StrNameLabel>{StrNameLabel("x", "Ex"), StrNameLabel("y", "Why"),
                                         StrNameLabel("z", "Zed")});
    ASSERT_EQ(m->list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(m->list[i], before[i]) << "kept";
    EXPECT_EQ(m->list[1]->label->text, "Why");
    EXPECT_EQ(m->list[1]->name, "y");
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_FALSE(m->hasThis(before[i]));
        EXPECT_FALSE(before[i]->label) << "destroyed";
    }
    // The panel shrinks with the list: 3 items of 20 make 60. The selection also moves to the
    // first new item.
    EXPECT_EQ(m->dropPanel->get_height(), 60);
    EXPECT_EQ(m->get_selectedId(), "x");
    EXPECT_EQ(headerText(*m), "Ex");
    // Growing from three items to four needs one new button, which has to start hidden like the
    // others, since the list is closed.
    m->setData(itemList(4));
    EXPECT_EQ(m->list.size(), 4u);
    EXPECT_EQ(m->get_members().back(), m->list[3]) << "buttons added later come after the header";
    EXPECT_FALSE(m->list[3]->visible);
    // The fourth button stands below the 20-high header and three items of 20, at y 80.
    EXPECT_EQ(m->list[3]->y, 20 + 60);
}

TEST_F(UIDropDownTest, HidingTheMenuKeepsTheListOpen) {
    const Ref<VzUIDropDownMenu> m = menu(0, 0, 2);
    m->showList(true);
    m->set_visible(false);
    EXPECT_FALSE(m->header->visible);
    EXPECT_TRUE(m->dropPanel->visible);
    m->set_visible(true);
    EXPECT_TRUE(m->header->visible);
    EXPECT_TRUE(m->dropPanel->visible);
    EXPECT_TRUE(m->list[1]->visible);
    // With the list closed first, showing the menu again must not open it.
    m->showList(false);
    m->set_visible(false);
    m->set_visible(true);
    EXPECT_FALSE(m->dropPanel->visible);
}

TEST_F(UIDropDownTest, ChoosingAnItemCallsBackWithoutBroadcasting) {
    std::vector<std::string> chosen;
    const Ref<VzUIDropDownMenu> m = menu(0, 0, 3, [&](const std::string& id) { chosen.push_back(id); });
    m->broadcastToVzUI = false;
    m->showList(true);
    // Firing the button's own signal stands in for a click: it selects the item, closes the list
    // and runs the callback, though broadcasting is off.
    m->list[2]->onUp->fire();
    EXPECT_EQ(chosen, (std::vector<std::string>{"id2"}));
    EXPECT_FALSE(m->dropPanel->visible);
    EXPECT_EQ(headerText(*m), "Item 2");
}

TEST_F(UIDropDownTest, TheHeaderTakesClicksOverItsWholeWidthAndDrawsTheButtonAtItsEnd) {
    const Ref<VzUIDropDownMenu> m = menu(0, 0, 1);
    const auto& button = *m->header->button;
    EXPECT_EQ(button.x, 0);
    EXPECT_EQ(button.width, 120);
    EXPECT_EQ(button.frameWidth, 20);
    // The clickable area is 120 wide but the picture only 20, so an offset of 20 - 120 = -100
    // moves it to the right end.
    EXPECT_EQ(button.offset->x, -100) << "the picture stays at the right end";
    EXPECT_EQ(m->header->text->x, 2);
    EXPECT_EQ(m->header->text->y, 4);
    m->set_skipButtonUpdate(true);
    EXPECT_TRUE(button.skipButtonUpdate);
}

// The chart editor lists names from data files a mod may supply, however many: a list taller than
// the largest bitmap still makes every item, and the panel behind them stops at the bitmap's end,
// with a trace, as it does for new data; a list that fits again gets its whole panel back.
TEST_F(UIDropDownTracedTest, AListTallerThanTheLargestBitmapCutsItsPanelToIt) {
    const SmallBitmaps small(200);
    // Declared outside the macro, whose statement sits in a block of its own; a variable declared
    // there would be gone on the next line.
    Ref<VzUIDropDownMenu> m;
    ASSERT_NO_THROW(m = menu(0, 0, 40));
    // getPanelHeight gives the height the whole list asks for, not the cut one, so dividing by 40
    // yields the true item height. The panel's own height would give 200 / 40 = 5.
    const double itemHeight = m->getPanelHeight() / 40;
    ASSERT_GT(itemHeight * 40, 200) << "the list is taller than the limit";
    EXPECT_EQ(m->list.size(), 40u);
    EXPECT_EQ(m->dropPanel->get_height(), 200);
    ASSERT_EQ(traces().size(), 1u);
    EXPECT_EQ(traces()[0], "A drop-down of 40 items would stand " + vudizi::num::toText(itemHeight * 40) +
                               " pixels tall, past the largest bitmap: its panel is cut to 200");

    ASSERT_NO_THROW(m->setData(itemList(60)));
    EXPECT_EQ(m->list.size(), 60u);
    EXPECT_EQ(m->dropPanel->get_height(), 200);
    // The second oversized list adds a second trace; the first one is still in the record.
    EXPECT_EQ(traces().size(), 2u);

    m->setData(itemList(3));
    EXPECT_EQ(m->dropPanel->get_height(), itemHeight * 3);
    EXPECT_EQ(traces().size(), 2u) << "a panel that fits is not traced";
}

} // namespace
} // namespace vztest
