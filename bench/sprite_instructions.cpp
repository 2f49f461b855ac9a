// A fixed number of frames of the sprite scene, for counting instructions rather than timing:
//   valgrind --tool=callgrind --toggle-collect='vzbench::countedFrames*'
//       bench_sprite_instructions [sprites] [frames] [still] [time]
// and callgrind_annotate --inclusive=yes. The three phases of a frame are functions of their own
// (runUpdate, runDraw, runRender), so their inclusive counts divided by sprites times frames are
// the instructions a sprite spends in each. Prints the heap allocations of the counted frames.
// With `time` as the fourth argument (after `still` or `moving`) it runs natively instead and
// prints the mean time a sprite of each phase: the engine's cost without GL taking the caches
// between frames.
#include "bench/support/AllocationCounter.h"
#include "bench/support/SpriteScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vzbench {

// Kept out of line so that each phase has its own inclusive count.
[[gnu::noinline]] void runUpdate(SpriteScene& scene) { scene.update(); }
[[gnu::noinline]] void runDraw(SpriteScene& scene) {
    vudizi::graphics::tile::VzDrawBaseItem::drawCalls = 0;
    vudizi::VzG::cameras->lock();
    scene.group->draw();
}
[[gnu::noinline]] void runRender(SpriteScene&) {
    vudizi::VzG::cameras->render();
    vudizi::VzG::cameras->unlock();
}
// The counted frames: collection is switched on for this function alone.
[[gnu::noinline]] void countedFrames(SpriteScene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        runUpdate(scene);
        runDraw(scene);
        runRender(scene);
    }
}

} // namespace vzbench

int main(int argc, char** argv) {
    using namespace vzbench;
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool still = argc > 3 && std::string_view(argv[3]) == "still";
    SpriteScene scene(count, still ? Scene::Still : Scene::Moving);
    if (!scaled(*scene.camera)) {
        std::fprintf(stderr, "the camera has no scale: its transforms are degenerate\n");
        return 1;
    }
    // Warm-up frames grow the batches' arrays to their steady size; they are not counted.
    for (int i = 0; i < 10; ++i) runUpdate(scene), runDraw(scene), runRender(scene);
    if (argc > 4 && std::string_view(argv[4]) == "time") {
        using Clock = std::chrono::steady_clock;
        double ns[3] = {};
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            runUpdate(scene);
            const auto updated = Clock::now();
            runDraw(scene);
            const auto drawn = Clock::now();
            runRender(scene);
            const auto rendered = Clock::now();
            ns[0] += std::chrono::duration<double, std::nano>(updated - start).count();
            ns[1] += std::chrono::duration<double, std::nano>(drawn - updated).count();
            ns[2] += std::chrono::duration<double, std::nano>(rendered - drawn).count();
        }
        const double perSprite = 1.0 / std::max(1, frames) / std::max(1, count);
        std::printf("%d %s sprites, %d frames: ns a sprite: update %.0f, draw %.0f, camera render %.0f\n",
                    count, still ? "still" : "moving", frames, ns[0] * perSprite, ns[1] * perSprite,
                    ns[2] * perSprite);
        return 0;
    }
    const long long made = measureAllocations([&] { countedFrames(scene, frames); });
    std::printf("%d %s sprites, %d frames, %d batches, %lld allocations a frame\n", count,
                still ? "still" : "moving", frames, scene.batches(), made / (frames > 0 ? frames : 1));
    return 0;
}
