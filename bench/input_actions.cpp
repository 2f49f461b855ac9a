#include "bench/support/AllocationCounter.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/actions/VzActionDigital.h"
#include "engine/input/actions/VzActionSet.h"
#include "engine/system/ui/VzSoundTray.h"

#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The replacement pair below is malloc/free on both sides; the compiler cannot see that through
// inlining and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

using namespace vudizi;
using input::VzGamepadInputID;
using input::VzInputState;
using input::VzKey;
using input::actions::VzActionDigital;
using input::actions::VzActionSet;

// The engine as the game runs it: 120 steps and 120 frames per second, on a stage of its own,
// with a clock the benchmark moves.
struct Engine {
    Ref<platform::Stage> stage;
    Ref<VzGame> game;
    int32_t now = 1000;
    int frameIndex = 0;

    Engine() {
        VzG::staticInit();
        stage = make<platform::Stage>(1280, 720);
        game = make<VzGame>(1280, 720, nullptr, 1.0, 120, 120, true);
        game->getTimer = [this] { return now; };
        stage->addChild(game);
        frame();
    }
    ~Engine() {
        stage->removeChildren();
        VzG::staticInit();
    }
    // One frame of 8 or 9 ms (8.33 on average): one step each.
    void frame() {
        now += (frameIndex++ % 3 == 2) ? 9 : 8;
        platform::Event e(platform::Event::ENTER_FRAME);
        game->onEnterFrame(e);
    }
};

// The lane and menu actions of the game's controls: four lanes held, just pressed and just
// released, and five menu actions; each bound to two keys and two gamepad inputs.
Ref<VzActionSet> controls() {
    const auto set = make<VzActionSet>("controls");
    const int32_t lanes[4][2] = {
        {VzKey::A, VzKey::LEFT}, {VzKey::S, VzKey::DOWN}, {VzKey::W, VzKey::UP}, {VzKey::D, VzKey::RIGHT}};
    const int32_t pads[4] = {VzGamepadInputID::DPAD_LEFT, VzGamepadInputID::DPAD_DOWN,
                             VzGamepadInputID::DPAD_UP, VzGamepadInputID::DPAD_RIGHT};
    const VzInputState triggers[3] = {VzInputState::PRESSED, VzInputState::JUST_PRESSED,
                                      VzInputState::JUST_RELEASED};
    for (int lane = 0; lane < 4; ++lane)
        for (const VzInputState trigger : triggers) {
            const auto action = make<VzActionDigital>("lane" + std::to_string(lane));
            action->addKey(lanes[lane][0], trigger).addKey(lanes[lane][1], trigger);
            action->addGamepad(pads[lane], trigger).addGamepad(VzGamepadInputID::A + lane, trigger);
            set->add(action);
        }
    const int32_t menu[5][2] = {{VzKey::ENTER, VzKey::SPACE},
                                {VzKey::BACKSPACE, VzKey::ESCAPE},
                                {VzKey::ENTER, VzKey::ESCAPE},
                                {VzKey::R, VzKey::NONE},
                                {VzKey::F12, VzKey::NONE}};
    for (const auto& keys : menu) {
        const auto action = make<VzActionDigital>("menu");
        action->addKey(keys[0], VzInputState::JUST_PRESSED).addKey(keys[1], VzInputState::JUST_PRESSED);
        action->addGamepad(VzGamepadInputID::START, VzInputState::JUST_PRESSED);
        set->add(action);
    }
    return set;
}

void key(Engine& engine, int32_t code, int32_t charCode, bool down) {
    platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                              true, false, charCode, code);
    engine.stage->dispatchEvent(e);
}

// Steps from a lane key's event to the first step whose lane action reports it. The engine
// applies the event between frames, so this must be 1: the very next step.
void KeyEventToReportingStep(benchmark::State& state) {
    Engine engine;
    const auto lane = make<VzActionDigital>("left");
    lane->addKey(VzKey::LEFT, VzInputState::JUST_PRESSED);
    int stepsSinceEvent = 0;
    bool waiting = false;
    int worst = 0;
    long long total = 0;
    VzG::signals->postUpdate->add(Delegate<void()>::lambda([&] {
        if (!waiting) return;
        ++stepsSinceEvent;
        if (lane->check()) waiting = false;
    }));
    for (auto _ : state) {
        key(engine, VzKey::LEFT, 0, true);
        waiting = true;
        stepsSinceEvent = 0;
        while (waiting && stepsSinceEvent < 10) engine.frame();
        total += stepsSinceEvent;
        worst = std::max(worst, stepsSinceEvent);
        key(engine, VzKey::LEFT, 0, false);
        engine.frame();
    }
    if (worst != 1) state.SkipWithError("a key event was not reported by the next step");
    state.counters["steps_to_report"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    state.counters["worst_steps"] = worst;
}
BENCHMARK(KeyEventToReportingStep);

// The 17 actions read once each per step, as the play screen and menus do, including the
// inputs' polls: one tick per iteration.
void SeventeenActionsPerStep(benchmark::State& state) {
    Engine engine;
    const auto set = controls();
    const auto& actions = *set->digitalActions;
    key(engine, VzKey::LEFT, 0, true);
    engine.frame();
    auto& ticks = engine.game->ticks;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            ++ticks;
            for (const auto& action : actions) benchmark::DoNotOptimize(action->check());
        }
    });
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.counters["actions"] = static_cast<double>(actions.size());
}
BENCHMARK(SeventeenActionsPerStep);

// Further readers in the same tick: one comparison each.
void SeventeenActionsCachedRead(benchmark::State& state) {
    Engine engine;
    const auto set = controls();
    const auto& actions = *set->digitalActions;
    ++engine.game->ticks;
    for (const auto& action : actions) benchmark::DoNotOptimize(action->check());
    for (auto _ : state)
        for (const auto& action : actions) benchmark::DoNotOptimize(action->check());
}
BENCHMARK(SeventeenActionsCachedRead);

// A whole engine frame of one step with the 17 actions read in it.
void FrameWithSeventeenActions(benchmark::State& state) {
    Engine engine;
    const auto set = controls();
    const auto& actions = *set->digitalActions;
    VzG::signals->postUpdate->add(Delegate<void()>::lambda([&] {
        for (const auto& action : actions) benchmark::DoNotOptimize(action->check());
    }));
    engine.frame();
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) engine.frame();
    });
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FrameWithSeventeenActions);

} // namespace

BENCHMARK_MAIN();
