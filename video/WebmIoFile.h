#pragma once

#include "video/WebmIo.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace video {

// A WebM file on disk as the container decoder's byte source.
class WebmIoFile : public WebmIo {
public:
    WebmIoFile() = default;
    ~WebmIoFile() override = default;
    // Opens the file for reading; a file that does not open is an Error naming it.
    void construct(const std::string& path);

    std::ifstream fileInput;

    // At the end of the file fewer bytes come back than asked for (none past it).
    std::vector<uint8_t> read(int32_t count) override;
    int32_t seek(double offset, int32_t whence) override;
    double tell() override;
};

} // namespace video
