/*
 * Measures time and heap allocations for small engine operations: pooled points and rectangles,
 * random numbers, weighted and plain picks, and signal dispatch. Each benchmark builds its lasting
 * objects first and then hands one operation to a shared helper, which runs it once untimed and
 * counts allocations over the timed loop. Objects taken from a pool inside an operation are put
 * back there, so the next iteration can use them again.
 */
#include "bench/support/AllocationCounter.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedSignal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement pair below is malloc/free on both sides; the compiler cannot see that through
// inlining and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every heap allocation of the process, so that each benchmark can report how many it
// made per iteration once the pools are warm.

namespace {

using vudizi::Ref;
using vudizi::math::VzPoint;
using vudizi::math::VzRandom;
using vudizi::math::VzRect;

// The body runs once more than the iteration count, so it must be repeatable and leave its
// captured state fit for another call.
template <class F> void measure(benchmark::State& state, F&& body) {
    body(); // warm-up: fills the pools
    // The count spans the whole timing loop, and kAvgIterations divides it by the iterations: 8
    // allocations over 4 iterations show as 2.
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) body();
    });
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

void PointGetPut(benchmark::State& state) {
    measure(state, [] {
        Ref<VzPoint> p = VzPoint::get(1, 2);
        benchmark::DoNotOptimize(p->x);
        p->put();
    });
}
BENCHMARK(PointGetPut);

void PointWeakArgument(benchmark::State& state) {
    // Taken before measuring and put back after it, so this point adds nothing to the count.
    Ref<VzPoint> a = VzPoint::get();
    measure(state, [&] { benchmark::DoNotOptimize(a->addPoint(VzPoint::weak(1, 1))); });
    a->put();
}
BENCHMARK(PointWeakArgument);

void RectGetPut(benchmark::State& state) {
    measure(state, [] {
        Ref<VzRect> r = VzRect::get(1, 2, 3, 4);
        benchmark::DoNotOptimize(r->width);
        r->put();
    });
}
BENCHMARK(RectGetPut);

void RectIntersection(benchmark::State& state) {
    Ref<VzRect> a = VzRect::get(0, 0, 10, 10);
    measure(state, [&] {
        // The squares cover 0 to 10 and 5 to 15 on both axes, so they overlap from 5 to 10 and the
        // result is not an empty rectangle.
        Ref<VzRect> hit = a->intersection(VzRect::weak(5, 5, 10, 10));
        benchmark::DoNotOptimize(hit->x);
        hit->put();
    });
    a->put();
}
BENCHMARK(RectIntersection);

void RandomInt(benchmark::State& state) {
    Ref<VzRandom> r = vudizi::make<VzRandom>(1);
    measure(state, [&] { benchmark::DoNotOptimize(r->int_(0, 100)); });
}
BENCHMARK(RandomInt);

void RandomFloatNormal(benchmark::State& state) {
    Ref<VzRandom> r = vudizi::make<VzRandom>(1);
    measure(state, [&] { benchmark::DoNotOptimize(r->floatNormal()); });
}
BENCHMARK(RandomFloatNormal);

void RandomGetObject(benchmark::State& state) {
    Ref<VzRandom> r = vudizi::make<VzRandom>(1);
    const std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    // One weight for each item, matched by index; they sum to 20.
    const std::vector<double> weights{1, 1, 2, 2, 3, 3, 4, 4};
    measure(state, [&] { benchmark::DoNotOptimize(r->getObject(items, &weights)); });
}
BENCHMARK(RandomGetObject);

void RandomGetObjectUnweighted(benchmark::State& state) {
    Ref<VzRandom> r = vudizi::make<VzRandom>(1);
    const std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    measure(state, [&] { benchmark::DoNotOptimize(r->getObject(items)); });
}
BENCHMARK(RandomGetObjectUnweighted);

struct Listener : vudizi::RefCounted {
    void onFrame(double elapsed) { total += elapsed; }
    double total = 0;
};

void SignalDispatch(benchmark::State& state) {
    using Signal = vudizi::util::VzTypedSignal<void(double)>;
    Ref<Signal> signal = vudizi::make<Signal>();
    std::vector<Ref<Listener>> listeners;
    for (int i = 0; i < 4; ++i) {
        listeners.push_back(vudizi::make<Listener>());
        // Each listener pairs an object with a member function, so one dispatch makes four calls.
        signal->add(Signal::Listener(listeners.back(), &Listener::onFrame));
    }
    measure(state, [&] { signal->dispatch(1.0 / 120); });
    // Reading a total after the loop keeps the listeners' additions from being optimised away.
    benchmark::DoNotOptimize(listeners[0]->total);
    signal->destroy();
}
BENCHMARK(SignalDispatch);

} // namespace

BENCHMARK_MAIN();
