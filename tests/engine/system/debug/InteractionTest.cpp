/*
 * Drives the debugger's tools window with pointer and key events and checks selecting, moving,
 * killing, transforming and outlining. An event sets flags on the Interaction object, and the
 * tools act on them in the next update(), so a gesture here is a chain of events with an update
 * after each. Drawing is separate: postDraw() is called by hand and paints into the camera's
 * buffer in blit mode. The transform tests reuse the same scene, mostly filling the selection
 * directly instead of clicking.
 */
#include "engine/system/debug/interaction/Interaction.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzRenderMethod.h"
#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/debug/GraphicInteractive.h"
#include "engine/system/debug/TooltipOverlay.h"
#include "engine/system/debug/VzDebugger.h"
#include "engine/system/debug/VzSystemButton.h"
#include "engine/system/debug/interaction/tools/Eraser.h"
#include "engine/system/debug/interaction/tools/Mover.h"
#include "engine/system/debug/interaction/tools/Pointer.h"
#include "engine/system/debug/interaction/tools/Transform.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/DebuggerFrontEnd.h"
#include "tests/engine/system/debug/DebugOverlayFixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace vudizi::system::debug::interaction {
namespace {

using tools::Eraser;
using tools::Mover;
using tools::Pointer;
using tools::Transform;

// The member's slot in the group, -1 when it holds none.
template <class T> int slotOf(const group::VzTypedGroup<T>& group, const void* member) {
    // Compares addresses. Removing a member leaves an empty slot behind, so a removed object gives
    // -1 while its neighbours keep their indices. Pass a non-null member, since null would match
    // the first empty slot.
    for (std::size_t i = 0; i < group.members.size(); ++i)
        if (group.members[i].get() == member) return static_cast<int>(i);
    return -1;
}

// A tool of its own with a button, to lay out more buttons than the built-in three.
class ExtraTool : public tools::Tool {
public:
    Tool* init(Interaction* brain) override {
        Tool::init(brain);
        // The name is given before the button is made; the layout test expects a tooltip reading
        // "Extra" for each tool of this class.
        _name = "Extra";
        setButton(GraphicInteractive::bitmapClass());
        return this;
    }
};

// The tools window over a state with three sprites and a nested group holding a fourth:
//   a (40, 40, 20 x 20), b (50, 50, 20 x 20) over a, c (200, 100, 30 x 10),
//   inner group -> d (300, 200, 10 x 10).
class InteractionTest : public vztest::DebugOverlayFixture {
protected:
    void SetUp() override {
        DebugOverlayFixture::SetUp();
        // The window's update does nothing while the debugger is hidden, so without this line no
        // tool would react.
        VzG::debugger->set_visible(true);
        debugger = make<VzDebugger>();
        overlay->addChild(debugger);
        Tooltip::init(debugger);
        state = VzG::get_state();
        // The order of adding matters. It puts a in the state's slot 0, and it sets what is on
        // top: b covers a, and the inner group comes last. Searches list the topmost first, so the
        // expected selections run in reverse.
        a = sprite(40, 40, 20, 20);
        b = sprite(50, 50, 20, 20);
        c = sprite(200, 100, 30, 10);
        inner = make<group::VzGroup>();
        state->add(inner);
        d = make<VzSprite>(300.0, 200.0);
        d->makeGraphic(10, 10, 0xFF00FF00);
        inner->add(d);
        tools = make<Interaction>(debugger);
        debugger->addChild(tools);
        // Windows start listening on a stage frame event, so one must pass before a test sends
        // input.
        step();
    }
    void TearDown() override {
        // The window is destroyed while the debugger, the state and the engine still exist, and
        // the references are dropped before the base class takes the engine down.
        tools->destroy();
        tools = nullptr;
        a = b = c = d = nullptr;
        inner = nullptr;
        state = nullptr;
        debugger = nullptr;
        DebugOverlayFixture::TearDown();
    }

    Ref<VzSprite> sprite(double x, double y, int32_t w, int32_t h) {
        auto s = make<VzSprite>(x, y);
        s->makeGraphic(w, h, 0xFF8080FF);
        state->add(s);
        return s;
    }

    // Presses and releases of the pointer each followed by one update of the window. While a tool
    // with a cursor is in use the game pointer is the stage pointer plus half the cursor (5.5).
    void click(int32_t x, int32_t y) {
        pointer(x, y);
        button(true, x, y);
        // The update between press and release lets the tools see the press by itself. Without it
        // both flags would be set for the same update.
        tools->update();
        button(false, x, y);
        tools->update();
    }
    // The second corner may lie above or left of the first. The middle update gives the tool a
    // frame in which the pointer has moved while still held.
    void areaSelect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        pointer(x0, y0);
        button(true, x0, y0);
        tools->update();
        pointer(x1, y1);
        tools->update();
        button(false, x1, y1);
        tools->update();
    }
    // Sends no update of its own, so the caller decides how many follow; a just-pressed key needs
    // two.
    void keyTap(SDL_Scancode sc) {
        key(sc, true);
        key(sc, false);
    }
    std::vector<VzObject*> selected() const {
        std::vector<VzObject*> out;
        // Removed members leave null slots in the group, which are skipped. The order of the
        // selection is kept, and the tests compare it.
        for (const auto& m : tools->selectedItems->members)
            if (m) out.push_back(m.get());
        return out;
    }
    void usePointer() { tools->setActiveTool(tools->getTool<Pointer>()); }
    // The render mode follows the window's context, which depends on the video driver the
    // process runs with: the drawing tests pick blit mode and a camera made in it.
    static void useBlitCamera() {
        // The mode is set before the cameras are reset, so that the new camera is made for
        // blitting and has a buffer.
        VzG::renderMethod = VzRenderMethod::BLITTING;
        VzG::renderBlit = true;
        VzG::renderTile = false;
        VzG::cameras->reset();
    }

    Ref<VzDebugger> debugger;
    Ref<VzState> state;
    Ref<VzSprite> a, b, c, d;
    Ref<group::VzGroup> inner;
    Ref<Interaction> tools;
};

TEST_F(InteractionTest, ToolsWindowAndButtonLayout) {
    EXPECT_EQ(tools->get_title()->get_text(), "Tools");
    EXPECT_EQ(tools->get_x(), 2);
    EXPECT_EQ(tools->get_y(), 100);
    EXPECT_FALSE(tools->get_closeButton());
    EXPECT_FALSE(tools->get_handle());
    EXPECT_EQ(tools->get_id(), 0) << "not closable: it has a saved visibility";
    ASSERT_EQ(tools->get_tools().size(), 4u);
    EXPECT_EQ(tools->countToolsWithUIButton(), 3);
    EXPECT_FALSE(tools->getTool<Eraser>()->button);

    struct Case {
        const char* what;
        double x, y;
    };
    // Buttons fill two columns from left to right, then go down a row. For index i, x is 10 + 25 *
    // (i % 2) and y is 20 + 20 * (i / 2), so Transform at index 2 lands at (10, 40).
    const Case builtIn[] = {{"Pointer", 10, 20}, {"Mover", 35, 20}, {"Transform", 10, 40}};
    std::vector<tools::Tool*> withButtons;
    for (const auto& t : tools->get_tools())
        if (t->button) withButtons.push_back(t.get());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(withButtons[i]->getName(), builtIn[i].what);
        EXPECT_EQ(withButtons[i]->button->get_x(), builtIn[i].x) << builtIn[i].what;
        EXPECT_EQ(withButtons[i]->button->get_y(), builtIn[i].y) << builtIn[i].what;
        EXPECT_TRUE(withButtons[i]->button->toggled) << "dimmed while not in use";
    }
    EXPECT_EQ(tools->get_windowWidth(), 60);
    EXPECT_EQ(tools->get_windowHeight(), 60);

    // Buttons 4 to 6: lines = ceil(n / 2), column = int(n / lines).
    const Case more[] = {{"4th", 35, 40}, {"5th", 10, 60}, {"6th", 35, 60}};
    // The fourth button completes the second row, so the height stays 60. The fifth opens a third
    // row and raises it to 85, and the sixth fits beside it.
    const int32_t heights[] = {60, 85, 85};
    for (std::size_t i = 0; i < 3; ++i) {
        auto extra = make<ExtraTool>();
        tools->addTool(extra);
        EXPECT_EQ(extra->button->get_x(), more[i].x) << more[i].what;
        EXPECT_EQ(extra->button->get_y(), more[i].y) << more[i].what;
        EXPECT_EQ(tools->get_windowWidth(), 60) << more[i].what;
        EXPECT_EQ(tools->get_windowHeight(), heights[i]) << more[i].what;
    }

    std::vector<std::string> texts;
    for (const auto& tip : Tooltip::get_tooltips())
        if (tip->textField) texts.push_back(tip->textField->get_text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Pointer", "Mover (Shift)", "Transform", "", "Extra", "Extra",
                                               "Extra"}));
}

TEST_F(InteractionTest, PointerSelectsByClickAndByArea) {
    struct Case {
        const char* what;
        bool area;
        // The second point is read for areas only; the click cases leave it at zero.
        int32_t x0, y0, x1, y1;
        std::vector<VzObject*> expect;
    };
    // The coordinates are stage points, and the game pointer lies 5.5 further on. A click at 36 is
    // 41.5 in the game, inside a (40 to 60) but short of b, which starts at 50. A click at 297,
    // 197 becomes 302.5, 202.5, inside d.
    const std::vector<Case> cases = {
        {"a click on the overlap: topmost first", false, 50, 50, 0, 0, {b.get(), a.get()}},
        {"a click on a alone", false, 36, 36, 0, 0, {a.get()}},
        {"a click inside the nested group", false, 297, 197, 0, 0, {d.get()}},
        {"an area over c and d, dragged up and left", true, 320, 220, 190, 90, {d.get(), c.get()}},
        {"a click on empty space clears", false, 600, 300, 0, 0, {}},
    };
    usePointer();
    for (const Case& cs : cases) {
        if (cs.area)
            areaSelect(cs.x0, cs.y0, cs.x1, cs.y1);
        else
            click(cs.x0, cs.y0);
        EXPECT_EQ(selected(), cs.expect) << cs.what;
    }
    // Overlap is strict: an area that only touches a's edge finds nothing.
    std::vector<Ref<VzObject>> found;
    // Called directly, so no cursor offset applies. The area ends at 40, exactly where a begins,
    // and is not a hit; the next one reaches 0.01 further and is.
    Interaction::findItemsWithinArea(found, *state, *math::VzRect::get(0, 0, 40, 40));
    EXPECT_TRUE(found.empty());
    Interaction::findItemsWithinArea(found, *state, *math::VzRect::get(0, 0, 40.01, 40.01));
    EXPECT_EQ(found.size(), 1u);
    // Hidden or dead members are passed over.
    found.clear();
    // Both sprites lie inside the 100 by 100 area, so it is their state and not their place that
    // excludes them. c starts at x = 200 and is outside anyway.
    a->set_visible(false);
    b->kill();
    Interaction::findItemsWithinArea(found, *state, *math::VzRect::get(0, 0, 100, 100));
    EXPECT_TRUE(found.empty());
}

TEST_F(InteractionTest, ControlTogglesAndAReleaseReaddsTheLastFound) {
    usePointer();
    click(42, 42);
    ASSERT_EQ(selected(), (std::vector<VzObject*>{a.get()}));
    // Control is held across the next three clicks, and each builds on the selection left by the
    // one before: add c, take a out, then hit nothing.
    key(SDL_SCANCODE_LCTRL, true);
    click(210, 100);
    EXPECT_EQ(selected(), (std::vector<VzObject*>{a.get(), c.get()})) << "Control adds";
    click(42, 42);
    EXPECT_EQ(selected(), (std::vector<VzObject*>{c.get()})) << "Control takes a selected one out";
    click(600, 300);
    EXPECT_EQ(selected(), (std::vector<VzObject*>{c.get()}))
        << "an empty click with Control keeps the selection";
    key(SDL_SCANCODE_LCTRL, false);
    click(42, 42);
    EXPECT_EQ(selected(), (std::vector<VzObject*>{a.get()})) << "without Control a new selection replaces";

    // A release with no selection under way hands the last items found over again.
    tools->clearSelection();
    // There is no press before this release. The last search found a, and clearing the selection
    // does not clear that result, so a comes back.
    button(false, 600, 300);
    tools->update();
    EXPECT_EQ(selected(), (std::vector<VzObject*>{a.get()}));
}

TEST_F(InteractionTest, PressesOnTheDebuggerAreNotTheGames) {
    usePointer();
    // The Pointer button lies in the tools window, inside the debugger container.
    pointer(2 + 12, 100 + 22);
    button(true, 14, 122);
    EXPECT_FALSE(tools->pointerJustPressed);
    EXPECT_FALSE(tools->pointerPressed);
    pointer(600, 300);
    button(false, 600, 300);
    EXPECT_TRUE(tools->pointerJustReleased) << "the release outside still counts";
    tools->update();
    EXPECT_FALSE(tools->pointerJustReleased) << "flags last one update";
}

TEST_F(InteractionTest, ASecondClickTurnsTheToolOffAndGameMouseFollows) {
    auto* pointerTool = tools->getTool<Pointer>();
    // The click lands on the Pointer button as laid out above. Selecting the tool goes through the
    // button's own handling here, not through setActiveTool.
    click(2 + 12, 100 + 22);
    EXPECT_EQ(tools->get_activeTool(), pointerTool);
    EXPECT_FALSE(pointerTool->button->toggled);
    EXPECT_FALSE(VzG::mouse->enabled) << "game mouse off while a tool is in use";
    EXPECT_TRUE(tools->get_debuggerInteraction());
    EXPECT_TRUE(VzG::mouse->useSystemCursor) << "over the debugger the system cursor shows";
    EXPECT_TRUE(tools->get_customCursor()->get_visible());
    // Each cursor is a child of the custom cursor's container, found by its tool's name. The
    // container follows the pointer, and the active tool's child is the one shown.
    const auto cursor = tools->get_customCursor()->getChildByName("Pointer");
    ASSERT_TRUE(cursor);
    pointer(600, 300);
    EXPECT_FALSE(tools->get_debuggerInteraction());
    tools->update();
    EXPECT_TRUE(cursor->get_visible());
    EXPECT_EQ(tools->get_customCursor()->get_x(), 600 + 5.5) << "half the cursor off the pointer";
    EXPECT_FALSE(tools->get_customCursor()->getChildByName("Mover")->get_visible());

    click(2 + 37, 100 + 22);
    EXPECT_EQ(tools->get_activeTool(), tools->getTool<Mover>()) << "another button switches";
    EXPECT_TRUE(pointerTool->button->toggled);
    click(2 + 37, 100 + 22);
    EXPECT_EQ(tools->get_activeTool(), nullptr) << "the active one again switches it off";
    EXPECT_TRUE(VzG::mouse->enabled);
    EXPECT_TRUE(VzG::mouse->useSystemCursor);
    EXPECT_FALSE(tools->get_customCursor()->get_visible());

    usePointer();
    tools->toggleVisible();
    EXPECT_EQ(tools->get_activeTool(), nullptr) << "hiding the window turns the tool off";
}

TEST_F(InteractionTest, KeysCountAsJustPressedOnTheSecondUpdateAfterTheRelease) {
    EXPECT_FALSE(tools->keyJustPressed(46)) << "never released: never just pressed";
    key(SDL_SCANCODE_LSHIFT, true);
    EXPECT_TRUE(tools->keyPressed(16));
    keyTap(SDL_SCANCODE_DELETE);
    // The check comes before the update in the loop, so entry 0 is read with no update since the
    // release and entry 1 after one. Code running inside the second update therefore sees the key,
    // which is why the delete tests update twice after a tap.
    const bool expect[] = {false, true, false, false};
    for (int update = 0; update < 4; ++update) {
        EXPECT_EQ(tools->keyJustPressed(46), expect[update]) << "update " << update + 1;
        tools->update();
    }
    key(SDL_SCANCODE_LSHIFT, false);
    EXPECT_FALSE(tools->keyPressed(16));
    VzG::debugger->set_visible(false);
    // The turn counter serves as a probe: it stands still when update() returns without doing its
    // work.
    const int32_t turn = tools->get_turn();
    tools->update();
    EXPECT_EQ(tools->get_turn(), turn) << "nothing runs while the debugger is hidden";
}

TEST_F(InteractionTest, ShiftDragMovesTheSelectionUnderAnyTool) {
    usePointer();
    // With the 5.5 offset the area runs from 35.5 to 80.5 on both axes, which covers a and b and
    // stays clear of c and d.
    areaSelect(30, 30, 75, 75);
    ASSERT_EQ(selected(), (std::vector<VzObject*>{b.get(), a.get()}));
    key(SDL_SCANCODE_LSHIFT, true);
    pointer(100, 100);
    button(true, 100, 100);
    // The active pointer tool sees this press as well. Shift gives the drag to the mover, so the
    // pointer tool has to drop the selection it would have begun, or the release would replace the
    // selected sprites.
    tools->update();
    EXPECT_FALSE(tools->getTool<Pointer>()->get_selectionHappening())
        << "Shift cancels the pointer's selection";
    EXPECT_TRUE(tools->getTool<Pointer>()->get_selectionCancelled());
    pointer(125, 90);
    tools->update();
    pointer(130, 80);
    tools->update();
    button(false, 130, 80);
    tools->update();
    key(SDL_SCANCODE_LSHIFT, false);
    // The two moves add up to 130 - 100 = 30 across and 80 - 100 = -20 down, so a goes from (40,
    // 40) to (70, 20) and b from (50, 50) to (80, 30).
    EXPECT_EQ(a->x, 70);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(b->x, 80);
    EXPECT_EQ(b->y, 30);
    EXPECT_EQ(c->x, 200) << "only the selection moves";
    EXPECT_EQ(selected(), (std::vector<VzObject*>{b.get(), a.get()}))
        << "a cancelled selection keeps the old one";

    // The mover as the active tool, without Shift.
    tools->setActiveTool(tools->getTool<Mover>());
    // The press is on empty ground: the mover shifts the selection wherever the drag starts. Five
    // pixels to the right take a from 70 to 75.
    pointer(10, 10);
    button(true, 10, 10);
    tools->update();
    pointer(15, 10);
    tools->update();
    button(false, 15, 10);
    tools->update();
    EXPECT_EQ(a->x, 75);
}

TEST_F(InteractionTest, DeleteKillsAndShiftDeleteAlsoRemoves) {
    usePointer();
    areaSelect(30, 30, 75, 75);
    keyTap(SDL_SCANCODE_DELETE);
    // Delete counts as just pressed in the second update after its release, so a single update
    // would not kill anything yet.
    tools->update();
    tools->update();
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(b->exists);
    EXPECT_TRUE(selected().empty());
    EXPECT_GE(slotOf(*state, a.get()), 0) << "without Shift they stay in the state";

    // The kill also emptied the selection, so the revived sprites have to be selected again before
    // the second half.
    a->revive();
    b->revive();
    areaSelect(30, 30, 75, 75);
    key(SDL_SCANCODE_LCTRL, true);
    click(297, 197);
    key(SDL_SCANCODE_LCTRL, false);
    // This sprite belongs to no group, so removal with Shift must cope with an object that it
    // cannot find in the state.
    tools->selectedItems->add(Ref<VzObject>(make<VzSprite>()));
    ASSERT_EQ(selected().size(), 4u);
    const int32_t length = state->length;
    key(SDL_SCANCODE_LSHIFT, true);
    keyTap(SDL_SCANCODE_DELETE);
    tools->update();
    tools->update();
    key(SDL_SCANCODE_LSHIFT, false);
    EXPECT_EQ(slotOf(*state, a.get()), -1);
    EXPECT_EQ(slotOf(*state, b.get()), -1);
    EXPECT_EQ(slotOf(*inner, d.get()), -1) << "taken out of the nested group too";
    EXPECT_EQ(state->length, length) << "the slots stay, empty";
    // Slot 0 was a's in the state and d's in the inner group, as both were added first. Removal
    // empties the slot without closing the gap, so code walking members has to expect null.
    EXPECT_EQ(state->members[0], nullptr);
    EXPECT_EQ(inner->members[0], nullptr);
    EXPECT_GE(slotOf(*state, inner.get()), 0) << "groups are left alone";
    EXPECT_GE(slotOf(*state, c.get()), 0);
}

TEST_F(InteractionTest, AnObjectDestroyedWhileSelectedLeavesTheSelection) {
    usePointer();
    areaSelect(30, 30, 75, 75);
    ASSERT_EQ(selected().size(), 2u);
    state->remove(a);
    // The object is destroyed behind the selection's back; the next update drops it from the
    // selected items.
    a->destroy();
    tools->update();
    EXPECT_EQ(selected(), (std::vector<VzObject*>{b.get()}));
    // Moving and drawing go on without it.
    tools->setActiveTool(tools->getTool<Mover>());
    pointer(10, 10);
    button(true, 10, 10);
    tools->update();
    // This one is destroyed in the middle of a drag and is still in the state, so both the move
    // and the outline meet a selected object that has gone.
    b->destroy();
    pointer(20, 10);
    tools->update();
    tools->postDraw();
    button(false, 20, 10);
    tools->update();
    EXPECT_TRUE(selected().empty());
}

TEST_F(InteractionTest, ButtonsLeftOnADestroyedWindowDoNothing) {
    // TearDown destroys the window again, so destroy() has to stand a second call.
    tools->destroy();
    // The window's parts stay, with the tools' buttons; their tools are gone.
    click(2 + 12, 100 + 22);
    EXPECT_EQ(tools->get_activeTool(), nullptr);
    EXPECT_TRUE(tools->get_tools().empty());
    pointer(300, 300);
    tools->update();
    tools->postDraw();
}

// Reddish pixels of the default camera's buffer: the selection outline.
int redPixels(const platform::BitmapData& buffer, uint32_t want) {
    int count = 0;
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            const uint32_t p = buffer.getPixel32(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            // A want of 0xFF0000 asks for red with little blue; any other value asks for magenta.
            // Blue must be below 48 for one and above 96 for the other, so no pixel counts as
            // both. Red is accepted from 97 up, which lets darker shades of the line count.
            const bool match = want == 0xFF0000 ? r > 96 && g < 48 && bl < 48 : r > 96 && g < 48 && bl > 96;
            if ((p >> 24) != 0 && match) ++count;
        }
    return count;
}

TEST_F(InteractionTest, OutlinesGoIntoTheCameraBufferInBlitModeOnly) {
    useBlitCamera();
    ASSERT_TRUE(VzG::camera->buffer);
    usePointer();
    click(210, 100);
    ASSERT_EQ(selected(), (std::vector<VzObject*>{c.get()}));
    auto& buffer = *VzG::camera->buffer;
    // The buffer is cleared so that the count below covers just what postDraw() paints; the
    // sprites themselves are not drawn here.
    buffer.fillRect(buffer.rect(), 0);
    tools->postDraw();
    const int outline = redPixels(buffer, 0xFF0000);
    // A one-pixel frame of 30 by 10 has 76 pixels, so 40 leaves room for corners and blending. The
    // point checked next, (215, 105), is the middle of c.
    EXPECT_GT(outline, 40) << "a 30 by 10 frame";
    EXPECT_EQ(buffer.getPixel32(215, 105) >> 24, 0u) << "inside the frame stays clear";

    buffer.fillRect(buffer.rect(), 0);
    VzG::renderBlit = false;
    tools->postDraw();
    VzG::renderBlit = true;
    EXPECT_EQ(redPixels(buffer, 0xFF0000), 0) << "tile mode draws nothing";
}

// Works on the scene of the base class, where c is the usual target: 30 by 10 at (200, 100), with
// its centre at (215, 105).
class TransformToolTest : public InteractionTest {
protected:
    Transform& transform() { return *tools->getTool<Transform>(); }
    void useTransform() {
        tools->setActiveTool(tools->getTool<Transform>());
        // The target is already chosen when the tool is activated; this update runs the tool once,
        // so that tests can read the markers and the cursor.
        tools->update();
    }
};

TEST_F(TransformToolTest, TargetIsTheFirstOnScreenSprite) {
    tools->setActiveTool(tools->getTool<Transform>());
    EXPECT_EQ(transform().get_target(), nullptr);
    EXPECT_TRUE(tools->shouldDrawItemsSelection) << "an empty selection leaves the flag";
    tools->setActiveTool(nullptr);

    auto plain = make<VzObject>(100.0, 100.0, 10.0, 10.0);
    auto offscreen = make<VzSprite>(-500.0, -500.0);
    offscreen->makeGraphic(10, 10);
    struct Case {
        const char* what;
        std::vector<Ref<VzObject>> selection;
        VzSprite* expect;
    };
    // The last two cases differ in how the walk goes on: a sprite off screen is skipped and a is
    // taken after it, while a plain object stops the walk, so a is not reached and there is no
    // target. Items are added in the order listed, which decides what comes first.
    const std::vector<Case> cases = {
        {"the first sprite", {c, a}, c.get()},
        {"off screen is skipped", {offscreen, a}, a.get()},
        {"an object that is no sprite ends the walk", {plain, a}, nullptr},
    };
    for (const Case& cs : cases) {
        tools->clearSelection();
        for (const auto& o : cs.selection) tools->selectedItems->add(o);
        tools->setActiveTool(tools->getTool<Transform>());
        EXPECT_EQ(transform().get_target(), cs.expect) << cs.what;
        EXPECT_FALSE(tools->shouldDrawItemsSelection) << cs.what;
        tools->setActiveTool(nullptr);
        EXPECT_TRUE(tools->shouldDrawItemsSelection) << cs.what;
    }
}

TEST_F(TransformToolTest, MarkersSitOutsideTheBoxAndTurnWithTheSprite) {
    tools->selectedItems->add(c);
    useTransform();
    // The box of c, 200 to 230 by 100 to 110, is padded by 5 on each side. Markers run clockwise
    // from the top left: (195, 95), (235, 95), (235, 115), (195, 115).
    EXPECT_EQ(transform().marker(0).x, 195);
    EXPECT_EQ(transform().marker(0).y, 95);
    EXPECT_EQ(transform().marker(1).x, 235);
    EXPECT_EQ(transform().marker(2).y, 115);
    EXPECT_EQ(transform().marker(3).x, 195);
    c->set_angle(90);
    tools->update();
    // A quarter turn about the padded box's centre (215, 105), by the engine's approximations.
    const double cosA = math::VzMath::fastCos(std::numbers::pi / 2);
    const double sinA = math::VzMath::fastSin(std::numbers::pi / 2);
    // Marker 0 lies (-20, -10) from the centre. A quarter turn takes that to (10, -20), so it ends
    // near (225, 85). The expected values use the engine's fast sine and cosine, as exact ones
    // would miss the tight tolerance; the plain 225 is checked to 0.01.
    EXPECT_NEAR(transform().marker(0).x, 215 + -20 * cosA - -10 * sinA, 1e-9);
    EXPECT_NEAR(transform().marker(0).y, 105 + -20 * sinA + -10 * cosA, 1e-9);
    EXPECT_NEAR(transform().marker(0).x, 225, 0.01);
}

TEST_F(TransformToolTest, BottomRightDragScalesByTenthsOfThePointersTravel) {
    tools->selectedItems->add(c);
    useTransform();
    // Bottom-right marker at (235, 115); the pointer in reach of it names the cursor.
    pointer(230, 110);
    tools->update();
    EXPECT_EQ(transform().cursorInUse, "transformScaleXY");
    button(true, 230, 110);
    tools->update();
    ASSERT_TRUE(transform().get_actionHappening());
    EXPECT_EQ(transform().get_actionMarker(), Transform::MARKER_SCALE_XY);
    pointer(230 + 25, 110 - 10);
    tools->update();
    // A travel of 25 across and -10 down adds 2.5 and -1 to the scale, giving 3.5 and 0. The
    // tooltip shows the scaled size: 30 * 3.5 = 105 and 10 * 0 = 0.
    EXPECT_DOUBLE_EQ(c->scale->x, 1 + 2.5);
    EXPECT_DOUBLE_EQ(c->scale->y, 1 - 1.0);
    ASSERT_TRUE(transform().get_tooltip()->get_visible());
    EXPECT_EQ(transform().get_tooltip()->textField->get_text(), "w: 105\nh: 0");
    // The origin is at half the width of 30, so the sprite scales about its middle.
    EXPECT_EQ(c->origin->x, 15);
    button(false, 255, 100);
    tools->update();
    EXPECT_FALSE(transform().get_actionHappening());
    EXPECT_FALSE(transform().get_tooltip()->get_visible());
    pointer(600, 300);
    tools->update();
    EXPECT_EQ(transform().cursorInUse, "") << "out of reach: the default cursor";
}

TEST_F(TransformToolTest, RotateDragShowsDegreesAndRadians) {
    tools->selectedItems->add(c);
    useTransform();
    // With the offset this is (195.5, 95.5), beside the top-left marker, which rotates.
    pointer(190, 90);
    tools->update();
    EXPECT_EQ(transform().cursorInUse, "transformRotate");
    button(true, 190, 90);
    tools->update();
    pointer(190, 130);
    tools->update();
    // The angle is read back from the sprite, so the test pins that it changed and how it is
    // shown, without fixing its value.
    const double expected = c->angle;
    EXPECT_NE(expected, 0);
    const std::string text = transform().get_tooltip()->textField->get_text();
    EXPECT_EQ(text, "deg: " + Transform::formatFloat(expected) +
                        "\nrad: " + Transform::formatFloat(expected * std::numbers::pi / 180));
    EXPECT_EQ(Transform::formatFloat(1.23456), "1.235");
    button(false, 190, 130);
    tools->update();
}

TEST_F(TransformToolTest, AStateSwitchRemovesTheTarget) {
    tools->selectedItems->add(c);
    useTransform();
    ASSERT_EQ(transform().get_target(), c.get());
    // The signal is dispatched by itself, without a real switch. The target goes at once, before
    // any update, and the calls below must then run with none.
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_EQ(transform().get_target(), nullptr);
    tools->update();
    tools->postDraw();
}

TEST_F(TransformToolTest, OutlineAndMarkersInBlitModeOnly) {
    useBlitCamera();
    ASSERT_TRUE(VzG::camera->buffer);
    tools->selectedItems->add(c);
    useTransform();
    auto& buffer = *VzG::camera->buffer;
    buffer.fillRect(buffer.rect(), 0);
    tools->postDraw();
    // The padded box of 40 by 20 has a frame of about 116 pixels before the markers, well above
    // 60.
    EXPECT_GT(redPixels(buffer, 0xFF00FF), 60) << "a magenta frame with markers";
    EXPECT_EQ(redPixels(buffer, 0xFF0000), 0) << "the selection outline is off while transforming";
    buffer.fillRect(buffer.rect(), 0);
    VzG::renderBlit = false;
    tools->postDraw();
    VzG::renderBlit = true;
    EXPECT_EQ(redPixels(buffer, 0xFF00FF), 0);
}

} // namespace
} // namespace vudizi::system::debug::interaction
