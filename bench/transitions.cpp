/*
 * Measures how many fixed game steps a screen's closing cover takes and how many heap allocations
 * those steps make. Each iteration makes a covered screen current, requests a plain one in its
 * place and steps the game until the old screen reports its transition finished. Allocations are
 * sorted by whether a tween was alive both before and after the step. The run fails if the cover
 * misses its duration or if a step in the middle of the tween allocates.
 */
#include "bench/support/AllocationCounter.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/game/VzState.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace vudizi;
using addons::transition::TransitionData;
using addons::transition::VzTransitionableState;
using addons::ui::VzUIState;
using tweens::VzTween;

// Serves both as the game's rate and as the divisor that turns counted steps back into seconds, so
// the two must stay equal.
constexpr int32_t RATE = 120;
constexpr double COVER_SECONDS = 0.7;

// A screen left through the title screen's cover: black, sliding down over a region larger than
// the game in 0.7 s. Each iteration leaves one screen; the figures are those of the last one.
void BM_LeavingCover(benchmark::State& state) {
    VzG::staticInit();
    VzTransitionableState::staticInit();
    VzUIState::staticInit();
    const auto stage = make<platform::Stage>(1280, 720);
    const auto game = make<VzGame>(1280, 720, nullptr, 1.0, RATE, RATE, true);
    // The clock given to the game stands still, so real time does not enter through it.
    game->getTimer = [] { return 0; };
    stage->addChild(game);

    int32_t coverSteps = 0;
    long long steadyAllocations = 0;
    int32_t steadySteps = 0;
    long long finishingAllocations = 0;
    for (auto _ : state) {
        // The region is twice the game's width and height, reaching 640 pixels past each side and
        // 360 above and below.
        const auto cover = make<TransitionData>("fade", static_cast<int32_t>(0xFF000000u), COVER_SECONDS,
                                                make<math::VzPoint>(0, 1), std::nullopt,
                                                make<math::VzRect>(-640, -360, 2560, 1440));
        const auto leaving = make<VzUIState>(nullptr, cover);
        VzG::switchState(leaving);
        game->step();
        VzG::switchState(make<VzState>());

        // Reset here, so the counters describe a single leaving and need no division by the
        // iterations.
        coverSteps = 0;
        steadyAllocations = 0;
        steadySteps = 0;
        finishingAllocations = 0;
        // The cover is under way from the request; its tween allocated when it started.
        while (!leaving->transOutFinished && coverSteps < 10 * RATE) {
            const bool tweening = !VzTween::globalManager->tweens().empty();
            const long long before = vzbench::allocationCount();
            game->step();
            const long long made = vzbench::allocationCount() - before;
            ++coverSteps;
            // A step that starts or ends without a tween belongs to the finish, whose allocations
            // are reported but never fail the run.
            if (tweening && !VzTween::globalManager->tweens().empty()) {
                steadyAllocations += made;
                ++steadySteps;
            } else {
                finishingAllocations += made;
            }
        }
        game->step();
        benchmark::DoNotOptimize(game->_state.get());
    }

    const double coverTime = coverSteps / static_cast<double>(RATE);
    state.counters["cover_steps"] = coverSteps;
    state.counters["cover_seconds"] = coverTime;
    state.counters["allocs_per_steady_step"] =
        steadySteps ? static_cast<double>(steadyAllocations) / steadySteps : 0.0;
    state.counters["allocs_finishing"] = static_cast<double>(finishingAllocations);
    // At 120 steps a second 0.7 s is 84 steps, so 83 to 85 pass; the 1e-9 absorbs floating-point
    // rounding. A cover stopped by the loop's cap of 1,200 steps counts as 10 s and fails here.
    if (std::abs(coverTime - COVER_SECONDS) > 1.0 / RATE + 1e-9)
        state.SkipWithError("the cover did not finish within one step of 0.7 s");
    else if (steadyAllocations != 0)
        state.SkipWithError("a step of the running cover allocated");

    if (game->_state) game->_state->destroy();
    util::VzTimer::globalManager->clear();
    VzTween::globalManager->clear();
    stage->removeChild(game);
    VzTransitionableState::staticInit();
    VzG::staticInit();
}
BENCHMARK(BM_LeavingCover)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
