// The renderer's CPU half alone: one frame's quad batch of the sprite scene turned into the draw
// list's float vertices and commands, as the GL renderer does before its one upload, without GL.
// Reports the time a quad and heap allocations a frame.
#include "bench/support/AllocationCounter.h"
#include "bench/support/SpriteScene.h"
#include "platform/render/DrawList.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_DrawListQuads(benchmark::State& state) {
    using Source = platform::VertexAttribute::Source;
    const int count = static_cast<int>(state.range(0));
    vzbench::SpriteScene scene(count);
    scene.update();
    scene.draw();
    const auto& batch = *scene.camera->_headTiles;
    // The lean shader's layout: position, texture coordinate and the per-vertex alpha.
    const platform::VertexAttribute layout[] = {
        {Source::POSITION, 2, {}}, {Source::TEXTURE_COORD, 2, {}}, {Source::VALUES, 1, batch.alphas}};
    platform::DrawList list;
    platform::DrawState drawState;
    auto frame = [&] {
        list.clear();
        list.addQuads(drawState, layout, batch.rects, {}, batch.transforms, vzbench::kAtlas, vzbench::kAtlas);
        benchmark::DoNotOptimize(list.vertices().data());
    };
    frame();
    int64_t frames = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            frame();
            ++frames;
        }
    });
    state.counters["time_per_quad"] =
        benchmark::Counter(double(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames ? double(made) / double(frames) : 0;
    state.counters["KiB"] = double(list.vertices().size() * sizeof(float)) / 1024;
    if (made != 0) state.SkipWithError("a steady frame allocated");
}

} // namespace

BENCHMARK(BM_DrawListQuads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
