// How evenly and how cheaply the application loop delivers frames. With an empty stage the
// processor time of the loop is the time spent waiting between frames; at 120 frames per second
// the loop must deliver 120 +- 2 frames a second and spend under 5 % of one core.
#include "platform/app/Application.h"
#include "platform/display/Lib.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runLoop(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const double seconds = 2.0;
    platform::ApplicationConfig config;
    config.window.title = "frame pacing";
    config.window.width = 320;
    config.window.height = 240;
    config.window.frameRate = rate;
    auto app = vudizi::make<platform::Application>(config);
    for (auto _ : state) {
        int frames = 0;
        std::chrono::steady_clock::time_point first;
        const auto listener = platform::EventListener::lambda([&](platform::Event&) {
            const auto now = std::chrono::steady_clock::now();
            if (frames++ == 0) first = now;
            if (now - first >= std::chrono::duration<double>(seconds)) app->quit();
        });
        app->get_stage()->addEventListener(platform::Event::ENTER_FRAME, listener);
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        app->exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = cpuSeconds() - cpuBefore;
        app->get_stage()->removeEventListener(platform::Event::ENTER_FRAME, listener);
        // frames - 1 intervals lie between the first and the last frame.
        state.counters["frames_per_second"] = (frames - 1) / seconds;
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
        state.SetIterationTime(wall);
    }
}

} // namespace

BENCHMARK(runLoop)->Arg(120)->Arg(60)->Arg(240)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
