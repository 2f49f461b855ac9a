#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Trace.h"
#include "source/menus/LoadReplayState.h"
#include "source/rhythm/Replay.h"
#include "tests/source/menus/OptionsScreensFixture.h"
#include "tests/source/play/PlayStateHarness.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using game::LoadReplayState;
using game::Replay;
using gametest::PlayStateHarness;

namespace {

namespace fs = std::filesystem;

constexpr int REPLAYS = 50;

void quiet(std::string_view, const vudizi::SourceLocation&) {}

// The replay file text the game writes, with `notes` hit times of five to seven characters.
std::string replayText(int64_t notes, int index) {
    std::string text =
        R"({"timestamp":"2026-12-27 10:00:00","noteSpeed":1.5,"replayGameVer":"1.0","songNotes":[)";
    text.reserve(static_cast<std::size_t>(notes) * 7 + 200);
    for (int64_t i = 0; i < notes; ++i) {
        if (i) text += ',';
        text += std::to_string(100 + (i * 37) % 900000);
    }
    return text + R"(],"isDownscroll":false,"songDiff":)" + std::to_string(index % 3) +
           R"(,"songName":"roses"})";
}

// The browser's game: the options screens' art and a replay folder of 50 replays of `notes` hit
// times each.
struct Browser {
    PlayStateHarness harness{gametest::writeOptionsScreensArt};
    explicit Browser(int64_t notes) {
        vudizi::setTraceFunction(&quiet);
        const auto& save = vudizi::VzG::save;
        (void)save->bind(*save->name, save->path);
        const fs::path folder = *Replay::replayFolder();
        fs::create_directories(folder);
        for (int i = 0; i < REPLAYS; ++i)
            std::ofstream(folder / ("replay-roses-time" + std::to_string(1000 + i) + ".vornReplay"),
                          std::ios::binary)
                << replayText(notes, i);
    }
    ~Browser() { vudizi::setTraceFunction(nullptr); }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    LoadReplayState& open() {
        auto screen = vudizi::make<LoadReplayState>();
        vudizi::VzG::switchState(screen);
        harness.step();
        return *screen;
    }
};

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Opening the browser on the folder: every file listed and read once. Replays of 1,000,000 hit
// times are refused, each at its 65,537th; those of 65,536 are listed.
void OpenTheBrowser(benchmark::State& state) {
    const int64_t notes = state.range(0);
    Browser browser(notes);
    std::size_t listed = 0;
    for (auto _ : state) {
        LoadReplayState& screen = browser.open();
        listed = screen.actualNames.size();
        benchmark::DoNotOptimize(screen.poggerDetails.get());
    }
    const std::size_t want = notes <= static_cast<int64_t>(Replay::maxNotes) ? REPLAYS : 0;
    if (listed != want) state.SkipWithError("the list does not hold the replays it should");
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(OpenTheBrowser)->Arg(1000000)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);

// One move down the list of 50 replays of 65,536 hit times.
void MoveTheSelection(benchmark::State& state) {
    Browser browser(state.range(0));
    LoadReplayState& screen = browser.open();
    if (screen.actualNames.size() != REPLAYS) state.SkipWithError("the list is not full");
    int32_t moves = 0;
    for (auto _ : state) {
        screen.changeSelection(1);
        ++moves;
    }
    if (screen.curSelected != moves % REPLAYS ||
        !screen.poggerDetails->text.starts_with("Replay Details - \nDate"))
        state.SkipWithError("the move did not show the next replay's details");
    state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(MoveTheSelection)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
