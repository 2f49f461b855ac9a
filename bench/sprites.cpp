#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The replacement pair below is malloc/free on both sides; the compiler cannot see that through
// inlining and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every heap allocation of the process, so that a steady frame can be shown to make none.

namespace {

using namespace vudizi;
using graphics::tile::VzDrawBaseItem;

// Sprites of one 256 by 256 atlas of 64 cells, each playing an eight-frame looping animation from its
// own start, moving, turning and fading, updated at the engine's fixed step and drawn every frame.
struct Scene {
    std::vector<Ref<VzSprite>> sprites;
    Ref<VzCamera> camera;

    explicit Scene(int count) {
        VzG::staticInit();
        VzG::renderTile = true;
        VzG::renderBlit = false;
        VzG::width = 1280;
        VzG::height = 720;
        camera = make<VzCamera>(0, 0, 1280, 720, 1);
        VzCamera::set_defaultCameras(std::make_shared<VzCameraList>(VzCameraList{camera}));
        auto atlas = make<platform::BitmapData>(256, 256, true, 0xFFFFFFFFu);
        for (int i = 0; i < count; ++i) {
            auto sprite = make<VzSprite>((i * 37) % 1280, (i * 53) % 720);
            sprite->loadGraphic(atlas, true, 32, 32);
            const int first = (i % 8) * 8;
            sprite->animation->add("run",
                                   std::vector<int>{first, first + 1, first + 2, first + 3, first + 4,
                                                    first + 5, first + 6, first + 7},
                                   24);
            sprite->animation->play("run", false, false, i % 8);
            sprite->velocity->set((i % 7) - 3, (i % 5) - 2);
            sprite->angularVelocity = (i % 11) - 5;
            sprite->set_alpha(0.5 + (i % 5) * 0.1);
            sprites.push_back(sprite);
        }
    }
    ~Scene() {
        for (auto& sprite : sprites) sprite->destroy();
        sprites.clear();
        camera->destroy();
        VzCamera::_storageTilesHead = nullptr;
        VzG::staticInit();
    }

    // One rendered frame: one fixed step of every sprite, then every sprite drawn and the camera rendered.
    void frame() {
        VzDrawBaseItem::drawCalls = 0;
        camera->clearDrawStack();
        camera->canvas->graphics->clear();
        camera->fill(camera->bgColor.to24Bit(), false, 1);
        for (auto& sprite : sprites) sprite->update(1.0 / 120);
        for (auto& sprite : sprites) sprite->draw();
        camera->render();
    }
    int batches() const {
        int n = 0;
        for (auto* item = camera->_headOfDrawStack.get(); item; item = item->next) ++n;
        return n;
    }
};

void BM_AnimatedSprites(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) scene.frame();
    int64_t frames = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            scene.frame();
            ++frames;
        }
    });
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = frames ? double(made) / double(frames) : 0;
    state.counters["batches"] = scene.batches();
    state.counters["drawCalls"] = VzDrawBaseItem::drawCalls;
    if (made != 0) state.SkipWithError("a steady frame allocated");
}

} // namespace

BENCHMARK(BM_AnimatedSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
