// N textured quads of one texture per frame, drawn through Graphics::drawQuads and the GL
// renderer, and the same scene through SDL2's own renderer (SDL_RenderGeometry on its OpenGL
// backend), under SDL's offscreen driver. Every timed frame ends with glFinish. Prints, per
// case, frames per second, draw calls per frame and heap allocations per steady frame, then
// the ratio of the two renderers' frame times.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GLWindows.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GLStats.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Quad positions are taken modulo kWidth - size and kHeight - size, so a quad's size must stay
// below 720.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTexture = 64;

using vudizi::make;
using vudizi::Ref;

// The flat arrays drawQuads takes, in step with each other: per quad 4 rect values, 6 matrix
// values and 4 alphas, one for each corner.
struct Scene {
    std::vector<double> rects, transforms, alphas;
    void build(int quads, int size) {
        rects.clear();
        transforms.clear();
        alphas.clear();
        for (int i = 0; i < quads; ++i) {
            // Integer arithmetic spreads the quads the same way on every run. For i = 100 and size
            // 24, x is 3700 % 1256 = 1188 and y is 757 % 696 = 61. sdlFrame repeats these
            // formulas, so change both or the scenes differ.
            const double x = (i * 37) % (kWidth - size), y = (i * 53 / 7) % (kHeight - size);
            rects.insert(rects.end(), {0, 0, double(size), double(size)});
            transforms.insert(transforms.end(), {1, 0, 0, 1, x, y});
            alphas.insert(alphas.end(), 4, 0.9);
        }
    }
};

// The windows are declared first and so destroyed last, after the objects that were created with
// them open.
struct World {
    vzbench::GLWindow ours;
    vzbench::SdlRendererWindow sdl;
    SDL_Texture* sdlTexture = nullptr;
    Ref<platform::GLRenderer> renderer;
    Ref<platform::BitmapData> texture;
    Ref<platform::GraphicsShader> shader;
    Ref<platform::Sprite> root;
    Ref<platform::Shape> canvas;
    std::map<std::string, double> frameSeconds;
};
// Benchmark functions receive only their State, so the shared world reaches them through this
// pointer. It is null until main sets it.
World* gWorld = nullptr;

Ref<platform::BitmapData> makeTexture() {
    auto t = make<platform::BitmapData>(kTexture, kTexture, true, 0u);
    // A gradient at alpha 0xC0, so blending has real work to do. Coordinates end at 63 and 63 * 4
    // = 252 still fits a byte; x = 10, y = 20 gives 0xC0285080.
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x)
            t->setPixel32(x, y, uint32_t(0xC0000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80u));
    return t;
}

// A shader fill as the engine's batches use it: the kit's attributes and a per-vertex alpha
// attribute fed from the parameter array, 4 values per quad.
Ref<platform::GraphicsShader> makeShader() {
    auto s = make<platform::GraphicsShader>();
    s->glVertexSource = "#pragma header\nattribute float alpha;\nvarying float fade;\n"
                        "void main(void) {\n#pragma body\nfade = alpha;\n}\n";
    // The four corners of a quad carry the same alpha, so fade is constant across it. It scales
    // all four components, as premultiplied colour needs.
    s->glFragmentSource = "#pragma header\nvarying float fade;\n"
                          "void main(void) {\n#pragma body\ngl_FragColor *= fade;\n}\n";
    s->construct();
    return s;
}

// Records the whole drawing again each frame, so filling the alpha parameter and the quad list is
// part of the measured time, as building vertices is in sdlFrame. glFinish waits for the GPU;
// without it the time would cover little more than handing over the commands.
void ourFrame(World& w, const Scene& scene) {
    auto& g = *w.canvas->graphics;
    g.clear();
    w.shader->param("alpha")->value.assign(scene.alphas.begin(), scene.alphas.end());
    w.shader->bitmap()->input = w.texture;
    g.beginShaderFill(w.shader);
    g.drawQuads(scene.rects, {}, scene.transforms);
    w.renderer->render(*w.root, kWidth, kHeight, 0xFF000000u);
    glFinish();
}

void BM_Ours(benchmark::State& state) {
    World& w = *gWorld;
    // The SDL renderer was opened after this window and may have left another context current.
    w.ours.makeCurrent();
    Scene scene;
    scene.build(int(state.range(0)), int(state.range(1)));
    for (int i = 0; i < 5; ++i) ourFrame(w, scene); // warm buffers and caches
    // Reset after the warm-up, so draws/frame counts only the timed frames.
    platform::GLStats::reset();
    uint64_t frames = 0;
    const long long made = vzbench::measureAllocations([&] {
        for (auto _ : state) {
            ourFrame(w, scene);
            ++frames;
        }
    });
    const double drawCalls = frames ? double(platform::GLStats::drawCalls) / double(frames) : 0;
    const double allocations = frames ? double(made) / double(frames) : 0;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = drawCalls;
    state.counters["allocs/frame"] = allocations;
}

void sdlFrame(World& w, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, int quads, int size) {
    vertices.clear();
    indices.clear();
    // Texture coordinates show the top left size by size pixels unscaled, like the rects in Scene:
    // size 24 gives 24 / 64 = 0.375, size 64 the whole texture.
    const float uv = float(size) / kTexture;
    for (int i = 0; i < quads; ++i) {
        const float x = float((i * 37) % (kWidth - size)), y = float((i * 53 / 7) % (kHeight - size));
        // 230 is the scene's alpha of 0.9 in bytes: 0.9 * 255 = 229.5, rounded up.
        const SDL_Color c{255, 255, 255, 230};
        const int v = int(vertices.size());
        vertices.push_back({{x, y}, c, {0, 0}});
        vertices.push_back({{x + size, y}, c, {uv, 0}});
        vertices.push_back({{x, y + size}, c, {0, uv}});
        vertices.push_back({{x + size, y + size}, c, {uv, uv}});
        // Two triangles share the corners v + 1 and v + 2. The second quad starts at v = 4 and
        // adds 4, 5, 6, 6, 5, 7.
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    SDL_SetRenderDrawColor(w.sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.sdl.renderer);
    SDL_RenderGeometry(w.sdl.renderer, w.sdlTexture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
    // SDL queues render commands; the flush hands them to the backend so that finish has them to
    // wait for.
    SDL_RenderFlush(w.sdl.renderer);
    w.sdl.finish();
}

void BM_SDL(benchmark::State& state) {
    World& w = *gWorld;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const int quads = int(state.range(0)), size = int(state.range(1));
    // The warm-up also grows both vectors to full size, and clear keeps that capacity for the
    // timed frames.
    for (int i = 0; i < 5; ++i) sdlFrame(w, vertices, indices, quads, size);
    uint64_t frames = 0;
    for (auto _ : state) {
        sdlFrame(w, vertices, indices, quads, size);
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// Keeps each case's time per frame for the ratios main prints, then lets the console reporter
// print its usual table. Times are in the benchmark's unit, milliseconds for both renderers, so
// the unit cancels out in the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the case; otherwise the single run does.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                gWorld->frameSeconds[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && run.repetitions <= 1)
                gWorld->frameSeconds[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Stops at the first failure and returns false. Our window comes before the renderer, texture and
// shader, and the SDL texture is filled from the pixels of ours, so that one must exist first.
bool setUp(World& w) {
    if (!vzbench::startVideo() || !vzbench::openCoreWindow(w.ours, "ours", kWidth, kHeight)) return false;
    w.renderer = make<platform::GLRenderer>();
    w.texture = makeTexture();
    w.shader = makeShader();
    w.root = make<platform::Sprite>();
    w.canvas = make<platform::Shape>();
    w.root->addChild(w.canvas);

    if (!vzbench::openSdlRenderer(w.sdl, "sdl", kWidth, kHeight)) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(w.sdl.renderer, &info);
    std::printf("SDL renderer backend: %s\n", info.name);
    w.sdlTexture = SDL_CreateTexture(w.sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     kTexture, kTexture);
    // Same premultiplied pixels, same blending as ours.
    SDL_UpdateTexture(w.sdlTexture, nullptr, w.texture->data().data(), kTexture * 4);
    // The result is source + destination * (1 - source alpha). SDL's standard blend mode would
    // multiply the colour by alpha once more and darken pixels that are already premultiplied.
    SDL_SetTextureBlendMode(w.sdlTexture, SDL_ComposeCustomBlendMode(
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    return true;
}

} // namespace

// Two counts by two sizes make four cases. Both registrations need the same arguments and unit,
// since main pairs the cases by name. Real time is used because waiting for the GPU need not show
// up as CPU time.
BENCHMARK(BM_Ours)->ArgsProduct({{1000, 10000}, {24, 64}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDL)->ArgsProduct({{1000, 10000}, {24, 64}})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    vzbench::keepHeapUntrimmed(argv);
    World world;
    gWorld = &world;
    if (!setUp(world)) {
        std::fprintf(stderr, "cannot set up GL: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nframe time of SDL_RenderGeometry / ours (above 1: ours is faster)\n");
    for (const auto& [name, seconds] : world.frameSeconds) {
        // "BM_Ours/" is 8 characters long, so the rest of the name, starting with 1000/24 for
        // example, also finds the SDL case. A case whose partner did not run, as under a filter,
        // prints nothing. With SDL at 6 ms and ours at 4 ms the line shows 1.50.
        if (name.rfind("BM_Ours/", 0) != 0) continue;
        const std::string sdl = "BM_SDL/" + name.substr(8);
        const auto it = world.frameSeconds.find(sdl);
        if (it != world.frameSeconds.end() && seconds > 0)
            std::printf("  %-28s %.2f\n", name.substr(8).c_str(), it->second / seconds);
    }
    benchmark::Shutdown();
    // Lets go of the renderer while the windows and the scene still exist, ahead of the world's
    // own members.
    world.renderer = nullptr;
    return 0;
}
