/*
 * Exercises the debug Window from construction to destruction: layout, size limits, bounds, saved
 * visibility and pointer control. Windows without a close button take the next number from
 * WINDOW_AMOUNT, and that id is their index in the saved "windowSettings" list, so the order of
 * construction decides which entry a window reads. The counter and the save data are shared by all
 * windows, which is why some tests set the counter by hand. Dragging and resizing are driven
 * through the stage, and need the window to be in the overlay.
 */
#include "engine/system/debug/Window.h"

#include "engine/core/VzSave.h"
#include "engine/system/debug/DebugClasses.h"
#include "engine/system/debug/GraphicInteractive.h"
#include "engine/system/debug/VzSystemButton.h"
#include "engine/system/debug/completion/CompletionListEntry.h"
#include "engine/system/debug/watch/TrackerProfile.h"
#include "platform/display/SharedObject.h"
#include "platform/display/TextFormat.h"
#include "tests/engine/system/debug/DebugOverlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vudizi::system::debug {
namespace {

using platform::Rectangle;

class WindowTest : public vztest::DebugOverlayFixture {
protected:
    // Places the window before adding it, then runs a step before the test sends any pointer
    // input. A window put back on the stage later gets the same step.
    Ref<Window> open(double w, double h, bool resizable = true,
                     std::optional<Rectangle> bounds = std::nullopt, bool closable = false, double x = 0,
                     double y = 0) {
        auto window = make<Window>("Panel", nullptr, w, h, resizable, bounds, closable);
        window->reposition(x, y);
        overlay->addChild(window);
        step();
        return window;
    }
    // Fetches the list anew on each call, so a test sees one that a window has just grown or
    // replaced. The result can be null when the saved value is not a list, so callers assert it
    // first.
    static const DynamicArray* settings() {
        const Dynamic& value = saveData()->get("windowSettings");
        return value.getArray();
    }
};

TEST_F(WindowTest, BuildsItsPartsInPlace) {
    auto plain = make<Window>("Plain", nullptr);
    EXPECT_EQ(plain->get_header()->get_scaleX(), 1) << "no size, no layout until the first resize";
    EXPECT_EQ(plain->get_windowWidth(), 0);
    EXPECT_EQ(plain->get_title()->get_x(), 2);
    EXPECT_EQ(plain->get_title()->get_y(), -1);
    EXPECT_DOUBLE_EQ(plain->get_title()->get_alpha(), 0.8);
    EXPECT_EQ(plain->get_title()->get_text(), "Plain");
    const auto format = plain->get_title()->get_defaultTextFormat();
    EXPECT_EQ(format->font, "Monsterrat");
    EXPECT_EQ(format->size, 12.0);
    EXPECT_EQ(format->color, 0xFFFFFFu);
    EXPECT_FALSE(plain->get_title()->selectable);
    ASSERT_TRUE(plain->get_handle());
    EXPECT_FALSE(plain->get_closeButton());
    EXPECT_EQ(plain->getChildIndex(plain->get_shadow().get()), 0);
    EXPECT_EQ(plain->getChildIndex(plain->get_title().get()), 3);
    EXPECT_EQ(plain->getChildIndex(plain->get_handle().get()), 4);

    // Sizes lose their sign and fraction: 120.9 becomes 120 and -80.2 becomes 80. The parts follow
    // from these: the 10 by 10 handle sits at 110, 70, the background fills the 80 - 15 = 65 rows
    // under the header, and the shadow starts at 80.
    auto full = make<Window>("Full", make<GraphicInteractive>(0, 0), 120.9, -80.2, true, std::nullopt, true);
    EXPECT_EQ(full->get_windowWidth(), 120);
    EXPECT_EQ(full->get_windowHeight(), 80);
    ASSERT_TRUE(full->get_icon());
    EXPECT_EQ(full->get_icon()->get_x(), 5);
    EXPECT_EQ(full->get_icon()->get_y(), 2);
    EXPECT_DOUBLE_EQ(full->get_icon()->get_alpha(), 0.8);
    // The title's own margin of 2, the icon's x of 5 and 11 more, so an icon pushes the title from
    // 2 to 18.
    EXPECT_EQ(full->get_title()->get_x(), 2 + 5 + 11);
    ASSERT_TRUE(full->get_closeButton());
    EXPECT_EQ(full->get_closeButton()->get_x(), 120 - 8 - 3);
    EXPECT_EQ(full->get_closeButton()->get_y(), 3);
    EXPECT_DOUBLE_EQ(full->get_closeButton()->get_alpha(), 0.8);
    EXPECT_EQ(full->get_handle()->get_x(), 110);
    EXPECT_EQ(full->get_handle()->get_y(), 70);
    EXPECT_EQ(full->get_header()->get_scaleX(), 120);
    EXPECT_EQ(full->get_background()->get_y(), 15);
    EXPECT_EQ(full->get_background()->get_scaleY(), 65);
    EXPECT_EQ(full->get_shadow()->get_y(), 80);

    auto fixed = make<Window>("Fixed", nullptr, 60, 40, false);
    EXPECT_FALSE(fixed->get_handle());
}

TEST_F(WindowTest, OnlyWindowsWithoutCloseButtonTakeIdsAndSavedVisibility) {
    auto first = make<Window>("a");
    // Built between the other two to show that it uses up no id: the window after it still gets 1.
    auto closable = make<Window>("b", nullptr, 0, 0, true, std::nullopt, true);
    auto second = make<Window>("c");
    EXPECT_EQ(first->get_id(), 0);
    EXPECT_EQ(second->get_id(), 1);
    EXPECT_EQ(Window::WINDOW_AMOUNT, 2);
    EXPECT_TRUE(closable->get_visible());
    closable->setVisible(false);
    ASSERT_TRUE(settings());
    EXPECT_EQ(settings()->size(), 10u) << "a closable window writes nothing";
}

TEST_F(WindowTest, SizesClampLowerFirstAndTheUpperLimitWins) {
    struct Case {
        const char* what;
        std::optional<Rectangle> bounds;
        double w, h;
        int32_t width, height;
    };
    // In the last row 10 by 10 is first raised to the minimum of 50 by 30 and then cut to the
    // bounds' 40 by 20. Clamping in the other order would give 50 by 30.
    const Case cases[] = {
        {"absolute, then the minimum height", std::nullopt, -200, 10, 200, 30},
        {"truncated", std::nullopt, 99.9, 45.99, 99, 45},
        {"minimum on both", std::nullopt, 0, 0, 50, 30},
        {"within the bounds' size", Rectangle(0, 0, 100, 100), 300, 300, 100, 100},
        {"bounds smaller than the minimum", Rectangle(0, 0, 40, 20), 10, 10, 40, 20},
    };
    for (const Case& c : cases) {
        auto window = make<Window>("w", nullptr, 0, 0, true, c.bounds, true);
        window->resize(c.w, c.h);
        EXPECT_EQ(window->get_windowWidth(), c.width) << c.what;
        EXPECT_EQ(window->get_windowHeight(), c.height) << c.what;
    }
    auto free = make<Window>("w", nullptr, 0, 0, true, std::nullopt, true);
    // Without bounds the upper limit is close to the largest double, so in practice only the
    // minimum applies.
    EXPECT_GT(free->maxSize->x, 1.79e308);
    EXPECT_GT(free->maxSize->y, 1.79e308);
}

TEST_F(WindowTest, BoundsKeepTheWindowInsideAndUpdateBoundsMovesNothing) {
    struct Case {
        const char* what;
        Rectangle bounds;
        double x, y;
        double expectX, expectY;
    };
    // The window is 100 by 80. At 390, 290 its far edges pass 400 and 300, so it moves back to 400
    // - 100 and 300 - 80. In the last row the right edge of the bounds is 10 + 60 = 70, and 70 -
    // 100 = -30 stands even though it lies left of the bounds: the right side wins over the left.
    const Case cases[] = {
        {"inside stays", Rectangle(0, 0, 400, 300), 20, 30, 20, 30},
        {"past the right and bottom", Rectangle(0, 0, 400, 300), 390, 290, 300, 220},
        {"left of and above", Rectangle(50, 60, 400, 300), 0, 0, 50, 60},
        {"narrower than the window: right minus width", Rectangle(10, 10, 60, 300), 40, 20, 70 - 100, 20},
    };
    for (const Case& c : cases) {
        auto window = make<Window>("w", nullptr, 100, 80, true, std::nullopt, true);
        window->updateBounds(c.bounds);
        window->reposition(c.x, c.y);
        EXPECT_EQ(window->get_x(), c.expectX) << c.what;
        EXPECT_EQ(window->get_y(), c.expectY) << c.what;
        EXPECT_EQ(window->get_windowWidth(), 100) << c.what << ": bounds resize nothing";
    }
    auto window = make<Window>("w", nullptr, 300, 200, true, std::nullopt, true);
    window->reposition(500, 500);
    // Only the limits change here. The size follows at the next resize and the position at the
    // next bound or reposition, so a caller that wants both must ask for both.
    window->updateBounds(Rectangle(0, 0, 100, 100));
    EXPECT_EQ(window->get_x(), 500);
    EXPECT_EQ(window->get_windowWidth(), 300);
    EXPECT_EQ(window->maxSize->x, 100);
    window->resize(300, 200);
    EXPECT_EQ(window->get_windowWidth(), 100);
    // The window is now 100 wide in bounds 100 wide, so 500 is brought back to 100 - 100 = 0.
    window->bound();
    EXPECT_EQ(window->get_x(), 0);
}

TEST_F(WindowTest, MissingSettingsAreWrittenAndFlushedBeforeTheFirstRead) {
    ASSERT_FALSE(saveData()->has("windowSettings"));
    // Building the first window is what creates the list: ten true entries are stored, then the
    // window reads its own entry 0 and so starts visible.
    auto first = make<Window>("a");
    EXPECT_TRUE(first->get_visible());
    ASSERT_TRUE(settings());
    ASSERT_EQ(settings()->size(), 10u);
    for (const Dynamic& entry : *settings()) EXPECT_EQ(entry, Dynamic(true));

    // Flushed: a new run of the program reads the list back from the file.
    platform::SharedObject::discardAll();
    ASSERT_TRUE(VzG::save->bind("vudizi"));
    ASSERT_TRUE(settings());
    EXPECT_EQ(settings()->size(), 10u);
}

TEST_F(WindowTest, TheEleventhWindowStartsHiddenAndSetVisibleGrowsTheList) {
    std::vector<Ref<Window>> windows;
    // The ids run from 0 to 10, while the stored list covers only 0 to 9.
    for (int i = 0; i < 11; ++i) windows.push_back(make<Window>("w" + std::to_string(i)));
    EXPECT_TRUE(windows[9]->get_visible());
    EXPECT_FALSE(windows[10]->get_visible()) << "no entry reads false";

    auto button = make<VzSystemButton>(make<platform::BitmapData>(4, 4), nullptr, true);
    windows[10]->toggleButton = button;
    windows[10]->setVisible(true);
    ASSERT_EQ(settings()->size(), 11u);
    EXPECT_EQ(settings()->at(10), Dynamic(true));
    // The button shows the opposite of the window's visibility: not toggled while the window is
    // shown, toggled once it is hidden.
    EXPECT_FALSE(button->toggled);
    windows[3]->toggleButton = button;
    windows[3]->toggleVisible();
    EXPECT_EQ(settings()->at(3), Dynamic(false));
    EXPECT_TRUE(button->toggled);

    platform::SharedObject::discardAll();
    ASSERT_TRUE(VzG::save->bind("vudizi"));
    ASSERT_EQ(settings()->size(), 11u) << "each write is flushed";
    EXPECT_EQ(settings()->at(3), Dynamic(false));
    // The next window takes id 3 and so reads the entry that was saved as false above, as a window
    // in a new run would.
    Window::WINDOW_AMOUNT = 3;
    EXPECT_FALSE(make<Window>("again")->get_visible());
}

TEST_F(WindowTest, ForeignSettingsReadFalseAndNeverCrash) {
    saveData()->set("windowSettings", Dynamic("all of them"));
    auto first = make<Window>("a");
    EXPECT_FALSE(first->get_visible()) << "a value that is not a list";
    EXPECT_EQ(saveData()->get("windowSettings"), Dynamic("all of them")) << "reading leaves it alone";
    // Unlike a read, a write replaces the foreign value with a list and then sets entry 0.
    first->setVisible(true);
    ASSERT_TRUE(settings()) << "a write needs a list";
    EXPECT_EQ(settings()->at(0), Dynamic(true));

    // With the counter back at 0, the three windows read entries 0, 1 and 2 in turn. Only a real
    // boolean true shows a window; the number 1 and the text "true" are not converted.
    saveData()->set("windowSettings", Dynamic::array({Dynamic(1), Dynamic("true"), Dynamic(true)}));
    Window::WINDOW_AMOUNT = 0;
    EXPECT_FALSE(make<Window>("int")->get_visible());
    EXPECT_FALSE(make<Window>("text")->get_visible());
    EXPECT_TRUE(make<Window>("bool")->get_visible());

    // With the save unbound there is nothing to read, which counts as false. Showing the window by
    // hand still works, though there is nowhere to store it.
    VzG::save->destroy();
    auto unbound = make<Window>("unbound");
    EXPECT_FALSE(unbound->get_visible());
    unbound->setVisible(true);
    EXPECT_TRUE(unbound->get_visible());
}

TEST_F(WindowTest, TitleBarDragMovesByThePointersTravel) {
    auto window = open(120, 80, true, std::nullopt, true, 100, 50);
    // A second window gives the order something to change: the first starts at index 0 and can be
    // seen to rise to 1.
    auto other = open(60, 40, true, std::nullopt, true, 400, 200);
    ASSERT_EQ(overlay->getChildIndex(window.get()), 0);
    // From the press at 110, 55 to the last point 170, 95 the pointer travels 60 and 40, which
    // takes the window from 100, 50 to 160, 90.
    drag(110, 55, {{130, 70}, {170, 95}});
    EXPECT_EQ(window->get_x(), 160);
    EXPECT_EQ(window->get_y(), 90);
    EXPECT_EQ(overlay->getChildIndex(window.get()), 1) << "a press on it brings it to the front";
    EXPECT_FALSE(window->get_dragging());
    pointer(300, 300);
    EXPECT_EQ(window->get_x(), 160) << "released: moves no more";

    // Above the stage's top the local pointer is raised to 0 for hovering, but the drag follows
    // the parent's pointer; bounds keep it inside.
    window->updateBounds(Rectangle(0, 0, WIDTH, HEIGHT));
    // The grab is 10, 5 inside the window, so a pointer at 0, 0 asks for -10, -5 and the bounds
    // raise both to 0.
    drag(170, 95, {{5, 2}, {0, 0}});
    EXPECT_EQ(window->get_x(), 0);
    EXPECT_EQ(window->get_y(), 0);
    (void)other;
}

TEST_F(WindowTest, HandleResizeKeepsTheGrabOffsetAndClamps) {
    auto window = open(120, 80, true, Rectangle(0, 0, 300, 200), true, 20, 20);
    // The handle is the 10 by 10 corner: grabbed 3 pixels inside its right and bottom edges.
    pointer(20 + 117, 20 + 77);
    EXPECT_TRUE(window->get_overHandle());
    button(true, 137, 97);
    EXPECT_TRUE(window->get_resizing());
    pointer(137, 97);
    EXPECT_EQ(window->get_windowWidth(), 120) << "a press without motion keeps the size";
    EXPECT_EQ(window->get_windowHeight(), 80);
    // The pointer is 167, 107 from the window's corner; adding the 3 pixels kept from the grab
    // gives 170 by 110. Without that offset the size would jump by 3 on the first move.
    pointer(187, 127);
    EXPECT_EQ(window->get_windowWidth(), 170);
    EXPECT_EQ(window->get_windowHeight(), 110);
    // Here the distance is 1 plus 3, far below the minimum. The resize stays under way while
    // clamped, so the next move can grow the window again.
    pointer(21, 21);
    EXPECT_EQ(window->get_windowWidth(), 50) << "the minimum";
    EXPECT_EQ(window->get_windowHeight(), 30);
    pointer(600, 350);
    EXPECT_EQ(window->get_windowWidth(), 300) << "the bounds' size";
    EXPECT_EQ(window->get_windowHeight(), 200);
    // Any release on the stage ends it, wherever the pointer is.
    button(false, 600, 350);
    EXPECT_FALSE(window->get_resizing());
    pointer(200, 100);
    EXPECT_EQ(window->get_windowWidth(), 300);
}

TEST_F(WindowTest, AHiddenParentNeitherDragsNorResizes) {
    auto window = open(120, 80, true, std::nullopt, true, 100, 50);
    pointer(110, 55);
    EXPECT_TRUE(window->get_overHeader());
    overlay->set_visible(false);
    // The flags are cleared when the pointer moves, not by hiding the parent. With both flags
    // false, the press that follows starts neither a drag nor a resize.
    pointer(111, 56);
    EXPECT_FALSE(window->get_overHeader());
    EXPECT_FALSE(window->get_overHandle());
    button(true, 111, 56);
    pointer(200, 150);
    button(false, 200, 150);
    EXPECT_EQ(window->get_x(), 100);
    EXPECT_EQ(window->get_windowWidth(), 120);

    // Hidden while a drag is under way: the flags clear, the drag itself stays until released.
    overlay->set_visible(true);
    pointer(110, 55);
    button(true, 110, 55);
    overlay->set_visible(false);
    // The move is ignored while the parent is hidden, but the release below still gets through and
    // ends the drag.
    pointer(150, 90);
    EXPECT_EQ(window->get_x(), 100);
    EXPECT_TRUE(window->get_dragging());
    button(false, 150, 90);
    EXPECT_FALSE(window->get_dragging());
}

TEST_F(WindowTest, HoverFlagsFollowThePointer) {
    auto window = open(120, 80, true, std::nullopt, true, 100, 50);
    struct Case {
        int32_t x, y;
        bool header, handle;
    };
    // The window covers 100 to 220 by 50 to 130, with the header in the top 15 rows and the handle
    // in the last 10 by 10. The last case sits exactly on the header's left edge and at its height
    // of 15, which still counts as over it.
    for (const Case c :
         {Case{105, 52, true, false}, Case{160, 100, false, false}, Case{215, 125, false, true},
          Case{300, 300, false, false}, Case{100, 65, true, false}}) {
        pointer(c.x, c.y);
        EXPECT_EQ(window->get_overHeader(), c.header) << c.x << "," << c.y;
        EXPECT_EQ(window->get_overHandle(), c.handle) << c.x << "," << c.y;
    }
}

TEST_F(WindowTest, CloseButtonAndDestroyLetGoOfTheStage) {
    auto window = open(120, 80, true, std::nullopt, true, 100, 50);
    // The close button's corner: (100 + 109, 50 + 3).
    pointer(211, 55);
    button(true, 211, 55);
    button(false, 211, 55);
    EXPECT_FALSE(window->get_title()) << "closing destroys";
    EXPECT_FALSE(window->get_closeButton());
    EXPECT_EQ(window->get_parent(), overlay.get()) << "the emptied window stays where it was";
    drag(110, 55, {{150, 95}});
    EXPECT_EQ(window->get_x(), 100) << "a destroyed window hears the pointer no more";
    // A window that has already been destroyed by its close button must withstand a second call.
    window->destroy();

    // Taken off the stage, a window stops listening there and starts again when it is back.
    auto other = open(120, 80, true, std::nullopt, true, 100, 50);
    overlay->removeChild(other);
    drag(110, 55, {{130, 75}});
    EXPECT_EQ(other->get_x(), 100);
    overlay->addChild(other);
    // Listening starts again only once the window is on the stage, so a step runs before the drag
    // that moves it by 20.
    step();
    drag(110, 55, {{130, 75}});
    EXPECT_EQ(other->get_x(), 120);
    other->destroy();
}

TEST_F(WindowTest, OverlayClassesAreMadeByNameAndTheCounterStartsAgain) {
    for (const char* name : {"vudizi.system.debug.Window", "vudizi.system.debug.VzDebugger",
                             "vudizi.system.debug.interaction.Interaction", "vudizi.system.debug.watch.Watch",
                             "vudizi.system.debug.watch.Tracker"})
        EXPECT_NE(ClassInfo::byName(name), nullptr) << name;
    // The reference holds the created object alive; the cast pointer below does not own it.
    const auto made = ClassInfo::byName("vudizi.system.debug.Window")->create();
    auto* window = dynamic_cast<Window*>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->get_id(), 0);
    EXPECT_EQ(Window::WINDOW_AMOUNT, 1);
    VzG::staticInit();
    // Both set-ups run as at program start, and afterwards the counter that had reached 1 is 0
    // again.
    DebugClasses::staticInit();
    EXPECT_EQ(Window::WINDOW_AMOUNT, 0) << "a fresh debugger counts windows from 0";
}

// The console's and tracker's parts are registered at start-up like the windows. Those whose
// construction needs a size or that have no instances are found but not made.
TEST_F(WindowTest, TheConsoleAndTrackerPartsAreRegisteredAtStartUp) {
    VzG::staticInit();
    // Each row gives a registered name and whether create() yields an object. Every name must be
    // found, also where create() returns nothing.
    const struct {
        const char* name;
        bool made;
    } parts[] = {
        {"vudizi.system.debug.watch.TrackerProfile", true},
        {"vudizi.system.debug.completion.CompletionList", false},
        {"vudizi.system.debug.completion.CompletionListEntry", true},
        {"vudizi.system.debug.completion.CompletionListScrollBar", false},
        {"vudizi.system.debug.console.ConsoleUtil", false},
    };
    for (const auto& part : parts) {
        const ClassInfo* info = ClassInfo::byName(part.name);
        ASSERT_NE(info, nullptr) << part.name;
        EXPECT_EQ(static_cast<bool>(info->create()), part.made) << part.name;
    }
    // The created object lasts only until the end of this expression, so the cast result is tested
    // at once and not kept.
    EXPECT_TRUE(dynamic_cast<watch::TrackerProfile*>(
        ClassInfo::byName("vudizi.system.debug.watch.TrackerProfile")->create().get()));
    const auto entry = ClassInfo::byName("vudizi.system.debug.completion.CompletionListEntry")->create();
    auto* row = dynamic_cast<completion::CompletionListEntry*>(entry.get());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->label && row->background) << "made whole, as the list makes its rows";
}

} // namespace
} // namespace vudizi::system::debug
