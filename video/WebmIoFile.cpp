#include "video/WebmIoFile.h"

#include "kit/Error.h"

#include <cmath>
#include <limits>

namespace video {

void WebmIoFile::construct(const std::string& path) {
    fileInput.open(path, std::ios::binary);
    if (!fileInput) throw vudizi::Error("Cannot open the video file \"" + path + "\"");
    create();
}

std::vector<uint8_t> WebmIoFile::read(int32_t count) {
    std::vector<uint8_t> bytes;
    if (count <= 0 || !fileInput.is_open()) return bytes;
    bytes.resize(std::size_t(count));
    fileInput.read(reinterpret_cast<char*>(bytes.data()), count);
    bytes.resize(std::size_t(fileInput.gcount()));
    // A short read leaves the stream failed; later seeks and tells must still work.
    if (fileInput.eof()) fileInput.clear();
    return bytes;
}

int32_t WebmIoFile::seek(double offset, int32_t whence) {
    if (!fileInput.is_open()) return 0;
    fileInput.clear();
    const double whole = std::trunc(offset);
    const auto off =
        std::isfinite(whole) && std::fabs(whole) < 9e18 ? std::streamoff(whole) : std::streamoff(0);
    const std::ios::seekdir dir = whence == 0 ? std::ios::beg : whence == 2 ? std::ios::end : std::ios::cur;
    fileInput.seekg(off, dir);
    if (!fileInput) fileInput.clear();
    return 0;
}

double WebmIoFile::tell() {
    if (!fileInput.is_open()) return 0;
    const std::streamoff at = fileInput.tellg();
    return at < 0 ? 0 : double(at);
}

} // namespace video
