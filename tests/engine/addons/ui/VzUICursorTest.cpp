/*
 * Drives a VzUICursor over small test widgets in a running engine and checks where the focus goes,
 * how the cursor image is placed, and which events a press sends. A test makes a cursor, adds
 * widgets, sets a starting location, and then moves either directly with _doInput or by changing
 * keys and calling tick(). The fixture records the cursor's callback in seen and the stage's mouse
 * events in stageEvents, both in order of arrival. It holds one cursor at a time, so tests that
 * need several in turn destroy the old one before making the next.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/VzBaseMultiInput.h"
#include "engine/addons/ui/VzMultiGamepad.h"
#include "engine/addons/ui/VzMultiKey.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIMouse.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKey.h"

#include "platform/display/GameInput.h"
#include "platform/display/GameInputDevice.h"
#include "platform/display/MouseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vudizi::addons::ui {
namespace {

using input::VzKey;

// A widget the cursor may land on, of a given size.
class Spot : public VzUISprite, public interfaces::ICursorPointable {
public:
    // The base must be constructed before the graphic is made. The exact size matters, because
    // tests work out centres, edges and expected cursor positions from it.
    void construct(double x, double y, int32_t width = 20, int32_t height = 10) {
        VzUISprite::construct(x, y);
        makeGraphic(width, height);
    }
};

// Returns the base sprite type so that results compare directly with the cursor's widget lists.
// With the default size the centre lies 10 right of and 5 below the given position.
Ref<VzSprite> spot(double x, double y, int32_t width = 20, int32_t height = 10) {
    return make<Spot>(x, y, width, height);
}

// One call of the cursor's callback. The widget is null when a move found nothing to land on.
struct Seen {
    std::string what;
    Ref<VzSprite> widget;
};

// A cursor over widgets of a running engine; its callback and the stage's mouse events are
// recorded in the order they come.
class VzUICursorTest : public vztest::InputHarness {
protected:
    // The base set-up comes first, because the listeners need its stage.
    void SetUp() override {
        InputHarness::SetUp();
        for (const auto type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK}) {
            const std::string name(type);
            const auto listener = platform::EventListener::lambda([this, name](platform::Event& e) {
                // The cast relies on the loop above registering for mouse event types only.
                const auto& m = static_cast<platform::MouseEvent&>(e);
                stageEvents.push_back({name, m.localX, m.localY, m.shiftKey});
            });
            // Kept with its type so that TearDown can remove the very same listener.
            listeners.emplace_back(name, listener);
            stage->addEventListener(type, listener);
        }
    }
    // Listeners go first, so destroying the cursor can no longer record anything. The cursor and
    // the devices follow while the engine is still there, and the harness is shut down last.
    void TearDown() override {
        for (const auto& [type, listener] : listeners) stage->removeEventListener(type, listener);
        if (cursor) cursor->destroy();
        cursor = nullptr;
        for (const auto& device : devices) platform::GameInput::removeDevice(device);
        InputHarness::TearDown();
    }
    // Replaces the fixture's cursor without destroying the previous one or clearing seen; a test
    // that calls this repeatedly must do both itself where it matters.
    Ref<VzUICursor> makeCursor(int32_t flags = VzUICursor::KEYS_TAB) {
        cursor = make<VzUICursor>(
            [this](const std::string& what, const Ref<VzSprite>& w) {
                seen.push_back({what, w});
            },
            VzUICursor::INPUT_KEYS, flags);
        return cursor;
    }
    // One engine step with the cursor's update after it, as a screen runs them.
    void tick() {
        // The frame must come before the cursor's update, so that the cursor sees the key, mouse
        // and pad state of this step and not of the one before.
        frame(10);
        cursor->update(0.01);
    }
    void press(int32_t code) {
        key(code, true);
        tick();
    }
    void release(int32_t code) {
        key(code, false);
        tick();
    }
    // Takes two engine steps, so press and release are never seen in the same one.
    void tap(int32_t code) {
        press(code);
        release(code);
    }
    [[nodiscard]] std::vector<std::string> stageTypes() const {
        std::vector<std::string> types;
        for (const auto& e : stageEvents) types.push_back(e.type);
        return types;
    }
    [[nodiscard]] std::vector<std::string> seenNames() const {
        std::vector<std::string> names;
        for (const auto& s : seen) names.push_back(s.what);
        return names;
    }

    struct StageEvent {
        std::string type;
        double x, y;
        bool shift;
    };
    Ref<VzUICursor> cursor;
    std::vector<Seen> seen;
    std::vector<StageEvent> stageEvents;
    std::vector<std::pair<std::string, platform::EventListener>> listeners;
    // Filled only by tests that connect pads. TearDown removes them, because GameInput is shared
    // by the whole process and would carry them into the next test.
    std::vector<Ref<platform::GameInputDevice>> devices;
};

TEST_F(VzUICursorTest, RowsAndColumnsInReadingOrder) {
    makeCursor();
    // The y values make two rows, and the x of 70 puts the lower widget between b and c, nearer to
    // b.
    const auto a = spot(10, 10), b = spot(60, 10), c = spot(110, 10), below = spot(70, 50);
    for (const auto& w : {below, c, a, b}) cursor->addWidget(w);
    ASSERT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{a, b, c, below}));
    cursor->set_location(0);
    // The arguments are steps in x and y: 1 is right or down, -1 is left or up.
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->getCurrentWidget(), b);
    cursor->_doInput(0, 1);
    EXPECT_EQ(cursor->getCurrentWidget(), below);
    // From x 70 the distances to the upper row are 60, 10 and 40, so b at x 60 wins.
    cursor->_doInput(0, -1);
    EXPECT_EQ(cursor->getCurrentWidget(), b) << "the row button nearest in x";
    cursor->set_location(2);
    cursor->_doInput(0, 1);
    EXPECT_EQ(cursor->getCurrentWidget(), below);
    // Four moves give four reports. The two set_location calls give none, so setting the focus
    // from code stays silent.
    EXPECT_EQ(seenNames(), std::vector<std::string>(4, "cursor_jump"));
    EXPECT_EQ(seen.back().widget, below);
}

TEST_F(VzUICursorTest, PastTheEndsWithAndWithoutWrapping) {
    struct Case {
        const char* what;
        bool wrap;
        int32_t start, xStep, yStep;
        // Index into the widgets in reading order. The value -2 is used because -1 already means
        // "nothing focused" as a cursor location.
        int32_t expected; // -2: the move reports no widget
    };
    // Widgets in reading order: 0 (10,10), 1 (60,10), 2 (30,50), 3 (100,90).
    const Case cases[] = {
        {"right from the last, wrapping", true, 3, 1, 0, 0},
        {"right from the last, not wrapping", false, 3, 1, 0, 3},
        {"left from the first, wrapping", true, 0, -1, 0, 3},
        {"down from the lowest, wrapping: the topmost nearest in x", true, 3, 0, 1, 1},
        {"down from the lowest, not wrapping", false, 3, 0, 1, -2},
        {"up from the top, wrapping: the lowest", true, 0, 0, -1, 3},
        {"up from the top, not wrapping", false, 1, 0, -1, -2},
    };
    for (const Case& c : cases) {
        makeCursor();
        const std::vector<Ref<VzSprite>> ws{spot(10, 10), spot(60, 10), spot(30, 50), spot(100, 90)};
        for (const auto& w : ws) cursor->addWidget(w);
        cursor->wrap = c.wrap;
        cursor->set_location(c.start);
        // Drops reports from earlier cases, so the count below belongs to this one move.
        seen.clear();
        // Wrapping down from widget 3 at x 100 reaches the top row, where x 60 is nearer than x
        // 10, giving 1. Wrapping up from widget 0 goes to the lowest row, which holds only widget
        // 3, even though widget 2 is nearer in x.
        cursor->_doInput(c.xStep, c.yStep);
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].what, "cursor_jump") << c.what;
        // A blocked vertical move reports a null widget and keeps the focus. A blocked sideways
        // move differs: it reports the widget that already has the focus.
        if (c.expected == -2) {
            EXPECT_FALSE(seen[0].widget) << c.what;
            EXPECT_EQ(cursor->get_location(), c.start) << c.what << ": the focus stays";
        } else {
            EXPECT_EQ(seen[0].widget, ws[static_cast<std::size_t>(c.expected)]) << c.what;
            EXPECT_EQ(cursor->getCurrentWidget(), ws[static_cast<std::size_t>(c.expected)]) << c.what;
        }
        cursor->destroy();
    }
}

// Without a focused widget, up and down have no starting point: the move is still reported, but
// with a null widget, and the location stays -1.
TEST_F(VzUICursorTest, AVerticalMoveWithNothingFocusedStaysPut) {
    makeCursor();
    cursor->addWidget(spot(10, 10));
    cursor->addWidget(spot(10, 50));
    ASSERT_EQ(cursor->get_location(), -1);
    for (const int32_t step : {1, -1}) {
        seen.clear();
        cursor->_doInput(0, step);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].what, "cursor_jump");
        EXPECT_FALSE(seen[0].widget);
        EXPECT_EQ(cursor->get_location(), -1);
    }
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->get_location(), 0) << "a sideways move starts at the first widget";
}

TEST_F(VzUICursorTest, ListsAreEnteredAtTheirNearEnd) {
    struct Case {
        const char* what;
        bool stacked; // one list above the other, else side by side
        // Start and end are each a list number and an index inside that list, both counted after
        // sorting by position.
        int32_t fromList, fromIndex, xStep, yStep;
        int32_t toList, toIndex;
    };
    const Case cases[] = {
        {"right off the left list", false, 0, 2, 1, 0, 1, 0},
        {"left off the left list wraps to the right list's last", false, 0, 0, -1, 0, 1, 2},
        {"right off the right list wraps to the left list's first", false, 1, 2, 1, 0, 0, 0},
        {"down into the lower list: its first widget", true, 0, 2, 0, 1, 1, 0},
        {"up into the upper list: its last widget", true, 1, 0, 0, -1, 0, 2},
        {"down off the lower list wraps to the upper one", true, 1, 2, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        makeCursor();
        std::vector<std::vector<Ref<VzSprite>>> lists(2);
        for (int32_t l = 0; l < 2; ++l)
            for (int32_t i = 0; i < 3; ++i) {
                // Side by side, the lists begin at x 10 and 210 on one row; stacked, they sit at y
                // 10 and 110. Widgets within a list are 30 apart in both layouts.
                const double x = c.stacked ? 10 + 30 * i : 10 + 200 * l + 30 * i;
                const double y = c.stacked ? 10 + 100 * l : 10;
                lists[static_cast<std::size_t>(l)].push_back(spot(x, y));
            }
        // Added in reverse, so the order checked below has to come from sorting. The first call
        // fills the list a new cursor starts with, which is why there are two lists and not three.
        cursor->addWidgetList(lists[1]);
        cursor->addWidgetList(lists[0]);
        ASSERT_EQ(cursor->lists().size(), 2u) << c.what;
        ASSERT_EQ(cursor->lists()[0]->widgets, lists[0]) << c.what << ": lists sorted by position";
        // The list is chosen before the location, because a location is an index into the current
        // list.
        cursor->set_listIndex(c.fromList);
        cursor->set_location(c.fromIndex);
        // Entering a list vertically ignores x: going down from the third widget of the lower list
        // lands on the first widget of the upper one, not on the one straight above.
        cursor->_doInput(c.xStep, c.yStep);
        EXPECT_EQ(cursor->get_listIndex(), c.toList) << c.what;
        EXPECT_EQ(cursor->getCurrentWidget(),
                  lists[static_cast<std::size_t>(c.toList)][static_cast<std::size_t>(c.toIndex)])
            << c.what;
        cursor->destroy();
    }
}

TEST_F(VzUICursorTest, ListsFromArrays) {
    makeCursor();
    const std::vector<Ref<VzSprite>> ws{spot(50, 40, 30, 20), spot(10, 60, 20, 10)};
    cursor->addWidgetList(ws);
    cursor->addWidgetList(ws);
    ASSERT_EQ(cursor->lists().size(), 1u) << "the first call fills the initial list, the second adds none";
    const CursorList& list = *cursor->lists()[0];
    // The bounds enclose both widgets. The left edge is 10 and the right edge 50 + 30 = 80, so the
    // width is 70. The top is 40 and the bottom 60 + 10 = 70, so the height is 30.
    EXPECT_EQ(list.x, 10);
    EXPECT_EQ(list.y, 40);
    EXPECT_EQ(list.width, 70);
    EXPECT_EQ(list.height, 30);
    EXPECT_EQ(list.widgets, (std::vector<Ref<VzSprite>>{ws[0], ws[1]}));

    // Groups are expanded, other sprites dropped.
    const auto group = make<VzUIGroup>();
    const auto inner = spot(5, 5);
    group->add(inner);
    group->add(make<VzSprite>(0, 0));
    // Neither the group's plain sprite nor the loose one can be pointed at, so only the inner
    // widget remains. At y 5 it lies above the first list, and its list therefore sorts to the
    // front.
    cursor->addWidgetList({group, make<VzSprite>(1, 1)});
    ASSERT_EQ(cursor->lists().size(), 2u);
    EXPECT_EQ(cursor->lists()[0]->widgets, std::vector<Ref<VzSprite>>{inner});
}

TEST_F(VzUICursorTest, RemovingClearingAndSortingByID) {
    makeCursor();
    // The hidden widget has the smallest position, so it would come first if visibility did not
    // count in the sort.
    const auto late = spot(10, 10), early = spot(50, 50), hidden = spot(0, 0);
    hidden->set_visible(false);
    for (const auto& w : {late, early, hidden}) cursor->addWidget(w);
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{late, early, hidden}));
    cursor->sortWidgets(SortMethod::ID);
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{late, early, hidden}))
        << "made first, lower id; hidden ones last";
    // Reverses the order of the two ids, so that sorting by id and sorting by position now give
    // different results.
    late->ID = early->ID + 1;
    cursor->sortWidgets(SortMethod::ID);
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{early, late, hidden}));
    cursor->sortWidgets(SortMethod::XY);
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{late, early, hidden}));
    EXPECT_TRUE(cursor->removeWidget(early));
    EXPECT_FALSE(cursor->removeWidget(early));
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{late, hidden}));
    cursor->clearWidgets();
    EXPECT_TRUE(cursor->widgets().empty());
    // Clearing leaves one empty list rather than none, the same state as a new cursor.
    EXPECT_EQ(cursor->lists().size(), 1u);
}

TEST_F(VzUICursorTest, ALayoutsCursorListsBeatItsMembers) {
    makeCursor();
    const auto ui = make<VzUI>();
    const auto a = spot(10, 10), b = spot(40, 10), c = spot(10, 80), loose = spot(200, 200);
    for (const auto& w : {a, b, c, loose}) ui->add(w);
    // The lower list is given first and the upper one is in reverse, so both the lists and their
    // contents must be sorted. The loose widget is in neither and must not turn up.
    ui->cursorLists = std::vector<std::vector<Ref<VzSprite>>>{{c}, {b, a}};
    cursor->addWidgetsFromUI(ui);
    ASSERT_EQ(cursor->lists().size(), 2u);
    EXPECT_EQ(cursor->lists()[0]->widgets, (std::vector<Ref<VzSprite>>{a, b})) << "the upper list first";
    EXPECT_EQ(cursor->lists()[1]->widgets, std::vector<Ref<VzSprite>>{c});
    // Adding from a ui also sets the focus, here to the first widget of the first list.
    EXPECT_EQ(cursor->get_listIndex(), 0);
    EXPECT_EQ(cursor->getCurrentWidget(), a);
    ui->cursorLists.reset();
    ui->destroy();

    cursor->destroy();
    makeCursor();
    // This ui has no cursor lists, so its members are used instead, sorted by position and without
    // the plain sprite.
    const auto plain = make<VzUI>();
    const auto first = spot(10, 10), second = spot(200, 200);
    for (const auto& w : {second, first}) plain->add(w);
    plain->add(make<VzSprite>(0, 0));
    cursor->addWidgetsFromUI(plain);
    EXPECT_EQ(cursor->widgets(), (std::vector<Ref<VzSprite>>{first, second})) << "every pointable member";
    plain->destroy();
}

TEST_F(VzUICursorTest, InvisibleWidgetsArePassedOver) {
    makeCursor();
    const std::vector<Ref<VzSprite>> ws{spot(10, 10), spot(40, 10), spot(70, 10), spot(100, 10)};
    for (const auto& w : ws) cursor->addWidget(w);
    cursor->set_location(0);
    ws[1]->set_visible(false);
    ws[2]->set_visible(false);
    seen.clear();
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->getCurrentWidget(), ws[3]);
    ASSERT_EQ(seen.size(), 1u) << "one report for the whole move";
    // With no visible widget left, the search must end by itself instead of circling forever. It
    // still makes one report.
    for (const auto& w : ws) w->set_visible(false);
    cursor->_doInput(1, 0);
    EXPECT_EQ(seen.size(), 2u) << "the move stops after once through the list";

    for (const auto& w : ws) w->set_visible(true);
    cursor->set_location(0);
    // The flag works once: the next move is dropped and clears it, and the move after that goes
    // through.
    cursor->ignoreNextInput = true;
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->get_location(), 0) << "swallowed";
    EXPECT_FALSE(cursor->ignoreNextInput);
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->get_location(), 1);
}

TEST_F(VzUICursorTest, FindVisibleLocation) {
    struct Case {
        const char* what;
        // One entry per widget, from left to right.
        std::vector<bool> visible;
        int32_t start;
        bool forward;
        int32_t expected;
    };
    const Case cases[] = {
        {"the first two hidden", {false, false, true, true}, 0, true, 2},
        {"all hidden", {false, false, false}, 0, true, -1},
        {"backwards from 0 starts again at the end", {false, true, false, true}, 0, false, 3},
        {"backwards, all hidden", {false, false}, 1, false, -1},
        {"a start past the end is the last", {true, true, true}, 9, true, 2},
        {"a start below 0 backwards", {true, true, false}, -3, false, 1},
        {"empty", {}, 0, true, -1},
    };
    for (const Case& c : cases) {
        makeCursor();
        for (std::size_t i = 0; i < c.visible.size(); ++i) {
            const auto w = spot(10 + 30.0 * static_cast<double>(i), 10);
            cursor->addWidget(w);
        }
        // Visibility after adding, so that the sort keeps the positions' order.
        for (std::size_t i = 0; i < c.visible.size(); ++i) cursor->widgets()[i]->set_visible(c.visible[i]);
        // A start outside the list is brought to its last widget: 9 with three widgets becomes 2.
        // Searching backwards from -3 also begins at 2, finds it hidden and settles on 1.
        cursor->findVisibleLocation(c.start, c.forward);
        EXPECT_EQ(cursor->get_location(), c.expected) << c.what;
        // The search also shows or hides the cursor itself, depending on whether it found a
        // widget.
        EXPECT_EQ(cursor->visible, c.expected >= 0) << c.what;
        cursor->destroy();
    }
}

TEST_F(VzUICursorTest, JumpToAPointPicksTheNearestCentre) {
    makeCursor();
    // The widgets cover x 0 to 40 and 40 to 80, with centres at x 20 and 60. At x 40 both contain
    // the point and both centres are 20 away, while x 41 lies in the right one only.
    const auto left = spot(0, 0, 40, 20), right = spot(40, 0, 40, 20);
    cursor->addWidget(left);
    cursor->addWidget(right);
    EXPECT_TRUE(cursor->jumpToXY(40, 5)) << "on the shared edge";
    EXPECT_EQ(cursor->getCurrentWidget(), left) << "a tie keeps the earlier one";
    EXPECT_TRUE(cursor->jumpToXY(41, 5));
    EXPECT_EQ(cursor->getCurrentWidget(), right);
    EXPECT_FALSE(cursor->jumpToXY(200, 200));
    EXPECT_EQ(cursor->getCurrentWidget(), right) << "the focus stays";
    right->set_visible(false);
    EXPECT_FALSE(cursor->jumpToXY(60, 5)) << "hidden widgets are not under the point";
    EXPECT_TRUE(cursor->jumpTo(left));
    EXPECT_EQ(cursor->get_location(), 0);
    // This widget was never added. Standing at the same position as one in the list does not help,
    // since jumpTo looks for the widget itself.
    EXPECT_FALSE(cursor->jumpTo(spot(0, 0)));
}

TEST_F(VzUICursorTest, TheCursorFlipsAtTheScreenEdges) {
    // The game is 1280 x 720; the cursor's default image is 32 x 32.
    struct Case {
        const char* what;
        Ref<Anchor> anchor;
        double wx, wy;
        double cx, cy;
        bool flipX, flipY;
    };
    // The anchor gives an offset in x and y, then the side of the widget, then the side of the
    // cursor placed against it. By default the cursor's right edge stands 2 left of the widget,
    // vertically centred. Each case gets an anchor of its own.
    const auto dflt = [] { return make<Anchor>(-2, 0, "left", "center", "right", "center"); };
    const Case cases[] = {
        {"default, room on the left", dflt(), 100, 100, 100 - 2 - 32, 100 + 5 - 16, false, false},
        {"default, at x 0: on the right, mirrored", dflt(), 0, 100, 0 + 20 + 2, 100 + 5 - 16, true, false},
        {"default, near the bottom: no bottom rule to flip", dflt(), 100, 710, 100 - 2 - 32, 710 + 5 - 16,
         false, true},
        {"right of the widget, past the right edge", make<Anchor>(2, 0, "right", "top", "left", "top"), 1250,
         100, 1250 - 2 - 32, 100, true, false},
        {"right of the widget, just fitting", make<Anchor>(2, 0, "right", "top", "left", "top"), 1226, 100,
         1226 + 20 + 2, 100, false, false},
        {"below the widget, past the bottom", make<Anchor>(0, 2, "left", "bottom", "left", "top"), 100, 700,
         100, 700 - 2 - 32, false, true},
        {"above the widget, past the top", make<Anchor>(0, -2, "left", "top", "left", "bottom"), 100, 10, 100,
         10 + 10 + 2, false, true},
    };
    for (const Case& c : cases) {
        makeCursor();
        ASSERT_EQ(cursor->get_width(), 32) << "the big finger on a 720-pixel screen";
        // Set before the location, because the cursor is placed when the focus changes.
        cursor->anchor = c.anchor;
        cursor->addWidget(spot(c.wx, c.wy));
        cursor->set_location(0);
        // At x 1226 the cursor ends at 1226 + 20 + 2 + 32 = 1280, exactly the screen width, and
        // stays. At 1250 it would end at 1304, so it moves to the widget's left. Near the bottom
        // the default anchor sets flipY while y stays at 699, because centring has no opposite
        // side.
        EXPECT_DOUBLE_EQ(cursor->x, c.cx) << c.what;
        EXPECT_DOUBLE_EQ(cursor->y, c.cy) << c.what;
        EXPECT_EQ(cursor->flipX, c.flipX) << c.what;
        EXPECT_EQ(cursor->flipY, c.flipY) << c.what;
        cursor->destroy();
    }
    // Moving on to a widget with room puts the cursor back on the left, unmirrored.
    makeCursor();
    cursor->addWidget(spot(0, 100));
    cursor->addWidget(spot(300, 100));
    cursor->set_location(0);
    EXPECT_TRUE(cursor->flipX);
    cursor->_doInput(1, 0);
    EXPECT_FALSE(cursor->flipX);
    EXPECT_DOUBLE_EQ(cursor->x, 300 - 2 - 32);
}

TEST_F(VzUICursorTest, TheSmallFingerBelow400Pixels) {
    // The image is chosen from the screen height while the cursor is being made, so changing the
    // global briefly is enough. It is restored before the checks, so a failure cannot leave it
    // changed for other tests. At 400 the large image is already used.
    const int32_t height = VzG::height;
    VzG::height = 320;
    const auto small = make<VzUICursor>(nullptr);
    VzG::height = 400;
    const auto big = make<VzUICursor>(nullptr);
    VzG::height = height;
    EXPECT_EQ(small->get_width(), 16);
    EXPECT_EQ(big->get_width(), 32);
    small->destroy();
    big->destroy();
}

TEST_F(VzUICursorTest, DefaultBindings) {
    struct Case {
        const char* what;
        int32_t flags;
        // Expected number of bindings in each of the cursor's input lists.
        std::size_t up, down, left, right, click;
    };
    const Case cases[] = {
        {"Tab", VzUICursor::KEYS_TAB, 0, 0, 1, 1, 1},
        {"arrows and WASD: one Enter", VzUICursor::KEYS_ARROWS | VzUICursor::KEYS_WASD, 2, 2, 2, 2, 1},
        {"everything: one Enter, one pad A", 0x11111111, 6, 6, 8, 8, 2},
        {"sticks: one per stick and list", VzUICursor::GAMEPAD_LEFT_STICK | VzUICursor::GAMEPAD_RIGHT_STICK,
         2, 2, 2, 2, 1},
    };
    // Direction bindings add up over the chosen groups, but click bindings do not: two keyboard
    // groups share one, and so do the two sticks. Tab alone has no binding for up or down, only
    // one each for left and right.
    for (const Case& c : cases) {
        makeCursor(c.flags);
        EXPECT_EQ(cursor->keysUp->size(), c.up) << c.what;
        EXPECT_EQ(cursor->keysDown->size(), c.down) << c.what;
        EXPECT_EQ(cursor->keysLeft->size(), c.left) << c.what;
        EXPECT_EQ(cursor->keysRight->size(), c.right) << c.what;
        EXPECT_EQ(cursor->keysClick->size(), c.click) << c.what;
        cursor->destroy();
    }
}

TEST_F(VzUICursorTest, TabMovesShiftTabMovesBackArrowsDoNothing) {
    makeCursor();
    const std::vector<Ref<VzSprite>> ws{spot(10, 10), spot(60, 10), spot(10, 60)};
    for (const auto& w : ws) cursor->addWidget(w);
    cursor->findVisibleLocation(0);
    // Key code 9 is Tab, 16 is Shift, and 37 to 40 are the left, up, right and down arrows.
    tap(9);
    EXPECT_EQ(cursor->getCurrentWidget(), ws[1]);
    // Shift is set without a step of its own, so it is already down in the step where Tab is first
    // seen.
    key(16, true);
    tap(9);
    key(16, false);
    EXPECT_EQ(cursor->getCurrentWidget(), ws[0]);
    tap(40);
    tap(39);
    EXPECT_EQ(cursor->getCurrentWidget(), ws[0]) << "arrows are not bound by default";
}

TEST_F(VzUICursorTest, UpAndLeftInOneFrameMakeTwoMovesUpFirst) {
    makeCursor(VzUICursor::KEYS_ARROWS | VzUICursor::KEYS_WASD);
    const std::vector<Ref<VzSprite>> ws{spot(10, 10), spot(60, 10), spot(10, 60), spot(60, 60)};
    for (const auto& w : ws) cursor->addWidget(w);
    cursor->set_location(3);
    seen.clear();
    // Both keys change before the single tick, so the cursor meets them in the same update. From
    // (60,60), up leads to (60,10) and then left to (10,10). The other order would pass through
    // (10,60).
    key(38, true);
    key(37, true);
    tick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].widget, ws[1]) << "up first";
    EXPECT_EQ(seen[1].widget, ws[0]);
}

TEST_F(VzUICursorTest, AHiddenCursorIsRevealedWhereItWas) {
    makeCursor();
    for (int i = 0; i < 4; ++i) cursor->addWidget(spot(10 + 40.0 * i, 10));
    cursor->set_location(2);
    cursor->set_visible(false);
    // The press is spent on showing the cursor, so the focus stays at 2 instead of moving on to 3.
    tap(9);
    EXPECT_TRUE(cursor->visible);
    EXPECT_EQ(cursor->get_location(), 2);
}

TEST_F(VzUICursorTest, HoldingEnterPressesParksAndClicks) {
    makeCursor();
    const auto button = spot(100, 200, 40, 20);
    cursor->addWidget(spot(10, 10));
    cursor->addWidget(button);
    cursor->set_location(1);
    // Puts the real pointer away from the button and lets the engine take that in, so parking the
    // mouse and returning it can be told apart.
    stage->setMousePosition(500, 400);
    tick();
    seen.clear();
    key(13, true);
    tick();
    EXPECT_EQ(stageTypes(), (std::vector<std::string>{"mouseDown", "mouseMove"}));
    EXPECT_EQ(seenNames(), std::vector<std::string>{"cursor_down"});
    ASSERT_FALSE(stageEvents.empty());
    // The centre of the button: 100 + 40 / 2 and 200 + 20 / 2.
    EXPECT_DOUBLE_EQ(stageEvents[0].x, 120);
    EXPECT_DOUBLE_EQ(stageEvents[0].y, 210);
    // Each further step with the key held sends one more mouseMove but no second mouseDown.
    tick();
    tick();
    EXPECT_EQ(VzG::mouse->_globalScreenX, 120) << "parked on the centre while held";
    EXPECT_EQ(VzG::mouse->_globalScreenY, 210);
    EXPECT_EQ(stageTypes(), (std::vector<std::string>{"mouseDown", "mouseMove", "mouseMove", "mouseMove"}));
    key(13, false);
    tick();
    EXPECT_EQ(stageTypes(), (std::vector<std::string>{"mouseDown", "mouseMove", "mouseMove", "mouseMove",
                                                      "mouseUp", "click"}));
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"cursor_down", "cursor_click"}));
    EXPECT_EQ(seen.back().widget, button);
    EXPECT_EQ(VzG::mouse->_globalScreenX, 500) << "back under the real pointer";
    // One more step after the release must send nothing: the six events are one mouseDown, three
    // mouseMoves, one mouseUp and one click.
    tick();
    EXPECT_EQ(VzG::mouse->_globalScreenY, 400);
    EXPECT_EQ(stageEvents.size(), 6u);
}

TEST_F(VzUICursorTest, PressAndReleaseAreScaledByTheZoomMovesAreNot) {
    makeCursor();
    cursor->addWidget(spot(100, 200, 40, 20));
    cursor->set_location(0);
    VzG::camera->set_zoom(2);
    tap(13);
    ASSERT_EQ(stageTypes(), (std::vector<std::string>{"mouseDown", "mouseMove", "mouseUp", "click"}));
    const auto& move = stageEvents[1];
    // These are the mouseDown, mouseUp and click. The mouseMove at index 1 is the unscaled
    // reference, so with a zoom of 2 the others must lie at twice its coordinates.
    for (const std::size_t i : {0u, 2u, 3u}) {
        EXPECT_DOUBLE_EQ(stageEvents[i].x, move.x * 2) << stageEvents[i].type;
        EXPECT_DOUBLE_EQ(stageEvents[i].y, move.y * 2) << stageEvents[i].type;
    }
}

TEST_F(VzUICursorTest, IgnoreNextInputSwallowsOnlyThePress) {
    makeCursor();
    cursor->addWidget(spot(100, 200));
    cursor->set_location(0);
    // The flag is used up by the press, so mouseDown and cursor_down are missing, while the
    // release that follows still sends mouseUp and click and reports cursor_click.
    cursor->ignoreNextInput = true;
    press(13);
    release(13);
    EXPECT_EQ(stageTypes(), (std::vector<std::string>{"mouseMove", "mouseUp", "click"}));
    EXPECT_EQ(seenNames(), std::vector<std::string>{"cursor_click"});
}

TEST_F(VzUICursorTest, WithoutDispatchingTheCallbackStillHearsAndTheMouseReturns) {
    makeCursor();
    cursor->addWidget(spot(100, 200));
    cursor->set_location(0);
    cursor->dispatchEvents = false;
    stage->setMousePosition(30, 40);
    tick();
    press(13);
    EXPECT_EQ(VzG::mouse->_globalScreenX, 30) << "not parked";
    // Moves the engine's mouse away from the real pointer, so that its return to 30 on the release
    // can be seen.
    VzG::mouse->setGlobalScreenPositionUnsafe(7, 8);
    release(13);
    EXPECT_TRUE(stageEvents.empty());
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"cursor_down", "cursor_click"}));
    EXPECT_EQ(VzG::mouse->_globalScreenX, 30) << "set back to the real pointer on the release";
}

TEST_F(VzUICursorTest, PadChoiceByPreference) {
    makeCursor(VzUICursor::KEYS_TAB | VzUICursor::GAMEPAD_DPAD);
    EXPECT_FALSE(cursor->get_gamepad());
    for (int i = 0; i < 2; ++i) {
        // The first device connected gets id 0 and the second id 1, which the lookups and the
        // expected results below rely on.
        devices.push_back(make<platform::GameInputDevice>("pad" + std::to_string(i), "Xbox 360 Controller"));
        platform::GameInput::addDevice(devices.back());
    }
    const auto first = VzG::gamepads->getByID(0), second = VzG::gamepads->getByID(1);
    struct Case {
        const char* what;
        GamepadAutoConnectPreference preference;
        // The pads expected from getGamepad(false) and getGamepad(true). The first follows the
        // preference strictly and may be null. The second falls back to the first connected pad,
        // even when the preference is never.
        Ref<input::VzGamepad> byPreference, exhaustive;
    };
    const Case cases[] = {
        {"never", GamepadAutoConnectPreference::Never(), nullptr, first},
        {"first active, none has input", GamepadAutoConnectPreference::FirstActive(), nullptr, first},
        {"last active", GamepadAutoConnectPreference::LastActive(), second, second},
        {"by id", GamepadAutoConnectPreference::GamepadID(1), second, second},
        {"an id past the list", GamepadAutoConnectPreference::GamepadID(2), nullptr, first},
        {"a negative id", GamepadAutoConnectPreference::GamepadID(-1), nullptr, first},
    };
    for (const Case& c : cases) {
        cursor->gamepadAutoConnect = c.preference;
        EXPECT_EQ(cursor->getGamepad(false), c.byPreference) << c.what;
        EXPECT_EQ(cursor->getGamepad(true), c.exhaustive) << c.what;
    }
    // This preference waits for input. Both pads are idle, so the tick must leave the cursor
    // without a pad.
    cursor->gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
    tick();
    EXPECT_FALSE(cursor->get_gamepad()) << "an idle pad is not taken by preference";

    const std::vector<Ref<VzSprite>> ws{spot(10, 10), spot(10, 60)};
    for (const auto& w : ws) cursor->addWidget(w);
    cursor->set_location(0);
    // Input on the second pad makes it the first active one. The same step must both adopt the pad
    // and act on the press, so the press is not lost.
    devices[1]->getControlAt(18)->value = 1; // the D-pad down of the second pad
    tick();
    EXPECT_EQ(cursor->get_gamepad(), second);
    EXPECT_EQ(cursor->getCurrentWidget(), ws[1]) << "the pad's first press already moves";
    // Bindings made before a pad was known must now point to the adopted one. The cast passes over
    // keyboard bindings in the same lists.
    for (const auto& list : {cursor->keysDown, cursor->keysClick})
        for (const auto& input : *list)
            if (const auto* pad = dynamic_cast<const VzMultiGamepad*>(input.get())) {
                EXPECT_EQ(pad->gamepad, second);
            }
}

TEST_F(VzUICursorTest, TheMouseTakesTheFocusButNotTheVisibility) {
    makeCursor();
    const auto a = spot(10, 10, 40, 20), b = spot(100, 10, 40, 20);
    cursor->addWidget(a);
    cursor->addWidget(b);
    cursor->set_location(0);
    cursor->set_visible(false);
    // Inside b, which covers x 100 to 140 and y 10 to 30. The focus follows the pointer although
    // the cursor is hidden, and the cursor stays hidden.
    stage->setMousePosition(110, 15);
    tick();
    EXPECT_EQ(cursor->getCurrentWidget(), b);
    EXPECT_FALSE(cursor->visible);
    cursor->set_visible(true);
    stage->setMousePosition(300, 300);
    tick();
    EXPECT_EQ(cursor->getCurrentWidget(), b) << "nothing under the pointer";
    EXPECT_TRUE(cursor->visible);
}

TEST_F(VzUICursorTest, TheCursorInstallsOneUIMouseAndDestroyLetsGo) {
    makeCursor();
    const auto mouse = cursor->newMouse();
    ASSERT_TRUE(mouse);
    EXPECT_EQ(VzG::mouse, mouse);
    // A second cursor beside the fixture's own, so the mouse installed by the first is already in
    // place when this one is made.
    const auto second = make<VzUICursor>(nullptr);
    EXPECT_EQ(second->newMouse(), mouse) << "the installed one is shared";
    // Destroying drops this cursor's references to the mouse, its bindings and its anchor, but
    // leaves the global mouse alone, since the other cursor still uses it.
    second->destroy();
    EXPECT_FALSE(second->newMouse());
    EXPECT_FALSE(second->keysClick);
    EXPECT_FALSE(second->anchor);
    EXPECT_EQ(VzG::mouse, mouse) << "the mouse stays installed";
    EXPECT_TRUE(second->lists().empty());
    // A repeated destroy must cope with everything already being released.
    second->destroy();
}

} // namespace
} // namespace vudizi::addons::ui
