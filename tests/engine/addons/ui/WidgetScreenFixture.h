#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Font.h"
#include "platform/display/Stage.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vztest {

// A running game in the platform application's window on a stepped clock, the kit's statics
// fresh, the test font registered and no painted panels cached. A fixture opens it at its own
// size and closes it after whatever it tears down of its own.
class GameWindowTest : public ::testing::Test {
protected:
    void openGame(const char* title, int32_t width, int32_t height, int32_t drawFramerate) {
        const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(std::filesystem::exists(sans)) << "fonts-dejavu-core is missing";
        platform::Font::clearRegistry();
        platform::Font::registerFont(platform::Font::fromFile(sans));
        vudizi::VzG::staticInit();
        vudizi::addons::transition::VzTransitionableState::staticInit();
        vudizi::addons::ui::VzUIState::staticInit();
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        platform::ApplicationConfig config;
        config.window.title = title;
        config.window.width = width;
        config.window.height = height;
        app = vudizi::make<platform::Application>(config);
        game = vudizi::make<vudizi::VzGame>(width, height, nullptr, 1.0, 100, drawFramerate, true);
        game->getTimer = [this] { return now; };
        app->get_root()->addChild(game);
    }
    // Destroys the state on top and stops the timers and tweens it may have left running.
    void endState() {
        if (game->_state) game->_state->destroy();
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        app->get_root()->removeChildren();
    }
    void closeGame() {
        vudizi::addons::transition::VzTransitionableState::staticInit();
        vudizi::addons::ui::VzUIState::staticInit();
        vudizi::VzG::staticInit();
        game = nullptr;
        app = nullptr;
        vudizi::addons::ui::VzUI9SliceSprite::resetCaches();
        platform::Font::clearRegistry();
    }

    // One engine step of the game a frame, by the stage's frame event.
    void step(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            now += 10;
            platform::Event e(platform::Event::ENTER_FRAME);
            app->get_stage()->broadcastEvent(e);
        }
    }

    vudizi::Ref<platform::Application> app;
    vudizi::Ref<vudizi::VzGame> game;
    int32_t now = 1000;
};

// The screen on top: it writes down every click a widget reports (hovers and presses aside).
class WidgetScreen : public vudizi::addons::ui::VzUIState {
public:
    struct Heard {
        std::string name;
        std::string data;
        vudizi::Dynamic params;
    };
    std::vector<Heard> heard;

    void getEvent(const std::string& name, const vudizi::Dynamic&, const vudizi::Dynamic& data,
                  const vudizi::Dynamic& params) override {
        if (name.find("click") == std::string::npos) return;
        heard.push_back({name, data.isString() ? data.asString() : data.toString(), params});
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.name);
        return out;
    }
};

// A running game in the platform application with a widget screen on top, driven by SDL pointer
// events through the application's event handling, one engine step per frame.
class WidgetScreenTest : public GameWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openGame("widgets", WIDTH, HEIGHT, 50));
        vudizi::VzG::sound->volumeUpKeys.clear();
        vudizi::VzG::sound->volumeDownKeys.clear();
        vudizi::VzG::sound->muteKeys.clear();
        screen = vudizi::make<WidgetScreen>();
        vudizi::VzG::switchState(screen);
        step();
        ASSERT_EQ(vudizi::VzG::get_state(), screen.get());
    }

    void TearDown() override {
        app->get_root()->removeChildren();
        if (screen) screen->destroy();
        screen = nullptr;
        closeGame();
    }

    void pointer(double x, double y) {
        app->handleEvent(
            sdlMouseMotion(app->get_window()->id(), static_cast<int32_t>(x), static_cast<int32_t>(y)));
        step();
    }
    void button(bool down, double x, double y) {
        app->handleEvent(
            sdlLeftButton(app->get_window()->id(), down, static_cast<int32_t>(x), static_cast<int32_t>(y)));
        step();
    }
    // Moves there, presses and releases, with a frame after each.
    void click(double x, double y) {
        pointer(x, y);
        button(true, x, y);
        button(false, x, y);
    }

    static constexpr int32_t WIDTH = 640;
    static constexpr int32_t HEIGHT = 360;

    vudizi::Ref<WidgetScreen> screen;
};

} // namespace vztest
