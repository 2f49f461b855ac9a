/*
 * Measures what a song's script costs the host: one benchmark repeats the variable traffic and
 * hook call of a single step, the other has a script call back into the host 1,000 times. Both
 * build a BenchHost, which writes the script to disk, sets up the static state of assets, paths
 * and ModchartState, and opens the host on it. The timed loops then work through that host alone,
 * adding up allocations and averaging them at the end. Because the set-up lives in process-wide
 * statics, only one BenchHost may exist at a time.
 */
#include "bench/support/AllocationCounter.h"
#include "kit/Dynamic.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/modchart/ModchartBridge.h"
#include "source/modchart/ModchartScreen.h"
#include "source/modchart/ModchartState.h"
#include "source/rhythm/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using game::ModchartState;
using vudizi::Dynamic;

// Answers the host with fixed values, so no real play screen has to be built. alert drops its
// text, so a message sent through it does not show in the output.
class BenchScreen : public game::ModchartScreen {
public:
    [[nodiscard]] std::string songName() const override { return "Bench Song"; }
    [[nodiscard]] double chartSpeed() const override { return 1; }
    [[nodiscard]] int32_t storyDifficulty() const override { return 1; }
    [[nodiscard]] double hudZoom() const override { return 1; }
    [[nodiscard]] double cameraZoom() const override { return 1; }
    [[nodiscard]] double cameraAngle() const override { return 0; }
    [[nodiscard]] double hudAngle() const override { return 0; }
    [[nodiscard]] double hudWidth() const override { return 1280; }
    [[nodiscard]] double hudHeight() const override { return 720; }
    [[nodiscard]] double strumLineY() const override { return 50; }
    [[nodiscard]] std::vector<Strum> strums() const override { return std::vector<Strum>(8); }
    void alert(std::string_view, std::string_view) override {}
    void returnToMainMenu() override {}
};

// A song's script in an asset root of its own, and a host opened on it.
class BenchHost {
public:
    // The folder bench-song goes with the "Bench Song" that BenchScreen returns, so change both
    // together. The process id in the path keeps benchmarks running side by side out of each
    // other's files.
    explicit BenchHost(const std::string& script) {
        root = std::filesystem::temp_directory_path() / ("vz-bench-modchart-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "assets/data/bench-song");
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the host is created.
        std::ofstream(root / "assets/data/bench-song/modchart.lua") << script;
        platform::Assets::reset();
        platform::Assets::setRoot(root);
        platform::Assets::registerLibrary("default",
                                          platform::AssetLibrary::fromFolder("default", root, "assets"));
        game::Paths::staticInit();
        ModchartState::staticInit();
        ModchartState::screen = std::make_shared<BenchScreen>();
        // Registered after staticInit and before the host is created. The parameter types match
        // the script's call noop(i, 0.5): an integer, then a double.
        ModchartState::hostFunctions.push_back(
            {"noop", game::ModchartBridge::typed(std::function([](int32_t, double) {}))});
        host = ModchartState::createModchartState();
    }
    // The body runs while the host member is still held; root and host are released after it.
    // Passing an error_code keeps remove_all from throwing file system errors, which would end the
    // program if they left a destructor.
    ~BenchHost() {
        ModchartState::staticInit();
        platform::Assets::reset();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    // A copy would share the folder and delete it while the first host still uses it.
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    std::filesystem::path root;
    vudizi::Ref<ModchartState> host;
};

// The host work of one play-screen step while a song with a script plays: the three writes,
// an empty "update", the five read-backs and the section's "mustHit".
void BM_ModchartStepHostWork(benchmark::State& state) {
    BenchHost bench("function update(elapsed) end");
    ModchartState& host = *bench.host;
    // Built once outside the loop, so the vector's own allocation is not charged to the step.
    const std::vector<Dynamic> elapsed = {Dynamic(1.0 / 120)};
    double position = 0;
    long long allocations = 0;
    for (auto _ : state) {
        allocations += vzbench::measureAllocations([&] {
            host.setVar("songPos", Dynamic(position += 8.3));
            host.setVar("hudZoom", Dynamic(1.0));
            host.setVar("cameraZoom", Dynamic(1.05));
            benchmark::DoNotOptimize(host.executeState("update", elapsed));
            benchmark::DoNotOptimize(host.getVar("cameraAngle", "float"));
            benchmark::DoNotOptimize(host.getVar("camHudAngle", "float"));
            benchmark::DoNotOptimize(host.getVar("showOnlyStrums", "bool"));
            benchmark::DoNotOptimize(host.getVar("strumLine1Visible", "bool"));
            benchmark::DoNotOptimize(host.getVar("strumLine2Visible", "bool"));
            host.setVar("mustHit", Dynamic(true));
        });
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ModchartStepHostWork);

// A script calling a host function that does nothing, 1,000 times in one hook: the cost of
// one crossing (closure, lookup, argument conversion, result) is the time per item.
void BM_ModchartNoOpHostCall(benchmark::State& state) {
    BenchHost bench("function calls(n) for i = 1, n do noop(i, 0.5) end end");
    ModchartState& host = *bench.host;
    const std::vector<Dynamic> count = {Dynamic(1000)};
    long long allocations = 0;
    for (auto _ : state)
        allocations +=
            vzbench::measureAllocations([&] { benchmark::DoNotOptimize(host.executeState("calls", count)); });
    state.SetItemsProcessed(state.iterations() * 1000);
    // Divided by calls, not hooks: 3,000 allocations in one hook would show as 3. The cost of
    // entering the hook is spread over its 1,000 calls.
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000));
}
BENCHMARK(BM_ModchartNoOpHostCall);

} // namespace

BENCHMARK_MAIN();
