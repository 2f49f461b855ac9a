/*
 * Sends pointer events into a running game and checks what the buttons and check boxes on its
 * screen report. Each test adds a widget to the recording screen, moves, presses and releases the
 * pointer with a game step after each, then compares the recorded events with the widget's fields
 * and callbacks. The screen copies the sender's look inside the event call, which lets the tests
 * check the order of changes within one step.
 */
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"

#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "kit/Delegate.h"
#include "platform/app/Application.h"
#include "tests/engine/addons/ui/WidgetScreenFixture.h"
#include "tests/support/SdlKeyEvent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vudizi::Delegate;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIState;

// What the screen on top heard: the event, what its sender showed at that moment and its data.
struct Heard {
    std::string name;
    bool toggled = false;
    // Stays -1 when the sender is not a button or has no label. A real colour is masked to 24 bits
    // and so is never negative.
    int32_t labelColor = -1;
    Dynamic data;
};

class RecordingScreen : public VzUIState {
public:
    std::vector<Heard> heard;

    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic&) override {
        Heard h{name, false, -1, data};
        // Read at once, because the button may change again before the test looks at it.
        if (auto* button = sender.getObjectAs<VzUIButton>()) {
            h.toggled = button->toggled;
            // The mask drops the alpha bits, so the value can be compared with plain colours such
            // as 0xAA0000.
            if (button->label) h.labelColor = int32_t(button->label->color) & 0xFFFFFF;
        }
        heard.push_back(h);
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.name);
        return out;
    }
};

// A running game in the platform application with a recording screen on top; the pointer goes
// in as SDL events through the application's event handling, as the window kit delivers them.
class ButtonEndToEndTest : public vztest::GameWindowTest {
protected:
    static constexpr int32_t WIDTH = 320;
    static constexpr int32_t HEIGHT = 180;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openGame("buttons", WIDTH, HEIGHT, 100));
        screen = make<RecordingScreen>();
        VzG::switchState(screen);
        // switchState only requests the screen; this step makes it current. Whatever it heard
        // while opening is cleared below, so each test starts with an empty list.
        step();
        ASSERT_EQ(game->_state.get(), screen.get());
        screen->heard.clear();
    }

    void TearDown() override {
        endState();
        screen = nullptr;
        closeGame();
    }

    // Only delivers the event. The widgets react in the next step, which the caller has to run.
    void pointer(int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlMouseMotion(app->get_window()->id(), x, y));
    }
    void press(bool down, int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlLeftButton(app->get_window()->id(), down, x, y));
    }
    // Hover, press and release at a point, a step after each.
    void clickAt(int32_t x, int32_t y) {
        // Each event gets its own step so that the button sees hover, press and release as
        // separate changes.
        pointer(x, y);
        step();
        press(true, x, y);
        step();
        press(false, x, y);
        step();
    }
    void leave() {
        // The last pixel, (319, 179), lies outside every widget used here, so the button under the
        // pointer sees it go.
        pointer(WIDTH - 1, HEIGHT - 1);
        step(2);
    }

    Ref<VzUIButton> toggleButton() {
        auto b = make<VzUIButton>(100, 100, std::string("Play"));
        // At (100, 100) and 80 by 20 the button spans 100 to 180 and 100 to 120, which contains
        // the points the tests click.
        b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
        // Four different colours, so a recorded label colour tells which look the button had.
        b->over_color = 0xAA0000;
        b->down_color = 0x00BB00;
        b->up_toggle_color = 0x0000CC;
        b->over_toggle_color = 0xDD00DD;
        screen->add(b);
        return b;
    }

    Ref<RecordingScreen> screen;
};

TEST_F(ButtonEndToEndTest, AToggleButtonReportsHoverPressAndAClickThatHasAlreadyToggled) {
    auto b = toggleButton();
    std::optional<bool> toggledInCallback;
    b->onUp->callback = Delegate<void()>::lambda([&] { toggledInCallback = b->toggled; });

    pointer(120, 110);
    step();
    EXPECT_TRUE(b->get_justMousedOver() || b->get_mouseIsOver());
    press(true, 120, 110);
    step();
    press(false, 120, 110);
    step();

    // Stops the test here if events are missing, before they are read by index.
    ASSERT_GE(screen->heard.size(), 3u);
    EXPECT_EQ(screen->heard[0].name, "over_button");
    EXPECT_EQ(screen->heard[0].labelColor, 0xAA0000);
    EXPECT_FALSE(screen->heard[0].toggled);
    EXPECT_EQ(screen->heard[1].name, "down_button");
    EXPECT_EQ(screen->heard[1].labelColor, 0x00BB00);
    EXPECT_EQ(screen->heard[2].name, "click_button");
    EXPECT_TRUE(screen->heard[2].toggled);
    // The toggled "up" colour shows that both the flip and the recolouring came before the event
    // was sent.
    EXPECT_EQ(screen->heard[2].labelColor, 0x0000CC);
    ASSERT_TRUE(toggledInCallback);
    EXPECT_TRUE(*toggledInCallback) << "the click flips the toggle before the callback runs";
    EXPECT_EQ(*b->animation->get_curAnim()->name, "highlight_toggled");
    EXPECT_TRUE(b->get_mouseIsOver());

    leave();
    EXPECT_EQ(screen->names().back(), "out_button");
    EXPECT_TRUE(b->get_mouseIsOut());
}

TEST_F(ButtonEndToEndTest, SkippingTheButtonUpdateSilencesItButTheLabelIsStillPlaced) {
    auto b = toggleButton();
    b->set_skipButtonUpdate(true);
    int32_t calls = 0;
    b->onUp->callback = Delegate<void()>::lambda([&] { ++calls; });
    // The button now spans 140.6 to 220.6, so (150, 110) is still inside it. Rounding gives the
    // label 141, where cutting off the fraction would give 140.
    b->set_x(140.6);
    clickAt(150, 110);
    EXPECT_TRUE(screen->heard.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(b->toggled);
    EXPECT_EQ(b->label->x, 141) << "placed on a whole pixel all the same";

    b->set_skipButtonUpdate(false);
    b->broadcastToVzUI = false;
    // The pointer leaves first so that the next click begins with a fresh hover.
    leave();
    clickAt(150, 110);
    EXPECT_TRUE(screen->heard.empty()) << "no events without broadcasting";
    EXPECT_EQ(calls, 1) << "callbacks run either way";
}

TEST_F(ButtonEndToEndTest, ACheckBoxClickedTwiceReportsTrueThenFalseAndNothingWhileHidden) {
    auto box = make<VzUICheckBox>(40, 40, nullptr, nullptr, std::string("Sound"));
    screen->add(box);
    clickAt(48, 48);
    leave();
    clickAt(48, 48);
    leave();
    std::vector<bool> reported;
    // Hover and press events may be recorded too, so only the check box's own click event is
    // counted, with its data as the reported state.
    for (const Heard& h : screen->heard)
        if (h.name == VzUICheckBox::CLICK_EVENT) reported.push_back(h.data.asBool());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    for (const Heard& h : screen->heard) EXPECT_NE(h.name, "click_button") << "the inner button is quiet";

    screen->heard.clear();
    box->set_visible(false);
    clickAt(48, 48);
    EXPECT_TRUE(screen->heard.empty());
    // The second click left the box unticked, so a click that got through while hidden would have
    // ticked it.
    EXPECT_FALSE(box->checked);
}

TEST_F(ButtonEndToEndTest, AButtonDestroyedByItsOwnClickEndsThere) {
    // What the button is when its callback has destroyed it: nothing may change it afterwards.
    struct Look {
        int32_t status;
        bool toggled, exists, visible, hasLabel, hasInput;
        // The defaulted comparison covers every field, so a field added to Look is checked as
        // well.
        bool operator==(const Look&) const = default;
    };
    auto look = [](const VzUIButton& b) {
        return Look{
            b.status, b.toggled, b.exists, b.visible, static_cast<bool>(b.label), static_cast<bool>(b.input)};
    };
    auto b = toggleButton();
    // Held so that a touch after the destroy shows in the fields rather than in freed memory.
    const Ref<VzUIButton> held = b;
    // The destroy may drop the button's own reference to its label, so this one keeps the label
    // readable afterwards.
    const Ref<vudizi::VzSprite> label = b->label;
    std::optional<Look> atDestroy;
    std::optional<int32_t> labelColorAtDestroy;
    int32_t calls = 0;
    // b is emptied before the click, so the callback uses this plain pointer, which stays valid
    // because held owns the button.
    VzUIButton* raw = b.get();
    b->onUp->callback = Delegate<void()>::lambda([&, raw] {
        ++calls;
        screen->remove(Ref<vudizi::VzBasic>(raw));
        raw->destroy();
        // Taken directly after the destroy, while the button's own click handling has yet to
        // resume; any later change then differs from this snapshot.
        atDestroy = look(*raw);
        labelColorAtDestroy = int32_t(label->color);
    });
    b = nullptr;
    clickAt(120, 110);
    // Extra steps give a late change, such as a recolouring in a following update, the chance to
    // show.
    step(3);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(atDestroy);
    EXPECT_FALSE(atDestroy->exists);
    EXPECT_TRUE(look(*held) == *atDestroy) << "the button was changed after its destroy";
    EXPECT_EQ(int32_t(label->color), *labelColorAtDestroy) << "its old label was coloured after the destroy";
    EXPECT_EQ(screen->names(), (std::vector<std::string>{"over_button", "down_button"}))
        << "a destroyed button reports no click";
}

} // namespace
