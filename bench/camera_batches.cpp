// 2,000 draws of one atlas's cells into a camera set up as the game sets it up: the engine's draw
// path alone, then the same frames drawn by the GL renderer, swapped and finished, with the frame
// read back now and then so that an empty frame cannot pass for a fast one.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GLWindows.h"
#include "bench/support/SpriteScene.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"

#include "platform/render/GLStats.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

namespace {

using namespace vudizi;
using graphics::tile::VzDrawBaseItem;
using Op = platform::Graphics::Op;

constexpr int kSprites = 2000;

// 2,000 sprites drawn from the 64 cells of one 256 by 256 atlas, all with the same render state
// but each with its own place, turn and alpha.
struct Scene {
    Ref<graphics::VzGraphic> atlas;
    std::vector<Ref<graphics::frames::VzFrame>> frames;
    std::vector<math::VzMatrix> matrices;
    std::vector<platform::ColorTransform> transforms;
    Ref<VzCamera> camera;

    Scene() {
        vzbench::setUpGame();
        auto bitmap = make<platform::BitmapData>(256, 256, true, 0xFFFFFFFFu);
        atlas = graphics::VzGraphic::fromBitmapData(bitmap, true);
        for (int i = 0; i < 64; ++i) {
            auto f = make<graphics::frames::VzFrame>(atlas.get());
            f->set_frame(math::VzRect::get((i % 8) * 32, (i / 8) * 32, 32, 32));
            frames.push_back(f);
        }
        for (int i = 0; i < kSprites; ++i) {
            math::VzMatrix m;
            m.rotate(i * 0.01);
            m.translate((i * 37) % 1248 + 16, (i * 53) % 688 + 16);
            matrices.push_back(m);
            transforms.emplace_back(1, 1, 1, 0.5 + (i % 5) * 0.1);
        }
        camera = make<VzCamera>(0, 0, vzbench::kGameWidth, vzbench::kGameHeight, 0);
    }
    ~Scene() {
        camera->destroy();
        VzCamera::_storageTilesHead = nullptr;
        VzG::staticInit();
    }

    // The draw path of one frame: prepare, 2,000 draws, render.
    void frame() {
        VzDrawBaseItem::drawCalls = 0;
        camera->clearDrawStack();
        camera->canvas->graphics->clear();
        camera->fill(camera->bgColor.to24Bit(), false, 1);
        for (int i = 0; i < kSprites; ++i)
            camera->drawPixels(frames[std::size_t(i) % frames.size()], nullptr, matrices[std::size_t(i)],
                               &transforms[std::size_t(i)]);
        camera->render();
    }
    int batches() const {
        int n = 0;
        for (auto* item = camera->_headOfDrawStack.get(); item; item = item->next) ++n;
        return n;
    }
    int quadCalls() const {
        int n = 0;
        for (const auto& c : camera->canvas->graphics->commands()) n += c.op == Op::DRAW_QUADS ? 1 : 0;
        return n;
    }
};

void report(benchmark::State& state, const Scene& scene, long long made, int64_t frames) {
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = frames ? double(made) / double(frames) : 0;
    state.counters["batches"] = scene.batches();
    state.counters["drawQuads_calls"] = scene.quadCalls();
    state.counters["drawCalls"] = VzDrawBaseItem::drawCalls;
    if (!vzbench::scaled(*scene.camera)) state.SkipWithError("the camera has no scale");
    if (scene.batches() != 1 || scene.quadCalls() != 1)
        state.SkipWithError("the sprites did not make one batch");
}

void BM_CameraDrawPath(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10; ++i) scene.frame();
    int64_t frames = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            scene.frame();
            ++frames;
        }
    });
    report(state, scene, made, frames);
}

// The same frames drawn by the GL renderer into a hidden window on the offscreen driver.
void BM_CameraFrameOnGL(benchmark::State& state) {
    vzbench::GLWindow window;
    if (!vzbench::startVideo() ||
        !vzbench::openCoreWindow(window, "bench", vzbench::kGameWidth, vzbench::kGameHeight)) {
        state.SkipWithError("no GL context");
        vzbench::close(window);
        return;
    }
    {
        Scene scene;
        auto renderer = make<platform::GLRenderer>();
        auto root = make<platform::Sprite>();
        root->addChild(scene.camera->flashSprite);
        auto frame = [&] {
            scene.frame();
            renderer->render(*root, vzbench::kGameWidth, vzbench::kGameHeight, 0xFF000000u);
        };
        for (int i = 0; i < 10; ++i) frame();
        // One of the drawn cells, not the background.
        if (vzbench::readPixel(16 + 8, 16 + 8, vzbench::kGameHeight) == 0xFF000000u)
            state.SkipWithError("the frame read back is empty");
        const uint64_t bytes = platform::GLStats::vertexBytes;
        int64_t frames = 0;
        const long long made = vzbench::measureAllocations([&] {
            for (auto _ : state) {
                frame();
                SDL_GL_SwapWindow(window.window);
                glFinish();
                ++frames;
            }
        });
        report(state, scene, made, frames);
        state.counters["KiB_per_frame"] =
            frames ? double(platform::GLStats::vertexBytes - bytes) / double(frames) / 1024 : 0;
        root->removeChild(scene.camera->flashSprite);
    }
    vzbench::close(window);
}

} // namespace

BENCHMARK(BM_CameraDrawPath);
BENCHMARK(BM_CameraFrameOnGL)->UseRealTime();

BENCHMARK_MAIN();
