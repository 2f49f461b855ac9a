#pragma once

#include "platform/display/AssetType.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Reads whole files that come from outside the program (saves, manifests, assets) with a cap on
// their size. Only regular files are read: a FIFO or a device is refused at once, never waited
// on, and a file over the cap is refused before more than the cap is read.
class FileReader {
public:
    static constexpr std::size_t TEXT_LIMIT = std::size_t(16) << 20;
    static constexpr std::size_t IMAGE_LIMIT = std::size_t(64) << 20;
    static constexpr std::size_t SOUND_LIMIT = std::size_t(256) << 20;

    enum class Status { READ, MISSING, NOT_REGULAR, TOO_LARGE, FAILED };

    struct Result {
        Status status = Status::FAILED;
        std::vector<uint8_t> bytes;
        // The errno of a failed open or read (MISSING and FAILED).
        int error = 0;

        [[nodiscard]] bool read() const { return status == Status::READ; }
        // Why the file was not read, as a phrase to follow its name ("is not a regular file").
        [[nodiscard]] std::string why(std::size_t limit) const;
    };

    // The cap for an asset of that kind: text and sprite-sheet descriptions, images and fonts,
    // sounds; unknown binary data gets the largest.
    [[nodiscard]] static std::size_t limitFor(AssetType type);

    [[nodiscard]] static Result read(const std::filesystem::path& path, std::size_t limit);

    // Test seam: a function that names an errno for the open of a path (0 lets it open), for the
    // errors a test cannot make happen for real.
    using FailureHook = std::function<int(const std::filesystem::path&)>;
    static void setFailureHook(FailureHook hook);
};

} // namespace platform
