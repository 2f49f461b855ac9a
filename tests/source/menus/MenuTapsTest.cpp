#include "engine/core/VzG.h"
#include "engine/input/VzGamepadManager.h"
#include "source/menus/OptionsMenu.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/menus/OptionsScreensFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// Quick taps, each pressed and let go between two steps of the game (as a robot player's keys
// or a fast thumb are), move a menu's selection once each, from the keyboard and a controller.
class MenuTapsTest : public gametest::OptionsScreensTest {
protected:
    void SetUp() override {
        // The test's window never has the focus, without which SDL keeps controller events back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        OptionsScreensTest::SetUp();
        menu = make<game::OptionsMenu>();
        enter(menu);
        // Into the first category, whose rows do not wrap within six moves.
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(menu->isCat);
        ASSERT_EQ(menu->curSelected, 0);
        ASSERT_GT(menu->currentSelectedCat->getOptions().size(), 6u);
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        if (app) app->processEvents();
        menu = nullptr;
        OptionsScreensTest::TearDown();
        game::OptionsMenu::staticInit();
    }
    void frame() {
        app->processEvents();
        harness->step();
    }
    // Six taps, one between each two steps, then steps enough for all of them to be read.
    void sixQuickTaps(const std::function<void()>& tapInsideOneStep) {
        for (int i = 0; i < 6; ++i) {
            tapInsideOneStep();
            frame();
        }
        for (int i = 0; i < 12; ++i) frame();
    }

    Ref<game::OptionsMenu> menu;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(MenuTapsTest, QuickKeyTapsMoveTheSelectionOnceEach) {
    sixQuickTaps([this] {
        key(SDL_SCANCODE_DOWN, true);
        key(SDL_SCANCODE_DOWN, false);
    });
    EXPECT_EQ(menu->curSelected, 6);
    // A burst inside a single step counts whole too.
    for (int i = 0; i < 2; ++i) {
        key(SDL_SCANCODE_UP, true);
        key(SDL_SCANCODE_UP, false);
    }
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(menu->curSelected, 4);
}

TEST_F(MenuTapsTest, QuickControllerTapsMoveTheSelectionOnceEach) {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    ASSERT_TRUE(joystick) << SDL_GetError();
    frame();
    ASSERT_EQ(VzG::gamepads->get_numActiveGamepads(), 1);
    // The player's controls take the controller that is there, as at start-up.
    game::PlayerSettings::init();
    sixQuickTaps([this] {
        // SDL reads the controller twice between two steps, as its event thread would.
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
        SDL_JoystickUpdate();
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED);
        SDL_JoystickUpdate();
    });
    EXPECT_EQ(menu->curSelected, 6);
}

} // namespace
