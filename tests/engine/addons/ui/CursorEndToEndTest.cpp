#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUICursor.h"

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIMouse.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/input/VzGamepadManager.h"
#include "kit/Delegate.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "tests/engine/addons/ui/WidgetScreenFixture.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUICursor;
using vudizi::addons::ui::VzUIState;

// One thing that happened, in the order it happened: a mouse event on the stage (with where the
// engine mouse stood at that moment) or an event the screen heard (with its sender).
struct Entry {
    std::string what;
    double x = 0, y = 0;
    int32_t mouseX = 0, mouseY = 0;
    const void* sender = nullptr;
};

// A screen with a focus cursor over two buttons in a row and a check box below them.
class CursorScreen : public VzUIState {
public:
    explicit CursorScreen(int32_t flags) : _flags(flags) { _makeCursor = true; }

    std::vector<Entry>* log = nullptr;
    Ref<VzUIButton> one, two;
    Ref<VzUICheckBox> box;

    Ref<VzUICursor> createCursor() override {
        return make<VzUICursor>(
            [this](const std::string& code, const Ref<VzSprite>& target) { onCursorEvent(code, target); },
            VzUICursor::INPUT_KEYS, _flags);
    }
    Ref<VzUI> createUI(const vudizi::addons::ui::XmlAccess& data,
                       vudizi::addons::ui::interfaces::IEventGetter* sandbox, VzUI* superIndex,
                       const Ref<vudizi::addons::ui::interfaces::IFireTongue>& tongue,
                       const std::string& liveFilePath) override {
        Ref<VzUI> made = VzUIState::createUI(data, sandbox, superIndex, tongue, liveFilePath);
        one = make<VzUIButton>(40, 40, std::string("One"));
        two = make<VzUIButton>(160, 40, std::string("Two"));
        box = make<VzUICheckBox>(40, 100, VzUICheckBox::Graphic{}, VzUICheckBox::Graphic{},
                                 std::string("Sound"));
        made->add(two);
        made->add(box);
        made->add(one);
        return made;
    }
    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic&, const Dynamic&) override {
        if (log) log->push_back({name, 0, 0, 0, 0, sender.getObjectAs<VzSprite>()});
    }

private:
    int32_t _flags;
};

// A running game in the platform application; keys, pads and the pointer go in as SDL events
// through the application's event handling, and every mouse event on the stage is recorded.
class CursorEndToEndTest : public vztest::GameWindowTest {
protected:
    static constexpr int32_t WIDTH = 320;
    static constexpr int32_t HEIGHT = 180;

    void SetUp() override {
        // The test's window never has the focus, without which SDL keeps controller events back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_NO_FATAL_FAILURE(openGame("cursor", WIDTH, HEIGHT, 100));
        for (const auto type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK}) {
            const std::string name(type);
            const auto listener = platform::EventListener::lambda([this, name](platform::Event& e) {
                const auto& m = static_cast<platform::MouseEvent&>(e);
                const auto& mouse = VzG::mouse;
                log.push_back({name, m.localX, m.localY, mouse ? mouse->_globalScreenX : -1,
                               mouse ? mouse->_globalScreenY : -1, nullptr});
            });
            listeners.emplace_back(name, listener);
            app->get_stage()->addEventListener(type, listener);
        }
    }

    void TearDown() override {
        for (const auto& [type, listener] : listeners) app->get_stage()->removeEventListener(type, listener);
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        app->processEvents();
        endState();
        screen = nullptr;
        closeGame();
    }

    void open(int32_t flags) {
        screen = make<CursorScreen>(flags);
        screen->log = &log;
        VzG::switchState(screen);
        step();
        ASSERT_EQ(game->_state.get(), screen.get());
        ASSERT_TRUE(screen->cursor);
    }
    // The events waiting first, then one engine step.
    void step() {
        app->processEvents();
        GameWindowTest::step();
    }
    void key(SDL_Scancode sc, bool down, uint16_t mod = KMOD_NONE) {
        app->handleEvent(vztest::sdlKeyEvent(app->get_window()->id(), sc, mod, down));
    }
    // Down, a step, up, a step.
    void tap(SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
        key(sc, true, mod);
        step();
        key(sc, false, mod);
        step();
    }
    [[nodiscard]] Ref<VzSprite> focused() const { return screen->cursor->getCurrentWidget(); }
    // The names of what happened since the mark, cursor moves left out.
    [[nodiscard]] std::vector<std::string> since(std::size_t mark) const {
        std::vector<std::string> names;
        for (std::size_t i = mark; i < log.size(); ++i)
            if (log[i].what != "cursor_jump") names.push_back(log[i].what);
        return names;
    }

    Ref<CursorScreen> screen;
    std::vector<Entry> log;
    std::vector<std::pair<std::string, platform::EventListener>> listeners;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

// What a three-step press of a click binding on a widget must produce: a press, the mouse parked
// on the widget's centre for each held step, a release and a click, the widget's own event on the
// release, and the mouse back under the pointer afterwards. A plain button also reports the press
// that the parked mouse gives it; a check box keeps its inner button quiet.
void expectSimulatedClick(const std::vector<Entry>& log, std::size_t mark,
                          const std::vector<std::string>& names, const VzSprite& widget, bool button) {
    const double cx = widget.x + widget.get_width() * 0.5, cy = widget.y + widget.get_height() * 0.5;
    std::vector<std::string> expected{"mouseDown", "cursor_down", "mouseMove",
                                      "mouseMove", "mouseMove",   "mouseUp"};
    if (button) expected.insert(expected.begin() + 3, "down_button");
    expected.push_back(button ? "click_button" : "click_check_box");
    expected.push_back("click");
    expected.push_back("cursor_click");
    EXPECT_EQ(names, expected);
    for (std::size_t i = mark; i < log.size(); ++i) {
        const Entry& e = log[i];
        if (e.what.rfind("mouse", 0) != 0 && e.what != "click") continue;
        EXPECT_DOUBLE_EQ(e.x, cx) << e.what;
        EXPECT_DOUBLE_EQ(e.y, cy) << e.what;
        if (e.what == "mouseMove" || e.what == "mouseUp") {
            EXPECT_EQ(e.mouseX, static_cast<int32_t>(cx)) << e.what << ": the mouse is parked on the widget";
            EXPECT_EQ(e.mouseY, static_cast<int32_t>(cy)) << e.what;
        }
    }
}

TEST_F(CursorEndToEndTest, TabShiftTabAndEnterWorkButtonsAndACheckBox) {
    open(VzUICursor::KEYS_TAB);
    const auto& cursor = screen->cursor;
    ASSERT_EQ(cursor->widgets().size(), 3u);
    EXPECT_EQ(focused(), screen->one) << "the first widget in reading order";
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width() + 2, screen->one->x) << "the finger left of the button";

    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(focused(), screen->two);
    const auto shiftTab = [this] {
        key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
        step();
        tap(SDL_SCANCODE_TAB, KMOD_LSHIFT);
        key(SDL_SCANCODE_LSHIFT, false);
        step();
    };
    shiftTab();
    EXPECT_EQ(focused(), screen->one) << "Shift+Tab goes back";
    shiftTab();
    EXPECT_EQ(focused(), screen->box) << "from the first widget back round to the last";
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(focused(), screen->one);

    // Enter held for three steps on the first button.
    std::size_t mark = log.size();
    key(SDL_SCANCODE_RETURN, true);
    step();
    step();
    step();
    key(SDL_SCANCODE_RETURN, false);
    step();
    expectSimulatedClick(log, mark, since(mark), *screen->one, true);
    for (std::size_t i = mark; i < log.size(); ++i)
        if (log[i].what == "click_button") {
            EXPECT_EQ(log[i].sender, screen->one.get());
        }
    EXPECT_TRUE(VzG::mouse->_globalScreenX !=
                static_cast<int32_t>(screen->one->x + screen->one->get_width() * 0.5))
        << "the mouse is back under the pointer";
    EXPECT_TRUE(dynamic_cast<vudizi::addons::ui::VzUIMouse*>(VzG::mouse.get())->updateGlobalScreenPosition);

    // Onto the check box: the finger points at its box, and Enter ticks it.
    tap(SDL_SCANCODE_TAB);
    tap(SDL_SCANCODE_TAB);
    ASSERT_EQ(focused(), screen->box);
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width() + 2, screen->box->box->x);
    EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() * 0.5,
                     screen->box->box->y + screen->box->box->get_height() * 0.5);
    EXPECT_FALSE(screen->box->checked);
    mark = log.size();
    key(SDL_SCANCODE_RETURN, true);
    step();
    step();
    step();
    key(SDL_SCANCODE_RETURN, false);
    step();
    expectSimulatedClick(log, mark, since(mark), *screen->box, false);
    EXPECT_TRUE(screen->box->checked);
}

TEST_F(CursorEndToEndTest, ADPadMovesAndAClicks) {
    open(VzUICursor::KEYS_TAB | VzUICursor::GAMEPAD_DPAD);
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    ASSERT_TRUE(joystick) << SDL_GetError();
    step();
    ASSERT_EQ(VzG::gamepads->get_numActiveGamepads(), 1);
    EXPECT_FALSE(screen->cursor->get_gamepad()) << "an idle pad is taken once it is used";
    const auto button = [this](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
        step();
    };

    EXPECT_EQ(focused(), screen->one);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(screen->cursor->get_gamepad(), VzG::gamepads->getByID(0));
    EXPECT_EQ(focused(), screen->box) << "down to the nearest widget below";
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(focused(), screen->one);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(focused(), screen->two);

    std::size_t mark = log.size();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    step();
    step();
    step();
    button(SDL_CONTROLLER_BUTTON_A, false);
    expectSimulatedClick(log, mark, since(mark), *screen->two, true);

    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    ASSERT_EQ(focused(), screen->box);
    mark = log.size();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    step();
    step();
    step();
    button(SDL_CONTROLLER_BUTTON_A, false);
    expectSimulatedClick(log, mark, since(mark), *screen->box, false);
    EXPECT_TRUE(screen->box->checked);
}

} // namespace
