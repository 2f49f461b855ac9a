/*
 * Checks a scrolling list widget: which entries show from a scroll index, where they stand, and
 * how its two scroll buttons behave. The fixture's helper builds a list of blocks at a known
 * origin, and two static helpers read back the visible entries and a button's text. A table covers
 * layout by limit, spacing and index. Separate tests then click the buttons, change the count
 * pattern, hide the list and pass in ready-made buttons.
 */
#include "engine/addons/ui/VzUIList.h"

#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/addons/ui/WidgetFixture.h"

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
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIList;

constexpr double LX = 10;
constexpr double LY = 30;

class UIListTest : public WidgetTest {
protected:
    // A list at (LX, LY) of blocks of the sizes given along its stacking axis (20 across).
    Ref<VzUIList> list(const std::vector<int32_t>& sizes, int32_t stacking, double limit, double spacing = 0,
                       const std::optional<std::string>& more = std::nullopt) {
        std::vector<Ref<VzSprite>> entries;
        for (const int32_t size : sizes)
            entries.push_back(stacking == VzUIList::STACK_VERTICAL ? block(20, size) : block(size, 20));
        // The limit goes to the stacking axis only: height for a vertical list, width for a
        // horizontal one. The other extent is 0, which sets no limit.
        const bool vertical = stacking == VzUIList::STACK_VERTICAL;
        return keep(make<VzUIList>(LX, LY, entries, vertical ? 0 : limit, vertical ? limit : 0, more,
                                   stacking, spacing));
    }
    static std::vector<int32_t> shown(const VzUIList& l, const std::vector<Ref<VzSprite>>& entries) {
        // An entry counts as shown only when it is both visible and active. Indices come out
        // ascending, so they compare directly with a table row.
        std::vector<int32_t> indices;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->visible && entries[i]->active) indices.push_back(static_cast<int32_t>(i));
        (void)l;
        return indices;
    }
    static std::string text(const Ref<VzSprite>& button) {
        auto* b = dynamic_cast<VzUIButton*>(button.get());
        // The fallback text makes a missing button or label show up as a readable mismatch instead
        // of a null dereference.
        return b && b->label ? b->label->text : "<no label>";
    }
};

struct ListWindow {
    const char* what;
    int32_t stacking;
    std::vector<int32_t> sizes;
    // Zero or less means unlimited, as two of the rows check.
    double limit;
    double spacing;
    // May lie beyond the last entry; the list then shows nothing but keeps the index.
    int32_t scrollIndex;
    std::vector<int32_t> shown;
    std::vector<double> offsets; // of the shown entries along the axis, from the list's origin
    // Equals the scroll index in these rows, even past the end: index 7 over three entries gives
    // 7.
    int32_t amountPrevious;
    // Counts what lies after the last shown entry, so an entry skipped in between is not included.
    int32_t amountNext;
};

TEST_F(UIListTest, ShowsTheEntriesThatFitFromTheScrollIndexOn) {
    const int32_t V = VzUIList::STACK_VERTICAL;
    const int32_t H = VzUIList::STACK_HORIZONTAL;
    // The misfit row, traced with limit 45: the entry of 30 fits, the one of 50 would end at 80
    // and is hidden without using space, and the one of 10 starts at 30 and ends at 40. With
    // spacing 5, the second entry runs from 25 to 45, which still fits, and the third would start
    // at 50.
    const ListWindow cases[] = {
        {"the third entry ends exactly at the limit",
         V,
         {20, 20, 20, 20, 20},
         60,
         0,
         0,
         {0, 1, 2},
         {0, 20, 40},
         0,
         2},
        {"one step on", V, {20, 20, 20, 20, 20}, 60, 0, 1, {1, 2, 3}, {0, 20, 40}, 1, 1},
        {"to the last", V, {20, 20, 20, 20, 20}, 60, 0, 2, {2, 3, 4}, {0, 20, 40}, 2, 0},
        {"no limit", V, {20, 20, 20, 20, 20}, 0, 0, 0, {0, 1, 2, 3, 4}, {0, 20, 40, 60, 80}, 0, 0},
        {"a negative limit is none", V, {20, 20}, -5, 0, 1, {1}, {0}, 1, 0},
        {"the walk goes on past a misfit", V, {30, 50, 10}, 45, 0, 0, {0, 2}, {0, 30}, 0, 0},
        {"spacing counts after each entry", V, {20, 20, 20}, 45, 5, 0, {0, 1}, {0, 25}, 0, 1},
        {"at the end nothing lies further on", V, {20, 20, 20, 20, 20}, 60, 0, 5, {}, {}, 5, 0},
        {"past the end", V, {20, 20, 20}, 60, 0, 7, {}, {}, 7, 0},
        {"horizontal", H, {20, 20, 20, 20, 20}, 50, 5, 0, {0, 1}, {0, 25}, 0, 3},
    };
    for (const ListWindow& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<VzUIList> l = list(c.sizes, c.stacking, c.limit, c.spacing);
        // The entries are copied before scrolling, because the member list also holds scroll
        // buttons that come and go with the index.
        const std::vector<Ref<VzSprite>> entries(
            l->get_members().begin(), l->get_members().begin() + static_cast<std::ptrdiff_t>(c.sizes.size()));
        l->set_scrollIndex(c.scrollIndex);
        EXPECT_EQ(shown(*l, entries), c.shown);
        // The second bound guards against a row with fewer offsets than shown indices.
        for (std::size_t i = 0; i < c.shown.size() && i < c.offsets.size(); ++i) {
            const Ref<VzSprite>& entry = entries[static_cast<std::size_t>(c.shown[i])];
            if (c.stacking == V) {
                EXPECT_EQ(entry->x, LX);
                EXPECT_EQ(entry->y, LY + c.offsets[i]);
            } else {
                EXPECT_EQ(entry->x, LX + c.offsets[i]);
                EXPECT_EQ(entry->y, LY);
            }
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i]->visible) {
                // The list's origin is (10, 30), so a hidden entry at (0, 0) cannot be mistaken
                // for one in the first slot.
                EXPECT_EQ(entries[i]->x + entries[i]->y, 0) << "hidden at the origin";
            }
        }
        EXPECT_EQ(l->amountPrevious, c.amountPrevious);
        EXPECT_EQ(l->amountNext, c.amountNext);
        // A scroll button is a member just while there is something to scroll to on its side.
        EXPECT_EQ(l->hasThis(l->prevButton), c.amountPrevious > 0);
        EXPECT_EQ(l->hasThis(l->nextButton), c.amountNext > 0);
    }
}

TEST_F(UIListTest, TheScrollButtonsSayHowManyLieHiddenAndStandBeyondTheLimit) {
    const Ref<VzUIList> l = list({20, 20, 20, 20, 20}, VzUIList::STACK_VERTICAL, 60);
    ASSERT_TRUE(l->hasThis(l->nextButton));
    EXPECT_EQ(text(l->nextButton), "2 more...");
    EXPECT_EQ(l->nextButton->x, LX);
    // The limit of 60 plus a gap of 2 gives 62.
    EXPECT_EQ(l->nextButton->y, LY + 62) << "2 below the list area";
    // One step on, entries 1 to 3 fill the 60, leaving one entry hidden on either side.
    l->onClick(1);
    ASSERT_TRUE(l->hasThis(l->prevButton));
    EXPECT_EQ(text(l->prevButton), "1 more...");
    EXPECT_EQ(l->prevButton->y, LY - l->prevButton->get_height() - 2) << "above the list area";
    EXPECT_EQ(text(l->nextButton), "1 more...");
    EXPECT_EQ(l->get_members().back(), l->nextButton) << "drawn after the entries";
    l->onClick(-1);
    EXPECT_FALSE(l->hasThis(l->prevButton)) << "nothing before the first entry";
    EXPECT_EQ(l->get_scrollIndex(), 0);
}

TEST_F(UIListTest, EveryMarkInThePatternTakesTheCount) {
    const Ref<VzUIList> l =
        list({20, 20, 20, 20, 20}, VzUIList::STACK_VERTICAL, 40, 0, std::string("<X> of <X>"));
    EXPECT_EQ(l->getMoreString(3), "3 of 3");
    EXPECT_EQ(text(l->nextButton), "3 of 3");
    // A new pattern relabels the button at once, without scrolling; one with no mark is shown as
    // written.
    l->set_moreString("none");
    EXPECT_EQ(text(l->nextButton), "none");
}

TEST_F(UIListTest, HidingTheListKeepsItsEntriesInViewMarkedVisible) {
    const Ref<VzUIList> l = list({20, 20, 20, 20}, VzUIList::STACK_VERTICAL, 40);
    const std::vector<Ref<VzSprite>> entries(l->get_members().begin(), l->get_members().begin() + 4);
    // Only the list's own flag changes. Entries 0 and 1 stay marked visible, and entry 2 stays
    // hidden because it lies outside the window of 40.
    l->set_visible(false);
    EXPECT_FALSE(l->visible);
    EXPECT_EQ(shown(*l, entries), (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(entries[2]->visible);
}

TEST_F(UIListTest, GivenButtonsScrollTheListAndTheOffsetsMoveThem) {
    Ref<VzUIButton> prev = make<VzUIButton>(0, 0, std::string("up"));
    Ref<VzUIButton> next = make<VzUIButton>(0, 0, std::string("down"));
    std::vector<Ref<VzSprite>> entries{block(20, 20), block(20, 20), block(20, 20)};
    // The first point offsets the previous button and the second the next one. With the list at
    // (0, 0), the next button lands at x 5 and y 6 + 20 + 2 = 28.
    const Ref<VzUIList> l =
        keep(make<VzUIList>(0, 0, entries, 0, 20, std::nullopt, VzUIList::STACK_VERTICAL, 0,
                            vudizi::math::VzPoint::get(3, 4), vudizi::math::VzPoint::get(5, 6), prev, next));
    EXPECT_EQ(l->nextButton, next);
    EXPECT_EQ(next->x, 5);
    EXPECT_EQ(next->y, 6 + 20 + 2);
    EXPECT_EQ(text(next), "2 more...") << "a text button shows the count";
    // Firing the button's release signal directly shows that the list has hooked itself to buttons
    // it did not create.
    next->onUp->fire();
    EXPECT_EQ(l->get_scrollIndex(), 1);
    prev->onUp->fire();
    EXPECT_EQ(l->get_scrollIndex(), 0);
}

} // namespace
} // namespace vztest
