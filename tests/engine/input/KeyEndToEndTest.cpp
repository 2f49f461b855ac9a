/*
 * Feeds SDL key and mouse button events into a real application with a game on its root, and
 * checks the state the engine's input objects show after each step. An event enters through the
 * application's event handling and is read back through VzG after the game has run a frame. Events
 * and steps are sent separately, so a test decides how many events fall between two steps. One
 * test walks a table of engine codes and scancodes under three modifier values; the other sends
 * the same taps through a key and through the left mouse button.
 */
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzMouseButton.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/system/ui/VzSoundTray.h"

#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vudizi::input {
namespace {

// SDL key events through the application's event handling, the stage, the keyboard's
// correction table and one step: every engine key must arrive as itself.
class KeyEndToEndTest : public ::testing::Test {
protected:
    // Static state is reset before the application and the game are built, and the game joins the
    // root before the closing step. That step runs the loop once with no input, so a test's first
    // event meets a loop that has already had its first frame.
    void SetUp() override {
        VzG::staticInit();
        platform::ApplicationConfig config;
        config.window.title = "keys";
        config.window.width = 320;
        config.window.height = 200;
        app = make<platform::Application>(config);
        game = make<VzGame>(320, 200, nullptr, 1.0, 100, 50, true);
        // The game reads the fixture's clock instead of real time, so time stands still except in
        // step() and the results don't depend on the speed of the machine.
        game->getTimer = [this] { return now; };
        app->get_root()->addChild(game);
        // The volume keys would beep through the tray on every pass; this test is about keys.
        VzG::sound->volumeUpKeys.clear();
        VzG::sound->volumeDownKeys.clear();
        VzG::sound->muteKeys.clear();
        step();
    }
    // The game leaves the root before the static state is reset, and its reference is dropped
    // before the application's. The timer lambda holds a pointer to this fixture, so the game must
    // not run a frame after the fixture is gone.
    void TearDown() override {
        app->get_root()->removeChildren();
        VzG::staticInit();
        game = nullptr;
        app = nullptr;
    }

    // Only delivers the event and runs no step, so several calls in a row land between the same
    // two steps. The window id comes from the application's own window, which makes the event one
    // for that window.
    void send(SDL_Scancode sc, uint16_t mod, bool down) {
        app->handleEvent(vztest::sdlKeyEvent(app->get_window()->id(), sc, mod, down));
    }
    // The game is made with 100 steps per second, so a step is 10 ms. Moving the clock by exactly
    // that before the frame gives one step per call; a larger move could run two and skip over a
    // just pressed state.
    void step() {
        now += 10;
        platform::Event e(platform::Event::ENTER_FRAME);
        game->onEnterFrame(e);
    }

    Ref<platform::Application> app;
    Ref<VzGame> game;
    int32_t now = 1000;
};

// Pairs the code the engine uses for a key with the SDL scancode that must produce it.
struct Key {
    int32_t code;
    SDL_Scancode scancode;
};

// Builds the list by ranges where both numberings run in step, and by hand elsewhere: 26 letters,
// 10 digits, 31 single keys, 12 function keys, 10 keypad digits and 4 keypad signs make 93.
std::vector<Key> engineKeys() {
    std::vector<Key> keys;
    for (int i = 0; i < 26; ++i) keys.push_back({65 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)});
    // SDL places the scancode of 0 after that of 9, while the engine codes start with 0 at 48, so
    // 0 can't be part of the loop. In the loop, i = 3 pairs code 51 with SDL_SCANCODE_3.
    keys.push_back({48, SDL_SCANCODE_0});
    for (int i = 1; i < 10; ++i) keys.push_back({48 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i - 1)});
    // These codes have no common order with the scancodes, so each pair is written out. Shift,
    // Control and Alt are sent by their left keys.
    const Key others[] = {
        {33, SDL_SCANCODE_PAGEUP},       {34, SDL_SCANCODE_PAGEDOWN},     {36, SDL_SCANCODE_HOME},
        {35, SDL_SCANCODE_END},          {45, SDL_SCANCODE_INSERT},       {27, SDL_SCANCODE_ESCAPE},
        {189, SDL_SCANCODE_MINUS},       {187, SDL_SCANCODE_EQUALS},      {46, SDL_SCANCODE_DELETE},
        {8, SDL_SCANCODE_BACKSPACE},     {219, SDL_SCANCODE_LEFTBRACKET}, {221, SDL_SCANCODE_RIGHTBRACKET},
        {220, SDL_SCANCODE_BACKSLASH},   {20, SDL_SCANCODE_CAPSLOCK},     {186, SDL_SCANCODE_SEMICOLON},
        {222, SDL_SCANCODE_APOSTROPHE},  {13, SDL_SCANCODE_RETURN},       {16, SDL_SCANCODE_LSHIFT},
        {188, SDL_SCANCODE_COMMA},       {190, SDL_SCANCODE_PERIOD},      {191, SDL_SCANCODE_SLASH},
        {192, SDL_SCANCODE_GRAVE},       {17, SDL_SCANCODE_LCTRL},        {18, SDL_SCANCODE_LALT},
        {32, SDL_SCANCODE_SPACE},        {38, SDL_SCANCODE_UP},           {40, SDL_SCANCODE_DOWN},
        {37, SDL_SCANCODE_LEFT},         {39, SDL_SCANCODE_RIGHT},        {9, SDL_SCANCODE_TAB},
        {301, SDL_SCANCODE_PRINTSCREEN},
    };
    keys.insert(keys.end(), std::begin(others), std::end(others));
    // F1 to F12 have consecutive scancodes, so i = 11 pairs code 123 with F12.
    for (int i = 0; i < 12; ++i) keys.push_back({112 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)});
    // The keypad has the same order as the digit row, with 0 after 9 in SDL, hence the separate
    // entry. The loop ends at code 105 for keypad 9.
    keys.push_back({96, SDL_SCANCODE_KP_0});
    for (int i = 1; i < 10; ++i)
        keys.push_back({96 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i - 1)});
    keys.push_back({109, SDL_SCANCODE_KP_MINUS});
    keys.push_back({107, SDL_SCANCODE_KP_PLUS});
    keys.push_back({110, SDL_SCANCODE_KP_PERIOD});
    keys.push_back({106, SDL_SCANCODE_KP_MULTIPLY});
    return keys;
}

// The modifier travels only as a flag on the event and no Shift key is pressed, so one key down is
// the right count in the shifted pass too. The third pass has Num Lock on, which matters to the
// keypad keys.
TEST_F(KeyEndToEndTest, EveryKeyArrivesAsItselfWithAndWithoutShift) {
    const auto keys = engineKeys();
    // Fails if the table loses a key, since the loops below would otherwise pass without having
    // tried it.
    ASSERT_EQ(keys.size(), 93u);
    for (const uint16_t mod : {uint16_t(KMOD_NONE), uint16_t(KMOD_LSHIFT), uint16_t(KMOD_NUM)}) {
        for (const Key& k : keys) {
            // The optional is dereferenced without a check, so a code added to the table must have
            // a name in VzKey.
            const std::string what = *VzKey::toString(k.code) + " mod " + std::to_string(mod);
            send(k.scancode, mod, true);
            step();
            // Exactly one key may be down: a second would mean that the event also reached another
            // key, or that the key before was never let go. The check is an ASSERT because the
            // next lines read the first element.
            const auto down = VzG::keys->getIsDown();
            ASSERT_EQ(down.size(), 1u) << what;
            EXPECT_EQ(down[0]->ID, k.code) << what;
            EXPECT_EQ(down[0]->current, VzInputState::JUST_PRESSED) << what;
            send(k.scancode, mod, false);
            step();
            EXPECT_TRUE(VzG::keys->checkStatus(k.code, VzInputState::JUST_RELEASED)) << what;
            // The step before left the key just released; one more brings it to rest before the
            // next key is sent.
            step();
        }
    }
}

// A key or button pressed and let go between two steps (as a robot player or a quick finger
// does) counts as pressed in the next step and released in the one after, every tap of a run.
TEST_F(KeyEndToEndTest, TapsInsideOneStepReadAsPressThenRelease) {
    // Lets the same sequence of taps run on a key and on a mouse button, which share nothing here
    // but the states they report.
    struct Device {
        const char* what;
        std::function<void(bool down)> send;
        std::function<VzInputState()> state;
    };
    // The event is zeroed first and then given this window's id, the left button and a single
    // click. Type and state must agree on whether the button is down, so both follow the same
    // flag.
    const auto mouseButton = [this](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = app->get_window()->id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 20;
        e.button.y = 30;
        app->handleEvent(e);
    };
    const Device devices[] = {
        {"the Down key", [this](bool down) { send(SDL_SCANCODE_DOWN, KMOD_NONE, down); },
         [] { return VzG::keys->getKey(VzKey::DOWN)->current; }},
        {"the left mouse button", mouseButton, [] { return VzG::mouse->_leftButton->current; }},
    };
    for (const Device& d : devices) {
        // The totals repeat the per-tap checks as a count, so a tap that was lost or seen twice
        // also shows up as a number other than 6.
        int32_t pressedSteps = 0, releasedSteps = 0;
        for (int tap = 0; tap < 6; ++tap) {
            d.send(true);
            d.send(false);
            step();
            EXPECT_EQ(d.state(), VzInputState::JUST_PRESSED) << d.what << " tap " << tap;
            pressedSteps += d.state() == VzInputState::JUST_PRESSED;
            step();
            EXPECT_EQ(d.state(), VzInputState::JUST_RELEASED) << d.what << " tap " << tap;
            releasedSteps += d.state() == VzInputState::JUST_RELEASED;
        }
        EXPECT_EQ(pressedSteps, 6) << d.what;
        EXPECT_EQ(releasedSteps, 6) << d.what;
        // A burst inside one step plays out one edge per step.
        for (int tap = 0; tap < 3; ++tap) {
            d.send(true);
            d.send(false);
        }
        pressedSteps = 0;
        // Three taps are six edges, and one edge plays out per step: pressed in steps 1, 3 and 5,
        // released in 2, 4 and 6. Step 7 settles to released and step 8 shows that nothing
        // follows.
        for (int i = 0; i < 8; ++i) {
            step();
            pressedSteps += d.state() == VzInputState::JUST_PRESSED;
        }
        EXPECT_EQ(pressedSteps, 3) << d.what;
        EXPECT_EQ(d.state(), VzInputState::RELEASED) << d.what;
        // Held across steps, as always: just pressed once, then held.
        d.send(true);
        step();
        EXPECT_EQ(d.state(), VzInputState::JUST_PRESSED) << d.what;
        step();
        EXPECT_EQ(d.state(), VzInputState::PRESSED) << d.what;
        d.send(false);
        step();
        EXPECT_EQ(d.state(), VzInputState::JUST_RELEASED) << d.what;
        step();
        EXPECT_EQ(d.state(), VzInputState::RELEASED) << d.what;
    }
}

} // namespace
} // namespace vudizi::input
