#pragma once

#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Dynamic.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "tests/engine/addons/ui/WidgetScreenFixture.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vztest {

// The screen on top: writes down every widget event as "name data".
class EventLogState : public vudizi::addons::ui::VzUIState {
public:
    std::vector<std::string> events;
    void getEvent(const std::string& name, const vudizi::Dynamic&, const vudizi::Dynamic& data,
                  const vudizi::Dynamic&) override {
        events.push_back(name + " " + data.toString());
    }
};

// A running engine in the platform application with an event-logging screen on top; pointer
// and key events go in as SDL events through the application, as a player's do.
class InputFixture : public GameWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openGame("input", WIDTH, HEIGHT, 50));
        vudizi::VzG::sound->volumeUpKeys.clear();
        vudizi::VzG::sound->volumeDownKeys.clear();
        vudizi::VzG::sound->muteKeys.clear();
        screen = vudizi::make<EventLogState>();
        vudizi::VzG::switchState(screen);
        step();
        // The screen's own announcement of its layout is not a widget's.
        screen->events.clear();
    }
    void TearDown() override {
        // A blinking caret's timer and its manager hold each other; a state switch would clear them.
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        if (game->_state) game->_state->destroy();
        app->get_root()->removeChildren();
        screen = nullptr;
        closeGame();
    }

    // One step of the game itself, past the stage.
    void step() {
        now += 10;
        platform::Event e(platform::Event::ENTER_FRAME);
        game->onEnterFrame(e);
    }
    // Press and release at a point, one step after each, as a player's click lands.
    void click(int32_t x, int32_t y) {
        const uint32_t id = app->get_window()->id();
        app->handleEvent(sdlMouseMotion(id, x, y));
        app->handleEvent(sdlLeftButton(id, true, x, y));
        step();
        app->handleEvent(sdlLeftButton(id, false, x, y));
        step();
    }
    void press(SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
        const uint32_t id = app->get_window()->id();
        app->handleEvent(sdlKeyEvent(id, sc, mod, true));
        app->handleEvent(sdlKeyEvent(id, sc, mod, false));
    }
    // Types a text of letters, digits and "." as the keys with Shift for capitals.
    void type(const std::string& keys) {
        for (char c : keys) {
            if (c >= 'a' && c <= 'z') {
                press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')));
            } else if (c >= 'A' && c <= 'Z') {
                press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
                press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')), KMOD_LSHIFT);
            } else if (c == '0') {
                press(SDL_SCANCODE_0);
            } else if (c >= '1' && c <= '9') {
                press(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')));
            } else if (c == '.') {
                press(SDL_SCANCODE_PERIOD);
            } else if (c == '-') {
                press(SDL_SCANCODE_MINUS);
            } else if (c == ' ') {
                press(SDL_SCANCODE_SPACE);
            } else {
                ADD_FAILURE() << "no key types " << c;
            }
        }
    }

    static constexpr int32_t WIDTH = 320;
    static constexpr int32_t HEIGHT = 200;

    vudizi::Ref<EventLogState> screen;
};

} // namespace vztest
