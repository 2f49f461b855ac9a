/*
 * Times a VzText whose string changes on each step, regenerated once a step. The setup registers
 * one font and draws the text once before the cache size is taken, so the first picture doesn't
 * count as growth. Each step notes whether a rebuild is pending, regenerates and reads the size;
 * the counters give rebuilds per step and the cache's growth.
 */
#include "engine/core/VzG.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/Font.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vudizi;

// A score line that changes every step: at most one rebuild per step, and the graphics cache keeps
// its size however many steps run.
static void ScoreLineChangingEveryStep(benchmark::State& state) {
    VzG::staticInit();
    platform::Font::clearRegistry();
    platform::Font::registerFont(platform::Font::fromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    auto& cache = graphics::detail::bitmapFrontEnd();
    auto score = make<text::VzText>(0, 0, 0, std::string("Score: 0"), 16);
    score->setBorderStyle(text::VzTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u), 1, 1);
    score->regenGraphic();
    const auto cacheBefore = cache._cache.size();
    int64_t step = 0;
    int64_t rebuilds = 0;
    for (auto _ : state) {
        // Step 40 reads "Score: 14000 | Misses: 1"; the score part alone makes every step's string
        // differ from the last.
        score->set_text("Score: " + std::to_string(step * 350) + " | Misses: " + std::to_string(step / 40));
        score->set_color(0xFFFFFF);
        // Read before regenGraphic, which does the pending work.
        const bool pending = score->regenPending();
        score->regenGraphic();
        benchmark::DoNotOptimize(score->get_width());
        benchmark::DoNotOptimize(score->get_height());
        rebuilds += pending ? 1 : 0;
        ++step;
    }
    state.counters["rebuilds_per_step"] = static_cast<double>(rebuilds) / static_cast<double>(step);
    state.counters["cache_growth"] =
        static_cast<double>(cache._cache.size()) - static_cast<double>(cacheBefore);
    score->destroy();
    platform::Font::clearRegistry();
}
BENCHMARK(ScoreLineChangingEveryStep);

BENCHMARK_MAIN();
