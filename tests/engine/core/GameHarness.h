/*
 * Runs a whole game object under a clock that the test moves by hand. A harness clears the
 * journal, resets the engine globals and puts a game on a stage; each frame then advances the time
 * and broadcasts an enter-frame event. States write their creation and destruction into one
 * process-wide journal, so a test can check the order across several states. Journal and globals
 * are shared, so two harnesses alive at once would disturb each other.
 */
#pragma once

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "kit/ClassInfo.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vztest {

// What the test states and signals did, in order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// A state that writes its lifecycle into the journal under its name.
class LoggingState : public vudizi::VzState {
    VZ_CLASS_INFO()
public:
    std::string name = "state";
    int32_t updates = 0;
    int32_t draws = 0;
    double elapsedSum = 0;
    bool refuseSwitch = false;

    void create() override { journal().push_back("create " + name); }
    void update(double elapsed) override {
        updates++;
        elapsedSum += elapsed;
        VzState::update(elapsed);
    }
    void draw() override {
        draws++;
        VzState::draw();
    }
    void destroy() override {
        journal().push_back("destroy " + name);
        VzState::destroy();
    }
    bool switchTo(const vudizi::Ref<vudizi::VzState>&) override { return !refuseSwitch; }
};

inline const vudizi::ClassInfo& LoggingState::staticClass() {
    // The name "initial" tells a state built through this factory apart in the journal from those
    // made by namedState.
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<LoggingState>("vztest.LoggingState", &vudizi::VzState::staticClass())
            .factory([] {
                auto s = vudizi::make<LoggingState>();
                s->name = "initial";
                return vudizi::Ref<vudizi::RefCounted>(s);
            })
            .done();
    return info;
}

inline vudizi::Ref<LoggingState> namedState(const std::string& name) {
    auto s = vudizi::make<LoggingState>();
    s->name = name;
    return s;
}

// One game object on its own stage with a time source the test moves by hand.
class GameHarness {
public:
    explicit GameHarness(int32_t updateRate = 120, int32_t drawRate = 120,
                         const vudizi::ClassInfo* initial = &LoggingState::staticClass()) {
        journal().clear();
        vudizi::VzG::staticInit();
        stage = vudizi::make<platform::Stage>(1280, 720);
        game = vudizi::make<vudizi::VzGame>(1280, 720, initial, 1.0, updateRate, drawRate, true);
        game->getTimer = [this] { return now; };
        stage->addChild(game);
    }
    ~GameHarness() {
        // The state goes first, while the game is still on the stage. The journal is cleared last
        // because this call adds a "destroy" entry to it.
        if (game->_state) game->_state->destroy();
        stage->removeChild(game);
        vudizi::VzG::staticInit();
        journal().clear();
    }
    // The getTimer lambda holds this harness's address, so a copy would share a game that reads
    // the first harness's clock.
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void frame(int32_t milliseconds) {
        // Time moves before the broadcast, so handlers that call getTimer already see the new
        // value.
        now += milliseconds;
        platform::Event event(platform::Event::ENTER_FRAME);
        stage->broadcastEvent(event);
    }
    void focus(bool gained) {
        platform::Event event(gained ? platform::Event::ACTIVATE : platform::Event::DEACTIVATE);
        stage->broadcastEvent(event);
    }
    // The cast is unchecked: the game must hold a state, and it must be a LoggingState.
    [[nodiscard]] LoggingState& state() const { return static_cast<LoggingState&>(*game->_state); }

    int32_t now = 5000;
    vudizi::Ref<platform::Stage> stage;
    vudizi::Ref<vudizi::VzGame> game;
};

} // namespace vztest
