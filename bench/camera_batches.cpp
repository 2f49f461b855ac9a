#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"

#include <SDL.h>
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
        VzG::staticInit();
        VzG::renderTile = true;
        VzG::renderBlit = false;
        VzG::width = 1280;
        VzG::height = 720;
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
            m.translate((i * 37) % 1280, (i * 53) % 720);
            matrices.push_back(m);
            transforms.emplace_back(1, 1, 1, 0.5 + (i % 5) * 0.1);
        }
        camera = make<VzCamera>(0, 0, 1280, 720, 1);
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
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    {
        Scene scene;
        auto renderer = make<platform::GLRenderer>();
        auto root = make<platform::Sprite>();
        root->addChild(scene.camera->flashSprite);
        for (int i = 0; i < 10; ++i) {
            scene.frame();
            renderer->render(*root, 1280, 720, 0xFF000000u);
        }
        int64_t frames = 0;
        const long long made = vzbench::measureAllocations([&] {
            for (auto _ : state) {
                scene.frame();
                renderer->render(*root, 1280, 720, 0xFF000000u);
                ++frames;
            }
        });
        report(state, scene, made, frames);
        root->removeChild(scene.camera->flashSprite);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace

BENCHMARK(BM_CameraDrawPath);
BENCHMARK(BM_CameraFrameOnGL)->UseRealTime();

BENCHMARK_MAIN();
