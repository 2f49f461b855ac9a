/*
 * Drives a radio group through its public calls and compares what it reports: checked flags,
 * selected index, id and label, visibility and list size. Clicks come from firing a radio's own
 * button signal, while selections in code use the setters. The group's callback appends to a list
 * in the fixture, which is how a case tells a reported click from a silent selection. Each case
 * builds its own group, so no selection carries over.
 */
#include "engine/addons/ui/VzUIRadioGroup.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIList.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/addons/ui/WidgetFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::CheckStyle;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIRadioGroup;
using Strings = std::vector<std::string>;

class UIRadioGroupTest : public WidgetTest {
protected:
    // The callback captures the fixture, so the group must not report once the fixture is gone. A
    // missing id is recorded as the text "null", which keeps one entry per call.
    Ref<VzUIRadioGroup> group(const std::optional<Strings>& ids,
                              const std::optional<Strings>& labels = std::nullopt) {
        return keep(make<VzUIRadioGroup>(0, 0, ids, labels, [this](const std::optional<std::string>& id) {
            chosen.push_back(id.value_or("null"));
        }));
    }
    static std::vector<bool> checks(const VzUIRadioGroup& g) {
        std::vector<bool> out;
        for (const Ref<VzUICheckBox>& radio : g.getRadios()) out.push_back(radio->checked);
        return out;
    }
    // Fires the signal directly with no pointer position or hit test, so visibility plays no part.
    // The index is not checked and must be below the number of radios.
    static void click(const VzUIRadioGroup& g, std::size_t index) {
        g.getRadios()[index]->button->onUp->fire();
    }

    Strings chosen;
};

TEST_F(UIRadioGroupTest, ANewGroupSelectsTheFirstIdWithNothingChecked) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b", "c"}, Strings{"Ay", "Bee"});
    // Index 0 is selected although no radio is checked, so the index alone does not tell whether
    // the user has chosen.
    EXPECT_EQ(g->get_selectedIndex(), 0);
    EXPECT_EQ(g->get_selectedId(), "a");
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(g->getRadios()[1]->get_text(), "Bee");
    // Three ids but two labels: index 2 falls back to its id in angle brackets, while getLabel
    // still reports that there is none.
    EXPECT_EQ(g->getRadios()[2]->get_text(), "<c>") << "an id without a label";
    EXPECT_EQ(g->getLabel(2), std::nullopt);
    // Radios are stacked 25 apart, here at 0, 25 and 50.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(g->getRadios()[i]->y, 25.0 * static_cast<double>(i));
    EXPECT_FALSE(g->getRadios()[0]->broadcastToVzUI) << "the group reports, not its radios";
}

TEST_F(UIRadioGroupTest, AClickChecksOnlyTheClickedRadioEvenTwice) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b", "c"});
    click(*g, 2);
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, false, true}));
    // A radio flips its own check on a click, so the group has to set it again or a second click
    // would clear it. The callback runs for the repeat too, hence "c" twice below.
    click(*g, 2);
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, false, true})) << "still checked";
    click(*g, 0);
    EXPECT_EQ(checks(*g), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(chosen, (Strings{"c", "c", "a"}));
    EXPECT_EQ(g->get_selectedLabel(), std::nullopt) << "no labels given";
}

TEST_F(UIRadioGroupTest, SelectingByIndexIdOrLabel) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "same", "same"}, Strings{"A", "B", "C"});
    EXPECT_EQ(g->set_selectedId(std::string("same")), "same");
    EXPECT_EQ(g->get_selectedIndex(), 2) << "the later of two equal ids";
    // Checking goes by id, so both radios named "same" are checked, while the index can hold just
    // one of them.
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(g->set_selectedLabel(std::string("A")), "A");
    EXPECT_EQ(g->get_selectedId(), "a");
    // Index 5 is past the three radios: the selection becomes -1 and all checks are cleared,
    // instead of the old choice being kept.
    EXPECT_EQ(g->set_selectedIndex(5), -1);
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(g->get_selectedId(), std::nullopt);
    EXPECT_EQ(g->set_selectedId(std::string("none")), std::nullopt);
    EXPECT_EQ(g->get_selectedIndex(), -1);
    EXPECT_EQ(g->set_selectedIndex(1), 1);
    EXPECT_EQ(checks(*g), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(chosen.empty()) << "selecting in code calls nothing";
}

TEST_F(UIRadioGroupTest, AShorterIdListOnlyHidesTheRest) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b", "c", "d", "e"});
    // Plain auto makes a copy of the list, so the handles from before the updates can be compared
    // with the later ones.
    const auto radios = g->getRadios();
    g->updateRadios(Strings{"x", "y", "z"}, Strings{"X", "Y", "Z"});
    EXPECT_EQ(g->get_numRadios(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g->getIsVisible(i), i < 3) << i;
    EXPECT_EQ(g->getRadios()[1]->get_text(), "Y");
    g->updateRadios(Strings{"1", "2", "3", "4"}, std::nullopt);
    EXPECT_TRUE(g->getIsVisible(3));
    EXPECT_EQ(g->getRadios()[3]->get_text(), "<4>");
    EXPECT_EQ(g->getRadios()[3], radios[3]) << "shown again, not made anew";
    g->updateRadios(std::nullopt, std::nullopt);
    EXPECT_EQ(g->get_numRadios(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(g->getIsVisible(i)) << "no ids: every radio hidden";
    // An index outside 0 to 4 counts as not visible.
    EXPECT_FALSE(g->getIsVisible(-1));
    EXPECT_FALSE(g->getIsVisible(5));
}

TEST_F(UIRadioGroupTest, AnInactiveRadioTakesTheInactiveStyleAndNoInput) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b"});
    const auto grey = make<CheckStyle>(vudizi::util::argb(0xFF808080u));
    g->set_inactiveStyle(grey);
    g->setRadioActive(1, false);
    EXPECT_FALSE(g->getRadios()[1]->active);
    EXPECT_TRUE(g->getRadios()[0]->active);
    EXPECT_EQ(g->getRadios()[1]->color, vudizi::util::argb(0xFF808080u));
    // Turning clickable on makes every radio active, the one switched off by hand included. The
    // group still remembers that choice and applies it at the next setRadioActive.
    g->set_clickable(true);
    EXPECT_TRUE(g->getRadios()[1]->active) << "until the next update of the actives";
    // Index -1 names no radio, yet the call still reapplies the remembered states, which is what
    // switches radio 1 off again.
    g->setRadioActive(-1, true);
    EXPECT_FALSE(g->getRadios()[1]->active);
    g->set_clickable(false);
    // Radio 0 is made active by hand so that its button reacts and the group's own clickable flag
    // is what holds the report back.
    g->getRadios()[0]->set_active(true);
    click(*g, 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(g->get_selectedIndex(), 0);
    EXPECT_TRUE(g->getRadios()[0]->checked) << "the radio flips itself; the group does nothing";
}

TEST_F(UIRadioGroupTest, WithoutAFixedSizeTheListGrowsToHoldEveryRadio) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b", "c"});
    const double radioHeight = g->getRadios()[2]->get_height();
    // The third radio starts at 50, so the list must reach 50 plus its height, with 5 more below.
    EXPECT_GE(g->getList()->get_height(), 50 + radioHeight + 5);
    EXPECT_EQ(g->getList()->amountNext, 0);
    g->set_height(10);
    EXPECT_GE(g->getList()->get_height(), 50 + radioHeight) << "only a fixed-size list takes a size";
}

TEST_F(UIRadioGroupTest, AFixedSizeListScrollsItsRadios) {
    const Ref<VzUIRadioGroup> g = group(Strings{"a", "b", "c", "d"});
    g->fixedSize = true;
    const Ref<vudizi::math::VzPoint> counts = g->setLineScroll(1, 1);
    // One line of 25 plus 1 leaves room for a single radio. Of the four, one is scrolled out
    // before it and two wait after it.
    EXPECT_EQ(g->getList()->get_height(), 25 + 1);
    EXPECT_EQ(counts->x, 1);
    EXPECT_EQ(counts->y, 2);
    counts->put();
    EXPECT_FALSE(g->getIsVisible(0));
    EXPECT_TRUE(g->getIsVisible(1));
    EXPECT_FALSE(g->getIsVisible(2));
}

} // namespace
} // namespace vztest
