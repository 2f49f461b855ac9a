/*
 * Times the path from a WebM clip on disk to pixels in a bitmap, once for VP8 and once for VP9. A
 * clip is generated into a temporary directory, and the demuxer hands its video packets to a
 * callback that decodes them and renders into one reused bitmap. When the clip runs out, it is
 * rewound with the clock stopped.
 */
#include "platform/display/BitmapData.h"
#include "tests/support/WebmClip.h"
#include "video/VpxDecoder.h"
#include "video/WebmIoFile.h"
#include "video/WebmModule.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

namespace {

// One 1280x720 frame per iteration: demuxed, decoded by libvpx and converted into the bitmap's
// ARGB words, as the video player does on a broadcast that is behind. Goal: 10 ms on 2 cores.
void DecodeAndConvert720p(benchmark::State& state) {
    const char* codec = state.range(0) == 9 ? "vp9" : "vp8";
    // The process id in the name keeps two runs at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_webm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path clip = dir / (std::string(codec) + ".webm");
    const std::string error = vztest::makeWebmClip(clip, 1280, 720, 30, 30, codec, true);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        std::filesystem::remove_all(dir);
        return;
    }
    auto io = vudizi::make<video::WebmIoFile>(clip.string());
    auto demuxer = video::WebmModule::createDecoder(io->io, false);
    auto codecContext = vudizi::make<video::VpxDecoder>();
    auto bitmap = vudizi::make<platform::BitmapData>(1280, 720, false, 0u);
    // Captures by reference, so after a rewind it uses the new decoder put into codecContext.
    const video::WebmModule::PacketFn onVideo = [&](double, std::span<const uint8_t> data) {
        codecContext->decode(data);
        codecContext->getAndRenderFrame(*bitmap);
    };
    for (auto _ : state) {
        if (!video::WebmModule::hasMore(*demuxer)) {
            state.PauseTiming();
            video::WebmModule::restart(*demuxer);
            codecContext = vudizi::make<video::VpxDecoder>();
            state.ResumeTiming();
        }
        video::WebmModule::step(*demuxer, onVideo, nullptr);
        benchmark::DoNotOptimize(bitmap->data().data());
    }
    // The demuxer was built on io's handle, so it goes first, and both are released before the
    // directory is deleted.
    demuxer = nullptr;
    io = nullptr;
    std::filesystem::remove_all(dir);
}
BENCHMARK(DecodeAndConvert720p)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
