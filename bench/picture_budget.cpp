#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Four pictures of the largest size a file may claim (8192x8192, about 270 KB each as one colour)
// asked for by one screen through the asset library, as a mod's pictures are: the first three are
// decoded, the last would pass the decoded images' budget and are refused before any pixel of
// them is made. Run under /usr/bin/time -v for the peak memory.
namespace {

using platform::Assets;
using platform::BitmapData;

constexpr int kSide = 8192;
constexpr int kPictures = 4;

std::filesystem::path folder() {
    static const std::filesystem::path made = [] {
        char pattern[] = "/tmp/picture_budget_XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir) std::abort();
        const std::filesystem::path root(dir);
        std::filesystem::create_directories(root / "assets/images");
        std::filesystem::create_directories(root / "manifest");
        std::ofstream(root / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
        const std::vector<uint8_t> bytes =
            vudizi::make<BitmapData>(kSide, kSide, true, 0xFF446688u)->encodePNG();
        for (int i = 0; i < kPictures; ++i)
            std::ofstream(root / "assets/images" / ("huge" + std::to_string(i) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return root;
    }();
    return made;
}

void BM_FourLargestPicturesOnOneScreen(benchmark::State& state) {
    Assets::reset();
    Assets::setRoot(folder());
    Assets::loadLibrary("default");
    for (auto _ : state) {
        std::vector<vudizi::Ref<BitmapData>> held;
        for (int i = 0; i < kPictures; ++i)
            held.push_back(Assets::getBitmapData("assets/images/huge" + std::to_string(i) + ".png", false));
        int decoded = 0;
        for (const auto& picture : held) decoded += picture && picture->width() == kSide;
        benchmark::DoNotOptimize(held.data());
        if (decoded != 3) state.SkipWithError("not exactly three of the four pictures were decoded");
        state.counters["decoded"] = decoded;
        state.counters["decodedMiB"] = double(BitmapData::decodedPixels()) * 4 / (1 << 20);
    }
    Assets::reset();
    std::filesystem::remove_all(folder());
}
BENCHMARK(BM_FourLargestPicturesOnOneScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
