#include "bench/support/AllocationCounter.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::TooltipData;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUITooltipManager;

constexpr double FRAME = 1.0 / 60;

// A screen's tooltip manager with this many registered buttons, none of them under the pointer.
struct Screen {
    Ref<VzUITooltipManager> tips = make<VzUITooltipManager>();
    std::vector<Ref<VzUIButton>> buttons;

    explicit Screen(int count) {
        for (int i = 0; i < count; ++i) {
            auto b = make<VzUIButton>((i % 10) * 30, (i / 10) * 24);
            auto data = make<TooltipData>();
            data->title = "Button";
            tips->add(b, data);
            buttons.push_back(b);
        }
    }
    ~Screen() {
        tips->destroy();
        for (const auto& b : buttons) b->destroy();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
};

// The best of a few runs of many updates: nanoseconds per update.
double nanosPerUpdate(VzUITooltipManager& tips) {
    constexpr int UPDATES = 2000;
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < UPDATES; ++i) tips.update(FRAME);
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / UPDATES);
    }
    return best;
}

// Every screen updates its manager each frame: with no entries that costs nothing, and with 200
// idle buttons one pass over them that allocates nothing once the first frame is past.
void BM_TooltipUpdate(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    screen.tips->update(FRAME);
    long long allocations = 0;
    for (auto _ : state) allocations += vzbench::measureAllocations([&] { screen.tips->update(FRAME); });
    state.counters["buttons"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("an update with no button hovered allocated");
    if (screen.tips->isVisible()) state.SkipWithError("a tooltip showed with no button hovered");
}
BENCHMARK(BM_TooltipUpdate)->Arg(0)->Arg(200);

// The pass is linear: twice the buttons cost about twice the time (a quadratic pass costs four
// times), and one entry costs tens of nanoseconds, not microseconds.
void BM_TooltipUpdateIsLinear(benchmark::State& state) {
    Screen small(100);
    Screen large(200);
    small.tips->update(FRAME);
    large.tips->update(FRAME);
    double ratio = 0;
    double perEntry = 0;
    for (auto _ : state) {
        const double a = nanosPerUpdate(*small.tips);
        const double b = nanosPerUpdate(*large.tips);
        ratio = b / std::max(a, 1e-9);
        perEntry = b / 200;
    }
    state.counters["ratio_200_to_100"] = ratio;
    state.counters["ns_per_entry"] = perEntry;
    if (ratio > 3) state.SkipWithError("200 buttons cost more than three times 100: the pass is not linear");
    if (perEntry > 1000) state.SkipWithError("one idle entry costs more than a microsecond");
}
BENCHMARK(BM_TooltipUpdateIsLinear)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
