// The engine's CPU side of a sprite frame: every sprite of a group stepped once at the game's
// fixed step, then drawn into the camera and the batches handed to its canvas (no GL). The scene
// is set up as the game sets it up, so the camera has its real scale; bench_sprite_paths draws
// the same scene on GL.
#include "bench/support/AllocationCounter.h"
#include "bench/support/SpriteScene.h"
#include "platform/display/Sprite.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_AnimatedSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    vzbench::SpriteScene scene(count);
    if (!vzbench::scaled(*scene.camera)) {
        state.SkipWithError("the camera has no scale: its transforms are degenerate");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        scene.update();
        scene.draw();
    }
    int64_t frames = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            scene.update();
            scene.draw();
            ++frames;
        }
    });
    state.counters["time_per_sprite"] =
        benchmark::Counter(double(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames ? double(made) / double(frames) : 0;
    state.counters["batches"] = scene.batches();
    state.counters["drawCalls"] = vudizi::graphics::tile::VzDrawBaseItem::drawCalls;
    if (made != 0) state.SkipWithError("a steady frame allocated");
}

} // namespace

BENCHMARK(BM_AnimatedSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
