#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "kit/Ref.h"
#include "platform/display/Stage.h"
#include "source/rhythm/Controls.h"

#include <benchmark/benchmark.h>

// The replacement pair of the allocation counter is malloc/free on both sides; the compiler
// cannot see that through inlining and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

using namespace vudizi;

struct Engine {
    Ref<platform::Stage> stage;
    Ref<VzGame> game;

    Engine() {
        VzG::staticInit();
        stage = make<platform::Stage>(1280, 720);
        game = make<VzGame>(1280, 720, nullptr, 1.0, 120, 120, true);
        stage->addChild(game);
    }
    ~Engine() {
        stage->removeChildren();
        VzG::staticInit();
    }
};

// Every one of the twelve is read, as a frame of lane input reads them: no short cut.
bool readLanes(game::Controls& c) {
    const bool reads[] = {c.get_LEFT(),   c.get_DOWN(),   c.get_UP(),   c.get_RIGHT(),
                          c.get_LEFT_P(), c.get_DOWN_P(), c.get_UP_P(), c.get_RIGHT_P(),
                          c.get_LEFT_R(), c.get_DOWN_R(), c.get_UP_R(), c.get_RIGHT_R()};
    bool any = false;
    for (const bool read : reads) any = any || read;
    return any;
}

// The play screen's twelve lane reads of one frame, on player 1's set with the default keys and
// one default gamepad: the inputs are polled once per tick.
void TwelveLaneReadsPerTick(benchmark::State& state) {
    Engine engine;
    const auto controls = make<game::Controls>("player0");
    controls->addDefaultGamepad(0);
    auto& ticks = engine.game->ticks;
    ++ticks;
    (void)readLanes(*controls);
    const long long before = vzbench::allocationCount();
    for (auto _ : state) {
        ++ticks;
        benchmark::DoNotOptimize(readLanes(*controls));
    }
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(vzbench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    controls->destroy();
}
BENCHMARK(TwelveLaneReadsPerTick);

// Every further read in the same tick answers from the kept result.
void TwelveLaneReadsSameTick(benchmark::State& state) {
    Engine engine;
    const auto controls = make<game::Controls>("player0");
    ++engine.game->ticks;
    (void)readLanes(*controls);
    for (auto _ : state) benchmark::DoNotOptimize(readLanes(*controls));
    controls->destroy();
}
BENCHMARK(TwelveLaneReadsSameTick);

} // namespace

BENCHMARK_MAIN();
