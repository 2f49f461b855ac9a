/*
 * Drives a simulated controller through SDL and checks what the pad's own state and a bound action
 * report after a game step. The tests work in one rhythm: change the virtual device, call step(),
 * then read the results, since nothing reaches the game until events are pumped and a frame is
 * run. The engine's globals in VzG are shared between tests, so they are initialised anew on both
 * sides of each one.
 */
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/actions/VzActionDigital.h"

#include "platform/app/Application.h"
#include "platform/display/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace vudizi::input {
namespace {

using ID = VzGamepadInputID;

// A virtual controller through SDL, the platform's device feed, the manager and one step into
// an action bound the way the game binds its lanes.
class GamepadEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's window never has the focus, without which SDL keeps controller events back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        VzG::staticInit();
        platform::ApplicationConfig config;
        config.window.title = "pads";
        config.window.width = 320;
        config.window.height = 200;
        app = make<platform::Application>(config);
        game = make<VzGame>(320, 200, nullptr, 1.0, 100, 50, true);
        // The game reads its time from this counter instead of the real clock, so the number of
        // updates does not depend on how fast the test runs.
        game->getTimer = [this] { return now; };
        app->get_root()->addChild(game);
        step();
        VzG::gamepads->deviceDisconnected->add(
            Delegate<void(Ref<VzGamepad>)>::lambda([this](Ref<VzGamepad>) { ++disconnects; }));
    }
    void TearDown() override {
        // The device is closed before it is detached, and the events this raises are then pumped
        // while the application still exists. Both guards let a test end without a device, or with
        // one it has already removed.
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        app->processEvents();
        app->get_root()->removeChildren();
        VzG::staticInit();
        game = nullptr;
        app = nullptr;
    }
    void step() {
        // Events go first so that a change on the device is seen by the frame of the same call.
        // The tests count on one update per call: a press that is new in one step is no longer new
        // in the next.
        app->processEvents();
        now += 10;
        platform::Event e(platform::Event::ENTER_FRAME);
        game->onEnterFrame(e);
    }
    void attach() {
        // Six axes, fifteen buttons and no hats. The closing step() lets the manager take the
        // device in, so the pad can be fetched on return. A failed ASSERT leaves only this helper,
        // which is why the tests assert the pad again.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_TRUE(joystick) << SDL_GetError();
        step();
    }

    Ref<platform::Application> app;
    Ref<VzGame> game;
    int32_t now = 1000;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    int disconnects = 0;
};

TEST_F(GamepadEndToEndTest, AVirtualControllerDrivesALaneAction) {
    attach();
    ASSERT_EQ(VzG::gamepads->get_numActiveGamepads(), 1);
    const Ref<VzGamepad> pad = VzG::gamepads->getByID(0);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->model, VzGamepadModel::UNKNOWN);
    ASSERT_TRUE(pad->get_name());

    const auto lane = make<actions::VzActionDigital>("up");
    lane->addGamepad(ID::DPAD_UP, VzInputState::PRESSED);
    lane->addGamepad(ID::LEFT_STICK_DIGITAL_UP, VzInputState::PRESSED);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    step();
    // Controls are numbered with the six axes first: d-pad up is SDL's button 11, so 6 + 11 = 17.
    // The stick's vertical axis, read below, is control 1.
    EXPECT_EQ(pad->_device->getControlAt(17)->value, 1.0);
    EXPECT_TRUE(pad->justPressed->get_DPAD_UP());
    EXPECT_TRUE(lane->check());

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_RELEASED);
    step();
    EXPECT_FALSE(pad->pressed->get_DPAD_UP());
    EXPECT_FALSE(lane->check());

    // Up is negative in SDL. The lowest 16-bit value lies one further from zero than the highest,
    // so scaling by 32767 would overshoot -1 without a clamp.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    step();
    EXPECT_EQ(pad->_device->getControlAt(1)->value, -1.0) << "scaled and clamped";
    EXPECT_TRUE(pad->justPressed->get_LEFT_STICK_DIGITAL_UP());
    EXPECT_TRUE(lane->check());

    SDL_JoystickClose(joystick);
    // Clearing the pointer, and the index below, keeps TearDown from closing and detaching the
    // device a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    step();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(VzG::gamepads->get_numActiveGamepads(), 0);
}

// A button pressed and let go between two steps: SDL reads the controller twice (as its event
// thread would between two frames), the game step once.
TEST_F(GamepadEndToEndTest, TapsInsideOneStepReadAsPressThenRelease) {
    attach();
    const Ref<VzGamepad> pad = VzG::gamepads->getByID(0);
    ASSERT_TRUE(pad);
    const auto lane = make<actions::VzActionDigital>("down");
    lane->addGamepad(ID::DPAD_DOWN, VzInputState::JUST_PRESSED);
    const auto tapInsideOneStep = [this] {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
        // SDL must sample the device between the two changes. Without this update the release
        // would overwrite the press and no tap would be seen.
        SDL_JoystickUpdate();
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED);
        SDL_JoystickUpdate();
    };
    int32_t moves = 0;
    for (int tap = 0; tap < 6; ++tap) {
        tapInsideOneStep();
        step();
        EXPECT_TRUE(pad->justPressed->get_DPAD_DOWN()) << "tap " << tap;
        // A check adds 1 when the action fires. The first step of a tap reads as the press and the
        // second as the release, which a JUST_PRESSED binding ignores, so six taps add up to 6.
        moves += lane->check();
        step();
        EXPECT_TRUE(pad->justReleased->get_DPAD_DOWN()) << "tap " << tap;
        moves += lane->check();
    }
    EXPECT_EQ(moves, 6) << "one move per tap";
    // One further step shows that no press or release is left waiting after the last tap.
    step();
    EXPECT_FALSE(pad->pressed->get_DPAD_DOWN());
    EXPECT_FALSE(pad->justReleased->get_DPAD_DOWN());

    // Held across steps, as always: just pressed once, then held.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    step();
    EXPECT_TRUE(pad->justPressed->get_DPAD_DOWN());
    step();
    EXPECT_TRUE(pad->pressed->get_DPAD_DOWN());
    EXPECT_FALSE(pad->justPressed->get_DPAD_DOWN());
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED);
    step();
    EXPECT_TRUE(pad->justReleased->get_DPAD_DOWN());
}

} // namespace
} // namespace vudizi::input
