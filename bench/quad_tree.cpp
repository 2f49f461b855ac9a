#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedGroup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

namespace {

using namespace vudizi;

struct Mover {
    Ref<VzObject> object;
    double dx;
    double dy;
};

// 500 objects of 8 to 40 pixels moving over the default 1280 by 720 world, overlap-checked as one
// set through the quad tree every step, as the engine's overlap does. Each object turns back
// every 60 steps, so the scene repeats every 120 steps and a warm-up of one period grows the
// pools to the largest tree the scene needs.
void BM_QuadTreeOverlapStep(benchmark::State& state) {
    VzG::staticInit();
    VzG::worldBounds->set(-10, -10, 1300, 740);
    VzG::worldDivisions = 6;
    const auto group = make<group::VzGroup>();
    std::vector<Mover> movers;
    std::mt19937 random(14);
    std::uniform_real_distribution<double> x(0, 1260), y(0, 700), size(8, 40), speed(-3, 3);
    for (int i = 0; i < 500; ++i) {
        auto object = make<VzObject>(x(random), y(random), size(random), size(random));
        group->add(object);
        movers.push_back({object, speed(random), speed(random)});
    }
    long long pairs = 0;
    const VzG::OverlapCallback notify = [&pairs](VzBasic*, VzBasic*) { ++pairs; };
    int tick = 0;
    auto step = [&] {
        const bool turn = ++tick % 60 == 0;
        for (Mover& m : movers) {
            m.object->last->set(m.object->x, m.object->y);
            m.object->x += m.dx;
            m.object->y += m.dy;
            if (turn) {
                m.dx = -m.dx;
                m.dy = -m.dy;
            }
        }
        benchmark::DoNotOptimize(VzG::overlap(group.get(), nullptr, notify));
    };
    for (int i = 0; i < 120; ++i) step();
    long long allocations = 0;
    pairs = 0;
    for (auto _ : state) {
        allocations += vzbench::measureAllocations(step);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations) / iterations);
    state.counters["pairs_per_step"] = benchmark::Counter(static_cast<double>(pairs) / iterations);
    if (allocations != 0) {
        state.SkipWithError("an overlap step allocated after warm-up");
        std::fprintf(stderr, "%lld allocations in %lld steps\n", allocations,
                     static_cast<long long>(state.iterations()));
    }
    movers.clear();
    VzG::staticInit();
}
BENCHMARK(BM_QuadTreeOverlapStep);

} // namespace

BENCHMARK_MAIN();
