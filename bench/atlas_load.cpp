#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using vudizi::Ref;
using vudizi::graphics::frames::VzAtlasFrames;

// A character sheet as the art tools write it: 300 trimmed frames in 20 animations, some turned.
std::string sheetText() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"bf.png\">\n";
    for (int i = 0; i < 300; ++i) {
        const int x = (i % 20) * 100, y = (i / 20) * 120;
        char line[256];
        std::snprintf(line, sizeof line,
                      "  <SubTexture name=\"anim%02d %04d\" x=\"%d\" y=\"%d\" width=\"96\" height=\"110\" "
                      "frameX=\"-2\" frameY=\"-5\" frameWidth=\"100\" frameHeight=\"120\"%s/>\n",
                      i / 15, i % 15, x, y, i % 7 == 0 ? " rotated=\"true\"" : "");
        xml += line;
    }
    return xml + "</TextureAtlas>\n";
}

auto& cache() { return vudizi::graphics::detail::bitmapFrontEnd(); }

void setUp() {
    vudizi::VzG::renderTile = true;
    vudizi::VzG::renderBlit = false;
}

// Parse and cut: a new image each time, so nothing is cached.
void BM_AtlasFirstLoad(benchmark::State& state) {
    setUp();
    const std::string text = sheetText();
    for (auto _ : state) {
        state.PauseTiming();
        cache().reset();
        const Ref<platform::BitmapData> image = vudizi::make<platform::BitmapData>(2048, 2048, true, 0u);
        state.ResumeTiming();
        const Ref<VzAtlasFrames> frames = VzAtlasFrames::fromSparrow(image, text);
        benchmark::DoNotOptimize(frames.get());
        if (!frames || frames->get_numFrames() != 300)
            state.SkipWithError("the sheet did not read 300 frames");
    }
    cache().reset();
}
BENCHMARK(BM_AtlasFirstLoad)->Unit(benchmark::kMicrosecond);

// The same image again: the collection comes from the graphic, the description is not read.
void BM_AtlasSecondLoad(benchmark::State& state) {
    setUp();
    cache().reset();
    const std::string text = sheetText();
    const Ref<platform::BitmapData> image = vudizi::make<platform::BitmapData>(2048, 2048, true, 0u);
    const Ref<VzAtlasFrames> first = VzAtlasFrames::fromSparrow(image, text);
    const Ref<vudizi::graphics::VzGraphic> graphic(first->parent);
    const std::size_t graphics = cache()._cache.size();
    const auto atlases = [&] {
        return graphic->getFramesCollections(vudizi::graphics::frames::VzFrameCollectionType::ATLAS).size();
    };
    const std::size_t collections = atlases();
    for (auto _ : state) {
        const Ref<VzAtlasFrames> again = VzAtlasFrames::fromSparrow(image, text);
        benchmark::DoNotOptimize(again.get());
        if (again != first) state.SkipWithError("the second load made a new collection");
    }
    if (cache()._cache.size() != graphics) state.SkipWithError("the second load cached a new graphic");
    if (atlases() != collections) state.SkipWithError("the second load registered a new collection");
    cache().reset();
}
BENCHMARK(BM_AtlasSecondLoad);

} // namespace

BENCHMARK_MAIN();
