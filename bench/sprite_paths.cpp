// One sprite scene drawn three ways in one process, frame by frame in turn: through the engine
// (sprites updated and drawn into the camera, the display list drawn by the GL renderer), through
// SDL_RenderGeometry, and through hand-written GL (one upload of 20-byte vertices, one draw), the
// floor any quad renderer stands on. The bare paths move and animate their quads as the sprites do.
// Every frame swaps and ends with glFinish inside the clock; every path's frame is read back now
// and then and must not be empty. Reports per path the median ms a frame, the ratios, draw calls,
// bytes of vertices uploaded and heap allocations a frame, and the engine's own CPU time a sprite
// (update and draw submission, GL excluded). The machine is shared: compare medians.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GLWindows.h"
#include "bench/support/SpriteScene.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GLStats.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vudizi::make;
using vudizi::Ref;
using namespace vzbench;

// Opaque black, the colour the bare paths also clear to, so coveredSamples can tell drawn pixels
// from empty ones on all three paths.
constexpr uint32_t kBackground = 0xFF000000u;

// One window for each path, so that no path's GL state reaches another's. main owns them, and the
// paths reach them through gWindows.
struct Windows {
    GLWindow engine, floor;
    SdlRendererWindow sdl;
};
Windows* gWindows = nullptr;

// The quads of the scene as a bare renderer keeps them: position, angle and animation clock.
struct BareQuads {
    // x and y are the unrotated top left corner and angle is in degrees. The atlas cell shown is
    // firstFrame + frame, where frame is the animation's offset.
    struct Quad {
        double x, y, vx, vy, angle, angularVelocity, alpha, frameTime;
        int firstFrame, frame;
    };
    std::vector<Quad> quads;

    bool animated;

    BareQuads(int count, Scene scene) : animated(scene == Scene::Moving) {
        for (int i = 0; i < count; ++i) {
            const SpriteStart s = spriteStart(i, scene);
            quads.push_back(
                {s.x, s.y, s.vx, s.vy, s.angle, s.angularVelocity, s.alpha, 0, s.firstFrame, s.startFrame});
        }
    }
    void update() {
        for (Quad& q : quads) {
            if (!animated) continue;
            q.x += q.vx * kStep;
            q.y += q.vy * kStep;
            q.angle += q.angularVelocity * kStep;
            q.frameTime += kStep;
            // The period is subtracted instead of the clock being zeroed, so the remainder carries
            // over and the animation keeps its mean rate. One update advances by one cell at most.
            if (q.frameTime >= 1 / kFrameRate) {
                q.frameTime -= 1 / kFrameRate;
                // Eight cells to a loop: offset 7 goes back to 0, and firstFrame stays as it is.
                q.frame = (q.frame + 1) % 8;
            }
        }
    }
    // Calls out(corner x, y, u, v, alpha) for the four corners of every quad, rotated about its
    // centre as a sprite is.
    template <class Out> void corners(Out&& out) const {
        constexpr double half = kCell / 2.0;
        for (const Quad& q : quads) {
            const double radians = q.angle * M_PI / 180, c = std::cos(radians), s = std::sin(radians);
            const int cell = q.firstFrame + q.frame;
            // The atlas is read as rows of eight cells: cell 10 is column 2 of row 1, so u0 is 2 *
            // kCell / kAtlas and v0 is kCell / kAtlas.
            const float u0 = float((cell % 8) * kCell) / kAtlas, v0 = float((cell / 8) * kCell) / kAtlas;
            const float u1 = u0 + float(kCell) / kAtlas, v1 = v0 + float(kCell) / kAtlas;
            const double cx = q.x + half, cy = q.y + half;
            // Corner order is top left, top right, bottom left, bottom right, and quadIndices
            // relies on it. With y pointing down a positive angle turns clockwise: at 90 degrees
            // the top left offset (-half, -half) becomes (half, -half).
            const double dx[4] = {-half, half, -half, half}, dy[4] = {-half, -half, half, half};
            const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
            for (int k = 0; k < 4; ++k)
                out(float(cx + c * dx[k] - s * dy[k]), float(cy + s * dx[k] + c * dy[k]), us[k], vs[k],
                    float(q.alpha));
        }
    }
};

// Two triangles a quad, sharing the edge between its second and third corners. Quad 1 starts at
// vertex 4 and gives 4, 5, 6 and 6, 5, 7.
std::vector<uint32_t> quadIndices(int quads) {
    std::vector<uint32_t> indices;
    indices.reserve(std::size_t(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        const auto v = uint32_t(q * 4);
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    return indices;
}

// Sampled pixels of the current framebuffer that are not the background, out of a 16 by 9 grid.
int coveredSamples() {
    // Samples lie 80 pixels apart from (40, 40) to (1240, 680), 144 in all. The frame must be read
    // before its buffers are swapped, because a swap leaves the back buffer's contents undefined.
    int covered = 0;
    for (int gy = 0; gy < 9; ++gy)
        for (int gx = 0; gx < 16; ++gx)
            covered += readPixel(40 + gx * 80, 40 + gy * 80, kGameHeight) != kBackground ? 1 : 0;
    return covered;
}

// A path's samples and counts over the timed frames.
struct Tally {
    // One entry for each timed frame; checking frames add none.
    std::vector<double> ms;
    long long allocations = 0;
    double drawCalls = 0, bytes = 0;
    // The lowest count of any checking frame, so a single empty frame is enough to show. It has to
    // start high, since the paths only ever lower it.
    int covered = 0;
    [[nodiscard]] double median() const {
        // Sorts a copy, leaving the samples as recorded. With an even count it takes the upper of
        // the two middle values: the third of four.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

// The engine's way to the screen: the scene updates and draws into its camera, whose flashSprite
// hangs under a root sprite of this class, and the GL renderer then draws that root. The
// destructor undoes this in its own context, while the scene and the root still exist.
class EnginePath {
public:
    EnginePath(int count, Scene scene) : _scene(count, scene) {
        gWindows->engine.makeCurrent();
        _renderer = make<platform::GLRenderer>();
        _root = make<platform::Sprite>();
        _root->addChild(_scene.camera->flashSprite);
    }
    ~EnginePath() {
        gWindows->engine.makeCurrent();
        _root->removeChild(_scene.camera->flashSprite);
        // GL object names belong to a context, so the renderer is let go while the engine's window
        // is current.
        _renderer = nullptr;
    }
    [[nodiscard]] bool ready() const { return scaled(*_scene.camera); }
    // One frame; cpuMs gets the update and draw submission alone.
    void frame(bool check, Tally& tally, double& cpuMs) {
        gWindows->engine.makeCurrent();
        // These counters run on from frame to frame, so a frame's share is the difference between
        // two readings.
        const long long allocations = allocationCount();
        const uint64_t draws = platform::GLStats::drawCalls, bytes = platform::GLStats::vertexBytes;
        const auto start = Clock::now();
        _scene.update();
        _scene.draw();
        // Taken before the renderer runs, and from the same start as the whole frame's time, so
        // this CPU time is also part of that frame's entry in ms.
        cpuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        _renderer->render(*_root, kGameWidth, kGameHeight, kBackground);
        if (check) tally.covered = std::min(tally.covered, coveredSamples());
        SDL_GL_SwapWindow(gWindows->engine.window);
        // Waits for the GPU to finish, so that the frame's drawing falls inside its own time and
        // not in the next path's.
        glFinish();
        // Reading pixels back stalls the pipeline, so a checking frame leaves before anything is
        // recorded.
        if (check) return;
        // The push comes before the allocation count is read, so growth of this vector would be
        // charged to the engine. BM_SpritePaths reserves the room beforehand.
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        tally.allocations += allocationCount() - allocations;
        tally.drawCalls += double(platform::GLStats::drawCalls - draws);
        tally.bytes += double(platform::GLStats::vertexBytes - bytes);
    }
    [[nodiscard]] int batches() const { return _scene.batches(); }

private:
    SpriteScene _scene;
    Ref<platform::GLRenderer> _renderer;
    Ref<platform::Sprite> _root;
};

// The same quads through SDL's renderer: corners are rotated on the CPU, collected in one vertex
// array and handed over in a single SDL_RenderGeometry call with a fixed index list.
class SdlPath {
public:
    SdlPath(int count, Scene scene) : _quads(count, scene) {
        const auto atlas = makeAtlas();
        _texture = SDL_CreateTexture(gWindows->sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
        // The same premultiplied pixels under the same blending as the engine's.
        SDL_UpdateTexture(_texture, nullptr, atlas->data().data(), kAtlas * 4);
        // The result is source + destination * (1 - source alpha), for colour and alpha alike.
        // SDL's ordinary blend mode would multiply the already premultiplied colour by its alpha a
        // second time.
        SDL_SetTextureBlendMode(_texture, SDL_ComposeCustomBlendMode(
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        // Room for four corners a quad. Clearing the vector keeps its capacity, so filling it
        // again each frame needs no allocation.
        _vertices.reserve(std::size_t(count) * 4);
        // Which corners form which triangle doesn't change, so the indices are built once, as the
        // ints SDL_RenderGeometry takes.
        for (uint32_t i : quadIndices(count)) _indices.push_back(int(i));
    }
    ~SdlPath() { SDL_DestroyTexture(_texture); }
    void frame(bool check, Tally& tally) {
        const long long allocations = allocationCount();
        const auto start = Clock::now();
        _quads.update();
        _vertices.clear();
        _quads.corners([&](float x, float y, float u, float v, float alpha) {
            // Alpha goes into all four channels, because a premultiplied texel fades by scaling
            // its colour together with its alpha. An alpha of 0.5 becomes 127, the fraction being
            // cut off.
            const auto a = Uint8(alpha * 255);
            _vertices.push_back({{x, y}, {a, a, a, a}, {u, v}});
        });
        SDL_Renderer* r = gWindows->sdl.renderer;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, _texture, _vertices.data(), int(_vertices.size()), _indices.data(),
                           int(_indices.size()));
        // SDL may hold render commands back in a batch. Flushing issues them, so that
        // coveredSamples reads the finished drawing through GL.
        SDL_RenderFlush(r);
        if (check) tally.covered = std::min(tally.covered, coveredSamples());
        SDL_RenderPresent(r);
        gWindows->sdl.finish();
        if (check) return;
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        tally.allocations += allocationCount() - allocations;
        // Counts the one SDL_RenderGeometry call, not what SDL issues beneath it.
        tally.drawCalls += 1;
        // An SDL_Vertex is 20 bytes, so a quad adds 80: 1,000 quads make 80,000 bytes a frame.
        tally.bytes += double(_vertices.size() * sizeof(SDL_Vertex));
    }

private:
    BareQuads _quads;
    SDL_Texture* _texture = nullptr;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
};

// Maps pixels with y down to clip space: with the scale the constructor sets, (0, 0) goes to (-1,
// 1) and the middle of the game's area to (0, 0).
constexpr const char* kFloorVertex = R"glsl(#version 330 core
in vec2 position;
in vec2 coord;
in float alpha;
out vec2 vCoord;
out float vAlpha;
uniform vec2 scale;
void main(void) {
    vCoord = coord;
    vAlpha = alpha;
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)glsl";
// Multiplies all four channels by alpha, which keeps the colour premultiplied for the blend
// function set below.
constexpr const char* kFloorFragment = R"glsl(#version 330 core
in vec2 vCoord;
in float vAlpha;
out vec4 color;
uniform sampler2D atlas;
void main(void) { color = texture(atlas, vCoord) * vAlpha; }
)glsl";

// Hand-written GL with its state set once: the constructor leaves the program, vertex array,
// buffers, texture and blending bound in the floor window's context. A frame only makes that
// context current, refills the vertex buffer and draws, so anything that changes those bindings
// there must restore them.
class FloorPath {
public:
    FloorPath(int count, Scene scene) : _quads(count, scene) {
        gWindows->floor.makeCurrent();
        _program = glCreateProgram();
        for (auto [stage, source] :
             {std::pair{GL_VERTEX_SHADER, kFloorVertex}, {GL_FRAGMENT_SHADER, kFloorFragment}}) {
            const GLuint shader = glCreateShader(GLenum(stage));
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(_program, shader);
            // An attached shader is only marked for deletion here; it lives on until the program
            // lets it go.
            glDeleteShader(shader);
        }
        // Locations take effect at the next link, so they are bound before glLinkProgram. They
        // must match the attribute numbers 0, 1 and 2 set up below.
        glBindAttribLocation(_program, 0, "position");
        glBindAttribLocation(_program, 1, "coord");
        glBindAttribLocation(_program, 2, "alpha");
        glLinkProgram(_program);
        glUseProgram(_program);
        // glUniform calls write to the program in use, so they follow glUseProgram. The negative y
        // scale turns the picture the right way up.
        glUniform2f(glGetUniformLocation(_program, "scale"), 2.0f / kGameWidth, -2.0f / kGameHeight);
        glUniform1i(glGetUniformLocation(_program, "atlas"), 0);
        glGenVertexArrays(1, &_vao);
        // Bound before the index buffer and the attribute pointers, since the vertex array object
        // records both.
        glBindVertexArray(_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        const auto indices = quadIndices(count);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        // Five floats, 20 bytes a vertex: position at byte 0, texture coordinate at 8, alpha at
        // 16. The order must match what frame() inserts.
        constexpr GLsizei stride = 5 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        const auto atlas = makeAtlas();
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        // This format and type pair reads each pixel as a 32-bit word with alpha in the top byte,
        // then red, green and blue.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     atlas->data().data());
        // Only level 0 is uploaded, and the default minifying filter needs mipmaps: without this
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, kGameWidth, kGameHeight);
        // Counted in floats: four corners of five floats each.
        _vertices.reserve(std::size_t(count) * 20);
    }
    ~FloorPath() {
        // The names deleted here mean something only in the floor's context; in another one the
        // same numbers could belong to other objects.
        gWindows->floor.makeCurrent();
        glDeleteTextures(1, &_texture);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
        glDeleteVertexArrays(1, &_vao);
        glDeleteProgram(_program);
    }
    void frame(bool check, Tally& tally) {
        gWindows->floor.makeCurrent();
        const long long allocations = allocationCount();
        const auto start = Clock::now();
        _quads.update();
        _vertices.clear();
        _quads.corners([&](float x, float y, float u, float v, float alpha) {
            _vertices.insert(_vertices.end(), {x, y, u, v, alpha});
        });
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const auto bytes = GLsizeiptr(_vertices.size() * sizeof(float));
        // Replaces the buffer's whole store, so the driver can hand out new memory instead of
        // waiting for a frame still using the old one.
        glBufferData(GL_ARRAY_BUFFER, bytes, _vertices.data(), GL_STREAM_DRAW);
        // The null pointer is a byte offset into the index buffer the vertex array holds, so
        // drawing starts at its first index.
        glDrawElements(GL_TRIANGLES, GLsizei(_quads.quads.size() * 6), GL_UNSIGNED_INT, nullptr);
        if (check) tally.covered = std::min(tally.covered, coveredSamples());
        SDL_GL_SwapWindow(gWindows->floor.window);
        glFinish();
        if (check) return;
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        tally.allocations += allocationCount() - allocations;
        tally.drawCalls += 1;
        tally.bytes += double(bytes);
    }

private:
    BareQuads _quads;
    GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _texture = 0;
    std::vector<float> _vertices;
};

// Every iteration draws one frame of each path, starting with a different path each time; every
// 32nd iteration is a checking frame, read back and left out of the figures.
void BM_SpritePaths(benchmark::State& state) {
    const int count = int(state.range(0));
    const Scene scene = state.range(1) != 0 ? Scene::Still : Scene::Moving;
    EnginePath engine(count, scene);
    SdlPath sdl(count, scene);
    FloorPath floor(count, scene);
    if (!engine.ready()) {
        state.SkipWithError("the camera has no scale: its frame would be empty");
        return;
    }
    Tally tallies[3];
    // Above the 144 samples a frame can give, so the first checking frame replaces it.
    for (Tally& t : tallies) t.covered = 1 << 30;
    double cpuMs = 0;
    std::vector<double> cpu;
    // The engine's CPU time is kept for timed frames only; a checking frame also writes cpuMs, but
    // that value is dropped.
    auto run = [&](int path, bool check) {
        if (path == 0) engine.frame(check, tallies[0], cpuMs);
        if (path == 1) sdl.frame(check, tallies[1]);
        if (path == 2) floor.frame(check, tallies[2]);
        if (path == 0 && !check) cpu.push_back(cpuMs);
    };
    // Ten untimed rounds let buffers and arrays grow to their steady size. The first is a checking
    // round, so each path has a real covered count before timing starts.
    for (int i = 0; i < 10; ++i)
        for (int path = 0; path < 3; ++path) run(path, i == 0);
    for (Tally& t : tallies) {
        // Drops the warm-up's figures but keeps its covered count. The reserve has to come after,
        // as the assignment replaces the vector.
        t = Tally{{}, 0, 0, 0, t.covered};
        t.ms.reserve(std::size_t(state.max_iterations));
    }
    cpu.clear();
    cpu.reserve(std::size_t(state.max_iterations));
    int64_t iteration = 0;
    for (auto _ : state) {
        // Iterations 31, 63 and so on: 6 of the 200 registered, which leaves 194 timed frames a
        // path.
        const bool check = iteration % 32 == 31;
        // The order turns by one each time: 0, 1, 2, then 1, 2, 0, then 2, 0, 1. No path always
        // runs straight after the same pause or load.
        for (int k = 0; k < 3; ++k) run(int((iteration + k) % 3), check);
        if (!check) state.SetIterationTime(tallies[0].ms.back() / 1000);
        ++iteration;
    }
    // The three paths skip the same checking frames, so one count serves them all. The minimum of
    // 1 avoids dividing by zero.
    const double frames = double(std::max<std::size_t>(tallies[0].ms.size(), 1));
    const char* names[3] = {"engine", "sdl", "gl"};
    for (int p = 0; p < 3; ++p) {
        const Tally& t = tallies[p];
        const std::string n = names[p];
        state.counters[n + "_ms"] = t.median();
        state.counters[n + "_draws"] = t.drawCalls / frames;
        state.counters[n + "_KiB"] = t.bytes / frames / 1024;
        state.counters[n + "_allocs"] = double(t.allocations) / frames;
        state.counters[n + "_covered"] = t.covered;
        // Fewer than 8 of the 144 samples covered, in the path's worst checking frame, counts as
        // an empty picture.
        if (t.covered < 8) state.SkipWithError((n + ": the frame read back is empty").c_str());
    }
    std::sort(cpu.begin(), cpu.end());
    const double cpuMedian = cpu.empty() ? 0 : cpu[cpu.size() / 2];
    // Milliseconds to nanoseconds, shared among the sprites: a median of 2 ms for 10,000 sprites
    // is 200 ns each.
    state.counters["engine_cpu_ns_per_sprite"] = cpuMedian * 1e6 / count;
    // Above 1 the engine is the slower: 3 ms against 2 ms gives 1.5. A zero median reports 0
    // instead of dividing by it.
    state.counters["engine/gl"] = tallies[2].median() > 0 ? tallies[0].median() / tallies[2].median() : 0;
    state.counters["engine/sdl"] = tallies[1].median() > 0 ? tallies[0].median() / tallies[1].median() : 0;
    state.counters["batches"] = engine.batches();
    // The sum covers all timed frames, so a single allocation in any of them marks the run as
    // failed.
    if (tallies[0].allocations != 0) state.SkipWithError("a steady engine frame allocated");
}

} // namespace

// still:0 is the moving scene, still:1 the still one.
BENCHMARK(BM_SpritePaths)
    ->ArgNames({"sprites", "still"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    keepHeapUntrimmed(argv);
    Windows windows;
    gWindows = &windows;
    // Stops at the first step that fails, so SDL_GetError is read before a later step can
    // overwrite its message.
    if (!startVideo() || !openCoreWindow(windows.engine, "engine", kGameWidth, kGameHeight) ||
        !openCoreWindow(windows.floor, "floor", kGameWidth, kGameHeight) ||
        !openSdlRenderer(windows.sdl, "sdl", kGameWidth, kGameHeight)) {
        std::fprintf(stderr, "cannot set up GL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(windows.sdl.renderer, &info);
    std::printf("SDL renderer backend: %s; GL renderer: %s\n", info.name,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The paths were local to the benchmark function and are gone by now. Their destructors use
    // these windows, so closing must wait until the runs are over, and SDL_Quit comes last.
    close(windows.sdl);
    close(windows.floor);
    close(windows.engine);
    SDL_Quit();
    return 0;
}
