/*
 * Times how long an atlas takes to read and to search, in three cases: a sheet parsed for the
 * first time, the same sheet asked for again, and one name prefix gathered from a very large
 * sheet. Each benchmark empties the shared bitmap cache before and after its work, so that no
 * graphic passes from one to the next. Each also checks its results, so that a wrong answer ends
 * in an error instead of a fast time.
 */
#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using vudizi::Ref;
using vudizi::graphics::frames::VzAtlasFrames;

// A character sheet as the art tools write it: 300 trimmed frames in 20 animations, some turned.
std::string sheetText() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"bf.png\">\n";
    for (int i = 0; i < 300; ++i) {
        // The frames lie 20 to a row in cells of 100 by 120, so 15 rows reach at most 2000 by 1800
        // and fit the 2048 square image. Frame 37 lands at x 1700, y 120 as "anim02 0007"; every
        // seventh frame, from 0 on, is turned.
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
        // Emptying the cache and making the image stay outside the timing, which covers the parse
        // and the frames cut from it.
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
    // Holds the graphic by its own reference, so its collections can be counted before and after
    // the loop.
    const Ref<vudizi::graphics::VzGraphic> graphic(first->parent);
    const std::size_t graphics = cache()._cache.size();
    const auto atlases = [&] {
        return graphic->getFramesCollections(vudizi::graphics::frames::VzFrameCollectionType::ATLAS).size();
    };
    const std::size_t collections = atlases();
    for (auto _ : state) {
        const Ref<VzAtlasFrames> again = VzAtlasFrames::fromSparrow(image, text);
        benchmark::DoNotOptimize(again.get());
        // Compares identity, not content: an equal but newly built collection is an error too.
        if (again != first) state.SkipWithError("the second load made a new collection");
    }
    if (cache()._cache.size() != graphics) state.SkipWithError("the second load cached a new graphic");
    if (atlases() != collections) state.SkipWithError("the second load registered a new collection");
    cache().reset();
}
BENCHMARK(BM_AtlasSecondLoad);

// One animation's frames gathered from a character sheet of 200,000 frames, listed last to first:
// each frame's place in the sheet is part of the answer.
void BM_PrefixFramesOfALargeSheet(benchmark::State& state) {
    setUp();
    cache().reset();
    constexpr int32_t count = 200000;
    const Ref<vudizi::graphics::VzGraphic> graphic = vudizi::graphics::VzGraphic::fromBitmapData(
        vudizi::make<platform::BitmapData>(64, 64, true, 0u), false, "large sheet");
    const auto sheet = vudizi::make<vudizi::graphics::frames::VzFramesCollection>(
        graphic.get(), vudizi::graphics::frames::VzFrameCollectionType::USER("bench"));
    char name[32];
    // Names count down as places count up, so dance199999 sits at place 0 and dance000000 at
    // 199999. Positions in number order therefore run from 199999 down to 0, which the check after
    // the lookup tests at both ends.
    for (int32_t i = count - 1; i >= 0; --i) {
        std::snprintf(name, sizeof name, "dance%06d", i);
        sheet->addAtlasFrame(vudizi::math::VzRect::get(0, 0, 8, 8), vudizi::math::VzPoint::get(8, 8),
                             vudizi::math::VzPoint::get(0, 0), std::string(name));
    }
    for (auto _ : state) {
        // A frame more makes the sheet new to the lookup, which then gathers the prefix again.
        state.PauseTiming();
        // The frame is given no name here, so the prefix must still gather exactly 200,000.
        sheet->addSpriteSheetFrame(vudizi::math::VzRect::get(0, 0, 8, 8));
        state.ResumeTiming();
        const auto& found = sheet->framesByPrefix("dance");
        benchmark::DoNotOptimize(found.get());
        if (found->positions.size() != std::size_t(count) || found->positions.front() != count - 1 ||
            found->positions.back() != 0)
            state.SkipWithError("the prefix did not gather the sheet's frames in number order");
    }
    sheet->destroy();
    cache().reset();
}
// Each pass leaves one more frame in the sheet; the fixed count holds that growth to five.
BENCHMARK(BM_PrefixFramesOfALargeSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
