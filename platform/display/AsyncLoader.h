#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FileReader.h"
#include "platform/display/Font.h"
#include "platform/display/Future.h"
#include "platform/display/Sound.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Loads whole files off the main thread. A worker reads each file through FileReader, under the
// cap of its kind, one file after another; update(), which the application loop calls once a
// frame, hands every finished read to its future on the main thread, decoding images, fonts and
// sounds there first. A future therefore never completes inside the call that made it, and
// at the earliest on the frame after. Reads that fail, files over the cap and bytes that do not
// decode end in the future's error, with the file named. The worker stops when it has nothing
// left to read and starts again with the next load.
class AsyncLoader {
public:
    AsyncLoader() = delete;

    [[nodiscard]] static vudizi::Ref<Future<std::vector<uint8_t>>>
    loadBytes(const std::filesystem::path& path, std::size_t limit = FileReader::SOUND_LIMIT);
    // The bytes as text, unchecked, as the synchronous reads give it.
    [[nodiscard]] static vudizi::Ref<Future<std::string>> loadText(const std::filesystem::path& path);
    [[nodiscard]] static vudizi::Ref<Future<vudizi::Ref<BitmapData>>>
    loadImage(const std::filesystem::path& path);
    [[nodiscard]] static vudizi::Ref<Future<vudizi::Ref<Font>>> loadFont(const std::filesystem::path& path);
    [[nodiscard]] static vudizi::Ref<Future<vudizi::Ref<Sound>>>
    loadAudioBuffer(const std::filesystem::path& path);

    // Main thread, once a frame: delivers the loads whose read has finished, in the order they
    // were asked for.
    static void update();
    // Loads asked for and not delivered yet.
    [[nodiscard]] static std::size_t pending();

    // What a future's error says when the file could not be read.
    [[nodiscard]] static std::string readError(const std::filesystem::path& path,
                                               const FileReader::Result& read, std::size_t limit);
};

} // namespace platform
