/*
 * Runs the whole game loop without a window or real clock and reports steps per second and
 * allocations per step. The game is placed on a stage, and each frame advances a fake millisecond
 * clock and then broadcasts an enter-frame event, which drives the game. The state under test gets
 * its object count from a static member, which must be set before the game creates the state. A
 * warm-up comes before the counted frames.
 */
#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzObject.h"
#include "engine/game/VzState.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vudizi;

// A state whose members drift with velocity, acceleration and drag and bounce inside the game.
class MovingState : public VzState {
public:
    static inline int32_t objectCount = 0;

    void create() override {
        for (int32_t i = 0; i < objectCount; ++i) {
            // The remainders spread positions and speeds without randomness: object 645 starts at
            // x 5, y 195 with velocity 75, 15.
            auto o = make<VzObject>(i % 640, (i * 7) % 480, 8, 8);
            o->velocity->set(30 + i % 50, 20 - i % 40);
            o->acceleration->set(0, 10);
            o->drag->set(5, 0);
            o->angularVelocity = 45;
            add(o);
        }
    }
    void update(double elapsed) override {
        VzState::update(elapsed);
        for (int32_t i = 0; i < length; ++i) {
            auto* o = static_cast<VzObject*>(members[i].get());
            if (o->y > 480) o->velocity->set_y(-o->velocity->y);
        }
    }
};

const ClassInfo& movingStateClass() {
    // The reference is static, so the class is defined once and its address stays valid for the
    // games that receive it.
    static const ClassInfo& info =
        ClassInfo::define<MovingState>("bench.MovingState", &VzState::staticClass()).done();
    return info;
}

// One frame of 1000 / 120 ms per iteration at update and draw rates of 120: exactly one step
// and one draw each.
void runFrames(benchmark::State& state, int32_t objects) {
    MovingState::objectCount = objects;
    VzG::staticInit();
    auto stage = make<platform::Stage>(1280, 720);
    auto game = make<VzGame>(1280, 720, &movingStateClass(), 1.0, 120, 120, true);
    int32_t now = 0;
    double carry = 0;
    // The lambda captures the local clock by reference, so the game must not ask for the time
    // after this function returns.
    game->getTimer = [&] { return now; };
    stage->addChild(game);
    platform::Event enterFrame(platform::Event::ENTER_FRAME);
    const auto frame = [&] {
        // The clock counts whole milliseconds, but a frame lasts 8.33. The fraction is carried
        // over, so steps of 8 and 9 ms average out to the right rate instead of running slow at 8.
        carry += 1000.0 / 120;
        const auto whole = static_cast<int32_t>(carry);
        carry -= whole;
        now += whole;
        // One event object serves all frames, so the marks of its last dispatch are cleared before
        // it is sent again.
        enterFrame.resetDispatchState();
        stage->broadcastEvent(enterFrame);
    };
    // 240 frames are two seconds of game time, which lets start-up allocations happen before
    // counting begins.
    for (int i = 0; i < 240; ++i) frame();

    int64_t steps = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            frame();
            ++steps;
        }
    });
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = steps ? static_cast<double>(made) / static_cast<double>(steps) : 0;

    game->_state->destroy();
    stage->removeChild(game);
    VzG::staticInit();
}

void BM_EmptyState(benchmark::State& state) { runFrames(state, 0); }
void BM_MovingObjects(benchmark::State& state) { runFrames(state, static_cast<int32_t>(state.range(0))); }

} // namespace

BENCHMARK(BM_EmptyState);
BENCHMARK(BM_MovingObjects)->Arg(1000);

BENCHMARK_MAIN();
