#pragma once

#include "video/WebmIo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace video {

// A WebM file on disk as the container decoder's byte source. The file is read whole through
// the capped reader when it opens: a FIFO or a device where a video is expected is refused at
// once instead of being waited on, and a file past the cap is refused before it is read.
class WebmIoFile : public WebmIo {
public:
    // The largest video file that opens.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t(256) << 20;

    WebmIoFile() = default;
    ~WebmIoFile() override = default;
    // Reads the file; one that cannot be read is an Error naming it and saying why.
    void construct(const std::string& path);

    // At the end of the file fewer bytes come back than asked for (none past it).
    std::vector<uint8_t> read(int32_t count) override;
    int32_t seek(double offset, int32_t whence) override;
    double tell() override;

private:
    std::vector<uint8_t> _bytes;
    std::size_t _position = 0;
};

} // namespace video
