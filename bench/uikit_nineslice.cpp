#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::VzUI9SliceSprite;

// 400 panels of the default skin over 20 sizes, as a screen full of menus makes them: each size
// is painted once, every later panel of that size loads the finished picture, and the nine
// sections are cut once for all of them.
void BM_NineSlicePanels(benchmark::State& state) {
    std::vector<Ref<VzUI9SliceSprite>> panels;
    panels.reserve(400);
    for (auto _ : state) {
        vudizi::graphics::detail::bitmapFrontEnd().reset();
        VzUI9SliceSprite::resetCaches();
        for (int i = 0; i < 400; ++i) {
            const int size = i % 20;
            panels.push_back(make<VzUI9SliceSprite>(0, 0, nullptr,
                                                    platform::Rectangle(0, 0, 40 + size * 7, 20 + size * 3)));
        }
        const bool shared = VzUI9SliceSprite::bitmapsCreated &&
                            VzUI9SliceSprite::bitmapsCreated->size() == 20 &&
                            VzUI9SliceSprite::cacheCounter == 9;
        bool painted = true;
        for (const auto& panel : panels)
            painted =
                painted && panel->get_pixels() && panel->get_pixels()->getPixel32(20, 10) != 0xFFFFFFFFu;
        for (const auto& panel : panels) panel->destroy();
        panels.clear();
        if (!shared) state.SkipWithError("the panels did not share 20 pictures and 9 cut sections");
        if (!painted) state.SkipWithError("a panel shows an unpainted canvas");
        if (VzUI9SliceSprite::bitmapsCreated && !VzUI9SliceSprite::bitmapsCreated->empty())
            state.SkipWithError("destroying every panel left pictures recorded");
    }
    state.counters["panels"] = 400;
}
BENCHMARK(BM_NineSlicePanels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
