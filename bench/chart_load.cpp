/*
 * Times loading a song chart and building its tempo map, and writing a chart out and reading it
 * back, each beside a floor that uses only the JSON library. One generated text feeds all four
 * benchmarks. The two that read a file get it through a temporary folder object, which also
 * registers that folder as the default asset library and must outlive the timed loop. The other
 * two take the text straight from memory and touch no asset state.
 */
#include "kit/Trace.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Song.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int NOTES = 10000;
// 10000 / 16 is exactly 625, so the integer division that gives the section count drops no note.
// Other values may leave a remainder, and the chart would then hold fewer notes than NOTES.
constexpr int NOTES_PER_SECTION = 16;

// A chart of 10,000 notes in sections of sixteen steps at 150 beats per minute, every eighth
// section changing the tempo, written under a temporary asset root as data/bench/bench.json.
class ChartFolder {
public:
    ChartFolder() {
        // The random suffix keeps runs at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("thrummet-bench-" + std::to_string(std::random_device{}()));
        const fs::path file = root / "assets/data/bench/bench.json";
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can load it.
        std::ofstream(file, std::ios::binary) << chartText();
        // Libraries left by an earlier benchmark are dropped before the new root is set and
        // registered.
        platform::Assets::reset();
        platform::Assets::setRoot(root);
        platform::Assets::registerLibrary("default",
                                          platform::AssetLibrary::fromFolder("default", root, "assets"));
        path = file;
    }
    ~ChartFolder() {
        platform::Assets::reset();
        // With an error code, remove_all reports failure without throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static std::string chartText() {
        // The fixed seed gives the same text on each call, so the benchmarks work on equal charts
        // and runs can be compared.
        std::mt19937 random(7);
        std::string text =
            R"({"song": {"song": "Bench", "bpm": 150, "speed": 2.4, "needsVoices": true, )"
            R"("player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage", "notes": [)";
        double time = 0;
        const int sections = NOTES / NOTES_PER_SECTION;
        for (int s = 0; s < sections; ++s) {
            if (s) text += ",";
            text += R"({"lengthInSteps": 16, "mustHitSection": )";
            text += (s % 2) ? "true" : "false";
            // The tempo follows s % 3: section 7 gives 150, section 15 gives 140 and section 23
            // gives 160.
            if (s % 8 == 7) text += R"(, "changeBPM": true, "bpm": )" + std::to_string(140 + s % 3 * 10);
            text += R"(, "typeOfSection": 0, "sectionNotes": [)";
            for (int n = 0; n < NOTES_PER_SECTION; ++n) {
                if (n) text += ",";
                // Each gap is between 100 and 100.999 ms, so note times strictly rise through the
                // whole chart, across section borders too.
                time += 100.0 + static_cast<double>(random() % 1000) / 1000.0;
                const int lane = static_cast<int>(random() % 8);
                // About one note in five is held, for 0 to 799 ms.
                const double sustain = (random() % 5 == 0) ? static_cast<double>(random() % 800) : 0.0;
                char note[96];
                std::snprintf(note, sizeof note, "[%.3f,%d,%.1f]", time, lane, sustain);
                text += note;
            }
            text += "]}";
        }
        return text + R"(]}, "generatedBy": "bench"})";
    }

    fs::path root;
    fs::path path;
};

void quiet(std::string_view, const vudizi::SourceLocation&) {}

void BM_ChartLoadAndTempoMap(benchmark::State& state) {
    ChartFolder folder;
    vudizi::setTraceFunction(&quiet);
    game::Paths::staticInit();
    for (auto _ : state) {
        const vudizi::Ref<game::Song> chart = game::Song::loadFromJson("bench", "bench");
        game::Conductor::mapBPMChanges(*chart);
        benchmark::DoNotOptimize(game::Conductor::bpmChangeMap.data());
    }
    vudizi::setTraceFunction(nullptr);
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder.path));
}

// The floor: reading the same file and parsing it into a document, nothing else.
void BM_BareJsonParse(benchmark::State& state) {
    ChartFolder folder;
    for (auto _ : state) {
        std::ifstream in(folder.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(folder.path));
}

// The editor's save and the next load: the chart written as its file's text and that text read
// back into a chart. The check inside makes sure the text read back is the chart written.
void BM_ChartWriteAndReread(benchmark::State& state) {
    const vudizi::Ref<game::Song> chart = game::Song::parseJSONshit(ChartFolder::chartText());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = chart->toChartText();
        const vudizi::Ref<game::Song> back = game::Song::parseJSONshit(text);
        bytes = text.size();
        benchmark::DoNotOptimize(back.get());
    }
    // This check runs after the loop, so its extra write and read are not timed. It compares two
    // written texts, which needs no comparison of chart objects.
    const std::string text = chart->toChartText();
    if (game::Song::parseJSONshit(text)->toChartText() != text) state.SkipWithError("the chart changed");
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Its floor: the same document dumped to text and parsed back by the JSON library alone.
void BM_BareJsonDumpAndParse(benchmark::State& state) {
    const nlohmann::json doc = nlohmann::json::parse(ChartFolder::chartText());
    for (auto _ : state) {
        const std::string text = doc.dump();
        nlohmann::json back = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(back.size());
    }
}

} // namespace

BENCHMARK(BM_ChartWriteAndReread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonDumpAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartLoadAndTempoMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
