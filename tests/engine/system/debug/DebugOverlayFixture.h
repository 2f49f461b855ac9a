/*
 * Builds and takes down a whole engine around each test, so that debugger pieces can be driven by
 * SDL events without a main loop. SetUp redirects the save folder first, then initialises the
 * engine's statics, the application, the game and the overlay; TearDown releases them and puts the
 * process-wide values back. Pointer, button and key events go straight into the application's
 * event handling, while time moves only when step() is called.
 */
#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzSave.h"
#include "engine/system/debug/DebugClasses.h"
#include "engine/system/debug/Tooltip.h"
#include "engine/system/debug/Window.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/SharedObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/common/TempDir.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace vztest {

// A running engine in the platform application, with a display container over the game for
// the debugger's pieces, a save folder of its own and SDL pointer and key events sent through
// the application's event handling.
class DebugOverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because setenv on the next line may invalidate the
        // pointer that getenv returned. An unset variable is remembered as an empty string.
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
        platform::SharedObject::discardAll();
        // The counter is static and outlives a test, so it is saved and zeroed; otherwise tests
        // that expect a fixed window id would depend on which tests ran before them.
        previousWindowAmount = vudizi::system::debug::Window::WINDOW_AMOUNT;
        vudizi::system::debug::Window::WINDOW_AMOUNT = 0;
        vudizi::VzG::staticInit();
        vudizi::system::debug::DebugClasses::staticInit();
        platform::ApplicationConfig config;
        config.window.title = "debugger";
        config.window.width = WIDTH;
        config.window.height = HEIGHT;
        app = vudizi::make<platform::Application>(config);
        game = vudizi::make<vudizi::VzGame>(WIDTH, HEIGHT, nullptr, 1.0, 100, 50, true);
        // The game reads its clock from the fixture, so elapsed time does not depend on the
        // machine's speed. The lambda captures this, so the game must not outlive the fixture.
        game->getTimer = [this] { return now; };
        app->get_root()->addChild(game);
        // With the sound shortcuts emptied, key events sent by a test cannot change the volume or
        // mute as a side effect.
        vudizi::VzG::sound->volumeUpKeys.clear();
        vudizi::VzG::sound->volumeDownKeys.clear();
        vudizi::VzG::sound->muteKeys.clear();
        overlay = vudizi::make<platform::Sprite>();
        app->get_root()->addChild(overlay);
        vudizi::system::debug::Tooltip::init(overlay);
        step();
    }

    void TearDown() override {
        // Tooltips and display children go first, while the application still exists. The statics
        // are then initialised again before the game and the application are released.
        vudizi::system::debug::Tooltip::reset();
        app->get_root()->removeChildren();
        overlay = nullptr;
        vudizi::VzG::staticInit();
        vudizi::system::debug::DebugClasses::staticInit();
        game = nullptr;
        app = nullptr;
        platform::SharedObject::discardAll();
        vudizi::system::debug::Window::WINDOW_AMOUNT = previousWindowAmount;
        setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    platform::Stage& stage() { return *app->get_stage(); }

    // One engine step and the stage's frame event (windows start listening on it).
    void step() {
        // The clock starts at 1000, so the step at the end of SetUp brings it to 1010.
        now += 10;
        platform::Event e(platform::Event::ENTER_FRAME);
        stage().broadcastEvent(e);
    }

    void pointer(int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlMouseMotion(app->get_window()->id(), x, y));
    }
    void button(bool down, int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlLeftButton(app->get_window()->id(), down, x, y));
    }
    // Press at a point (after moving there), move through the points, release at the last.
    void drag(int32_t x0, int32_t y0, std::initializer_list<std::pair<int32_t, int32_t>> moves) {
        pointer(x0, y0);
        button(true, x0, y0);
        // The release point starts as the press point, so an empty list of moves gives a press and
        // release in one place.
        int32_t x = x0, y = y0;
        for (const auto& [mx, my] : moves) {
            pointer(mx, my);
            x = mx;
            y = my;
        }
        button(false, x, y);
    }
    void key(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE) {
        app->handleEvent(sdlKeyEvent(app->get_window()->id(), scancode, mod, down));
    }

    static vudizi::DynamicRecord* saveData() { return vudizi::VzG::save->data.getRecord(); }

    static constexpr int32_t WIDTH = 640;
    static constexpr int32_t HEIGHT = 360;

    TempDir dataHome;
    std::string previousDataHome;
    int32_t previousWindowAmount = 0;
    vudizi::Ref<platform::Application> app;
    vudizi::Ref<vudizi::VzGame> game;
    vudizi::Ref<platform::Sprite> overlay;
    int32_t now = 1000;
};

} // namespace vztest
