#include "bench/support/AllocationCounter.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "engine/tweens/misc/NumTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/ClassInfo.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

using namespace vudizi;
using namespace vudizi::tweens;

class BenchSprite : public RefCounted {
    VZ_CLASS_INFO()
public:
    double x = 0;
    double alpha = 1;
};

const ClassInfo& BenchSprite::staticClass() {
    static const ClassInfo& info = ClassInfo::define<BenchSprite>("bench.tweens.BenchSprite", nullptr)
                                       .field("x", &BenchSprite::x)
                                       .field("alpha", &BenchSprite::alpha)
                                       .done();
    return info;
}

void noteValue(double value) { benchmark::DoNotOptimize(value); }

// One manager step of 1/120 s per iteration; reports and returns the allocations they made.
long long stepCountingAllocations(benchmark::State& state, VzTweenManager& manager) {
    long long allocations = 0;
    for (auto _ : state) allocations += vzbench::measureAllocations([&] { manager.update(1.0 / 120); });
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    return allocations;
}

// 1,000 running tweens, half of them member tweens of two fields, half number tweens with a
// function; none finishes during the measured steps.
void BM_TweenStep(benchmark::State& state) {
    const Ref<VzTweenManager> manager = make<VzTweenManager>();
    std::vector<Ref<BenchSprite>> sprites;
    for (int i = 0; i < 500; ++i) {
        const Ref<BenchSprite> sprite = make<BenchSprite>();
        sprites.push_back(sprite);
        const Dynamic values = Dynamic::record();
        values.getRecord()->set("x", Dynamic(100.0));
        values.getRecord()->set("alpha", Dynamic(0.0));
        TweenOptions options;
        options.type = VzTween::PINGPONG;
        manager->tween(sprite, values, 1e6, options);
        manager->num(0, 1, 1e6, options, &noteValue);
    }
    manager->update(1.0 / 120);

    const long long allocations = stepCountingAllocations(state, *manager);
    state.counters["tweens"] = static_cast<double>(manager->tweens().size());
    if (allocations != 0) state.SkipWithError("a step without finishing tweens allocated");
    manager->clear();
}
BENCHMARK(BM_TweenStep);

// The same 1,000 tweens, with every tween finishing and looping on each step: the finished list
// is reused, so even these steps allocate nothing once warm.
void BM_TweenStepAllFinishing(benchmark::State& state) {
    const Ref<VzTweenManager> manager = make<VzTweenManager>();
    TweenOptions options;
    options.type = VzTween::LOOPING;
    for (int i = 0; i < 1000; ++i) manager->num(0, 1, 1.0 / 240, options, &noteValue);
    manager->update(1.0 / 120);

    (void)stepCountingAllocations(state, *manager);
    manager->clear();
}
BENCHMARK(BM_TweenStepAllFinishing);

} // namespace

BENCHMARK_MAIN();
