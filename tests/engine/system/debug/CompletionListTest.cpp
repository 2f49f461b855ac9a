/*
 * Checks the completion popup from the outside: show() gives it items and an x position,
 * set_filter() narrows and orders them, and simulated keys move the selection, complete or close.
 * The rows are a fixed window onto the items, from lowerVisibleIndex to upperVisibleIndex, so
 * tests compare the item index with the row that shows it. The closed, completed and
 * selectionChanged callbacks record what the list reports to its owner.
 */
#include "engine/system/debug/completion/CompletionList.h"

#include "tests/engine/system/debug/DebugOverlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vudizi::system::debug::completion {
namespace {

using Items = std::vector<std::string>;

// Lists are destroyed before the base fixture tears down the overlay they were added to.
class CompletionListTest : public vztest::DebugOverlayFixture {
protected:
    void TearDown() override {
        for (auto& l : lists) l->destroy();
        lists.clear();
        DebugOverlayFixture::TearDown();
    }
    Ref<CompletionList> list(int32_t capacity) {
        auto l = make<CompletionList>(capacity);
        overlay->addChild(l);
        lists.push_back(l);
        return l;
    }
    // Sends a full down and up for each count, so nine times means nine separate presses, not a
    // held key.
    void press(SDL_Scancode sc, int times = 1) {
        for (int i = 0; i < times; ++i) {
            key(sc, true);
            key(sc, false);
        }
    }
    // Reads the text in the rows rather than the items, so it shows what is displayed; rows
    // without an item give an empty string.
    static Items shownLabels(const CompletionList& l) {
        Items out;
        for (const auto& e : l.entries) out.push_back(e->label->get_text());
        return out;
    }
    // Returns the position among the visible rows, not the item index, or -1 if no row is
    // selected. With item 10 selected and the window starting at 1, the result is 9.
    static int selectedRow(const CompletionList& l) {
        for (std::size_t i = 0; i < l.entries.size(); ++i)
            if (l.entries[i]->get_selected()) return static_cast<int>(i);
        return -1;
    }
    std::vector<Ref<CompletionList>> lists;
};

TEST_F(CompletionListTest, RowsAndBarOfTheCapacity) {
    auto l = list(10);
    EXPECT_FALSE(l->get_visible());
    // Ten rows of 20 each, which also puts row 3 at y 60.
    EXPECT_EQ(l->actualHeight, 200);
    ASSERT_EQ(l->entries.size(), 10u);
    EXPECT_EQ(l->entries[3]->get_y(), 60);
    EXPECT_EQ(l->scrollBar->get_x(), 150);
    EXPECT_EQ(l->scrollBar->get_width(), 5);
    EXPECT_EQ(l->scrollBar->get_height(), 200);
    EXPECT_EQ(l->entries[0]->label->get_x(), 4);
    EXPECT_EQ(l->entries[1]->background->bitmapData, CompletionListEntry::normalBitmapData);
    EXPECT_EQ(l->entries[0]->background->bitmapData, CompletionListEntry::highlightBitmapData)
        << "the first row is selected";
    EXPECT_EQ(l->entries[1]->background->bitmapData, l->entries[2]->background->bitmapData) << "shared";
    // setY() takes the y of the bottom edge: 300 less the height of 200 puts the top at 100.
    l->setY(300);
    EXPECT_EQ(l->get_y(), 100);
}

TEST_F(CompletionListTest, FiltersWithoutCaseAndSortsByPrefixThenLength) {
    struct Case {
        const char* filter;
        Items expect;
    };
    const Items all = {"Apple", "_apple", "pineapple", "ap", "grape", "__apricot"};
    // Matching ignores case, but the prefix rank does not. For "ap", the exact prefix "ap" comes
    // first, then "_apple" and "__apricot", whose prefix follows underscores, then the rest by
    // length. For "AP" no item has the prefix in that case, so length alone decides and ties keep
    // their input order. An empty filter leaves the order as given.
    const Case cases[] = {
        {"ap", {"ap", "_apple", "__apricot", "Apple", "grape", "pineapple"}},
        {"AP", {"ap", "Apple", "grape", "_apple", "pineapple", "__apricot"}},
        {"", {"Apple", "_apple", "pineapple", "ap", "grape", "__apricot"}},
        {"pine", {"pineapple"}},
    };
    auto l = list(10);
    l->show(12, all);
    EXPECT_TRUE(l->get_visible());
    EXPECT_EQ(l->get_x(), 12);
    // Each filter starts again from the full list: the empty one brings back all six items after
    // "AP".
    for (const Case& c : cases) {
        l->set_filter(std::string(c.filter));
        EXPECT_EQ(l->items, c.expect) << c.filter;
    }
    EXPECT_EQ(CompletionList::sortItems("ap", {"Apple", "_apple", "pineapple", "ap"}),
              (Items{"ap", "_apple", "Apple", "pineapple"}));
    // The rank used in sorting: 2 for a direct prefix, 1 for one after leading underscores, 0
    // otherwise, including a difference in case.
    EXPECT_EQ(CompletionList::startsWithExt("ap", "ap"), 2);
    EXPECT_EQ(CompletionList::startsWithExt("__ap", "ap"), 1);
    EXPECT_EQ(CompletionList::startsWithExt("Ap", "ap"), 0);
}

TEST_F(CompletionListTest, NoMatchClosesAndCallsClosed) {
    auto l = list(5);
    int closedCalls = 0;
    l->closed = [&] { ++closedCalls; };
    l->show(0, {"alpha", "beta"});
    l->set_filter(std::string("zz"));
    EXPECT_FALSE(l->get_visible());
    EXPECT_EQ(closedCalls, 1);
    // Closing for lack of matches keeps the filter, whereas an explicit close() clears it to
    // nullopt.
    EXPECT_EQ(l->get_filter(), std::optional<std::string>("zz"));
    EXPECT_TRUE(l->items.empty());
}

TEST_F(CompletionListTest, AnEmptyListClosesOnce) {
    auto l = list(5);
    int closedCalls = 0;
    l->closed = [&] { ++closedCalls; };
    l->show(0, {});
    EXPECT_FALSE(l->get_visible());
    EXPECT_EQ(closedCalls, 1);
    // Each refill of an empty list closes it again, once, rather than without end.
    l->set_filter(std::string("a"));
    EXPECT_EQ(closedCalls, 2);
    EXPECT_EQ(l->get_filter(), std::optional<std::string>("a"));
    // The list is already hidden here, yet an explicit close() still calls closed.
    l->close();
    EXPECT_EQ(closedCalls, 3);
    EXPECT_EQ(l->get_filter(), std::nullopt);
    EXPECT_TRUE(l->items.empty());
    l->show(0, {"alpha"});
    EXPECT_TRUE(l->get_visible()) << "it opens again with something to offer";
}

TEST_F(CompletionListTest, KeysMoveWithoutWrapping) {
    Items thirty;
    // Starting at 100 makes item i read as "item" plus 100 + i, so item 10 is "item110".
    for (int i = 0; i < 30; ++i) thirty.push_back("item" + std::to_string(100 + i));
    auto l = list(10);
    std::vector<std::optional<std::string>> changes;
    l->selectionChanged = [&](const std::optional<std::string>& s) { changes.push_back(s); };
    l->show(0, thirty);
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(l->selectedIndex, 0) << "Up on the first stays";
    press(SDL_SCANCODE_DOWN, 9);
    EXPECT_EQ(l->selectedIndex, 9);
    EXPECT_EQ(l->lowerVisibleIndex, 0) << "nine presses only move the selection";
    EXPECT_EQ(selectedRow(*l), 9);
    // The selection was on the last row, so the tenth press scrolls the window by one and the
    // selection stays on row 9.
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(l->selectedIndex, 10);
    EXPECT_EQ(l->lowerVisibleIndex, 1);
    EXPECT_EQ(l->upperVisibleIndex, 10);
    EXPECT_EQ(shownLabels(*l).front(), "item101");
    EXPECT_EQ(shownLabels(*l).back(), "item110");
    EXPECT_EQ(selectedRow(*l), 9);
    EXPECT_EQ(changes.back(), std::optional<std::string>("item110"));
    // Handle: a third of the bar, one item's share down.
    EXPECT_NEAR(l->scrollBar->handle->get_height(), 200.0 / 3, 1e-9);
    EXPECT_NEAR(l->scrollBar->handle->get_y(), 200.0 / 30, 1e-9);

    // Only 19 presses are needed to get from 10 to 29; the others must change nothing. The window
    // stops at 30 - 10 = 20, which puts the handle's lower end exactly at 200.
    press(SDL_SCANCODE_DOWN, 40);
    EXPECT_EQ(l->selectedIndex, 29) << "Down on the last stays";
    EXPECT_EQ(l->lowerVisibleIndex, 20);
    EXPECT_EQ(shownLabels(*l).back(), "item129");
    EXPECT_NEAR(l->scrollBar->handle->get_y() + l->scrollBar->handle->get_height(), 200, 1e-9);
}

TEST_F(CompletionListTest, EnterCompletesAndEscapeCloses) {
    auto l = list(4);
    std::string done;
    int closedCalls = 0;
    l->closed = [&] { ++closedCalls; };
    l->show(0, {"one", "two"});
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(l->get_visible()) << "Enter with no completed callback just closes";
    EXPECT_EQ(closedCalls, 1);
    l->completed = [&](const std::string& item) { done = item; };
    l->show(0, {"one", "two"});
    press(SDL_SCANCODE_DOWN);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(done, "two");
    EXPECT_EQ(l->get_filter(), std::nullopt);
    press(SDL_SCANCODE_DOWN);
    // The index was 1 when Enter was pressed, so closing reset it to 0 and the later Down did not
    // move it.
    EXPECT_EQ(l->selectedIndex, 0) << "a hidden list ignores keys";
    l->show(0, {"one"});
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(l->get_visible());
    // One call for each close: both Enters and the Escape.
    EXPECT_EQ(closedCalls, 3);
}

TEST_F(CompletionListTest, FewOrNoItemsFillTheBar) {
    auto l = list(10);
    l->show(0, {"a", "b"});
    // Two items in ten rows would give a handle larger than the bar, so it is capped at 200.
    EXPECT_EQ(l->scrollBar->handle->get_height(), 200);
    EXPECT_EQ(l->scrollBar->handle->get_y(), 0);
    EXPECT_EQ(shownLabels(*l)[2], "");
    // Called directly because show() with no items closes the list. A share of zero items would be
    // a division by zero, so this case needs its own answer.
    l->scrollBar->updateHandle(0, 0, 10);
    EXPECT_EQ(l->scrollBar->handle->get_height(), 200) << "no items: the handle fills the bar";
    EXPECT_EQ(l->scrollBar->handle->get_y(), 0);
    EXPECT_FALSE(std::isnan(l->scrollBar->handle->get_y()));
    auto empty = list(3);
    empty->show(0, {});
    EXPECT_FALSE(empty->get_visible()) << "nothing to offer closes it";
    // With no items there is no valid index, and the -1 must not be used to reach into items.
    EXPECT_EQ(empty->bound(3), -1);
}

TEST_F(CompletionListTest, LongItemsAreCutToTheRow) {
    auto l = list(2);
    l->show(0, {std::string(80, 'w')});
    // The width stays fixed instead of growing with the 80 characters, which is why auto-sizing
    // has to be off.
    EXPECT_EQ(l->entries[0]->label->get_width(), 150);
    EXPECT_EQ(l->entries[0]->label->get_autoSize(), platform::TextFieldAutoSize::NONE);
}

} // namespace
} // namespace vudizi::system::debug::completion
