#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/game/VzState.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/display/Stage.h"

#include <cstdint>

namespace vztest {

// A small game at 120 steps a second whose steps the test runs one at a time, with the
// transition statics cleared before and after.
class TransitionHarness {
public:
    static constexpr int32_t WIDTH = 160;
    static constexpr int32_t HEIGHT = 90;

    TransitionHarness() {
        vudizi::VzG::staticInit();
        vudizi::addons::transition::VzTransitionableState::staticInit();
        vudizi::addons::ui::VzUIState::staticInit();
        stage = vudizi::make<platform::Stage>(WIDTH, HEIGHT);
        game = vudizi::make<vudizi::VzGame>(WIDTH, HEIGHT, nullptr, 1.0, 120, 120, true);
        game->getTimer = [] { return 0; };
        stage->addChild(game);
    }
    ~TransitionHarness() {
        if (game->_state) game->_state->destroy();
        // A running timer and its manager hold each other; a state switch would clear them.
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        if (game->_requestedState && game->_requestedState != game->_state) game->_requestedState->destroy();
        stage->removeChild(game);
        vudizi::addons::transition::VzTransitionableState::staticInit();
        vudizi::addons::ui::VzUIState::staticInit();
        vudizi::VzG::staticInit();
    }
    TransitionHarness(const TransitionHarness&) = delete;
    TransitionHarness& operator=(const TransitionHarness&) = delete;

    void step(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) game->step();
    }
    // Switches to the state and runs the step that creates it.
    void enter(const vudizi::Ref<vudizi::VzState>& state) {
        vudizi::VzG::switchState(state);
        step();
    }
    [[nodiscard]] vudizi::VzState* current() const { return game->_state.get(); }
    [[nodiscard]] vudizi::VzState* requested() const { return game->_requestedState.get(); }

    vudizi::Ref<platform::Stage> stage;
    vudizi::Ref<vudizi::VzGame> game;
};

} // namespace vztest
