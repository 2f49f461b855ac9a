#include "kit/Trace.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/Song.h"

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
constexpr int NOTES_PER_SECTION = 16;

// A chart of 10,000 notes in sections of sixteen steps at 150 beats per minute, every eighth
// section changing the tempo, written under a temporary asset root as data/bench/bench.json.
class ChartFolder {
public:
    ChartFolder() {
        root = fs::temp_directory_path() / ("thrummet-bench-" + std::to_string(std::random_device{}()));
        const fs::path file = root / "assets/data/bench/bench.json";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << chartText();
        platform::Assets::reset();
        platform::Assets::setRoot(root);
        platform::Assets::registerLibrary("default",
                                          platform::AssetLibrary::fromFolder("default", root, "assets"));
        path = file;
    }
    ~ChartFolder() {
        platform::Assets::reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static std::string chartText() {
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
            if (s % 8 == 7) text += R"(, "changeBPM": true, "bpm": )" + std::to_string(140 + s % 3 * 10);
            text += R"(, "typeOfSection": 0, "sectionNotes": [)";
            for (int n = 0; n < NOTES_PER_SECTION; ++n) {
                if (n) text += ",";
                time += 100.0 + static_cast<double>(random() % 1000) / 1000.0;
                const int lane = static_cast<int>(random() % 8);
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

} // namespace

BENCHMARK(BM_ChartLoadAndTempoMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
