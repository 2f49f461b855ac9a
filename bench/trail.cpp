#include "bench/support/AllocationCounter.h"
#include "engine/addons/effects/VzTrail.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "platform/display/BitmapData.h"

#include <benchmark/benchmark.h>

#include <vector>

// Sprite trails whose records are full: every further record reuses the oldest points and the
// copies, so a running trail allocates nothing.

namespace {

using namespace vudizi;
using addons::effects::VzTrail;

// A moving, turning, animated target followed by a trail of `length` copies recording every
// `delay` steps.
struct Scene {
    Ref<VzSprite> target;
    Ref<VzTrail> trail;
    int step = 0;

    Scene(int length, int delay) {
        VzG::staticInit();
        VzG::renderTile = true;
        VzG::renderBlit = false;
        target = make<VzSprite>(100, 100);
        target->loadGraphic(make<platform::BitmapData>(64, 16, true, 0xFFFFFFFFu), true, 16, 16);
        target->animation->add("run", std::vector<int>{0, 1, 2, 3}, 24);
        target->animation->add("idle", std::vector<int>{3, 2}, 12);
        target->animation->play("run");
        trail = make<VzTrail>(target, nullptr, length, delay, 0.3, 0.069);
    }
    ~Scene() {
        trail->destroy();
        target->destroy();
        VzG::staticInit();
    }

    void frame() {
        ++step;
        target->set_x(100 + step % 50);
        target->set_angle(step % 360);
        target->scale->set(1 + (step % 3) * 0.5, 1);
        target->set_flipX(step % 7 == 0);
        if (step % 40 == 0) target->animation->play(step % 80 == 0 ? "run" : "idle");
        target->update(1.0 / 120);
        trail->update(1.0 / 120);
    }
};

void BM_FullTrailUpdate(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Fill every record (and reach both animations) before counting.
    for (int i = 0; i < 200 * static_cast<int>(state.range(1)) + 100; ++i) scene.frame();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = vzbench::allocationCount();
        scene.frame();
        allocations += vzbench::allocationCount() - before;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["copies"] = scene.trail->get_length();
    if (allocations != 0) state.SkipWithError("a full trail's update allocated");
}

} // namespace

BENCHMARK(BM_FullTrailUpdate)->Args({4, 24})->Args({10, 3})->Args({10, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
