/*
 * Serves a video file from memory: construct loads all the bytes and makes the handle, then read
 * and seek move one shared position that stays between 0 and the file's size.
 */
#include "video/WebmIoFile.h"

#include "kit/Error.h"
#include "platform/display/FileReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace video {

void WebmIoFile::construct(const std::string& path) {
    platform::FileReader::Result file = platform::FileReader::read(path, MAX_FILE_BYTES);
    if (!file.read())
        throw vudizi::Error("Cannot open the video file \"" + path + "\": it " + file.why(MAX_FILE_BYTES));
    _bytes = std::move(file.bytes);
    create();
}

std::vector<uint8_t> WebmIoFile::read(int32_t count) {
    if (count <= 0 || _position >= _bytes.size()) return {};
    // With 10 bytes, position 8 and count 5, take is 2 and the position ends at 10; the next read
    // is empty.
    const std::size_t take = std::min(std::size_t(count), _bytes.size() - _position);
    const auto from = _bytes.begin() + static_cast<std::ptrdiff_t>(_position);
    std::vector<uint8_t> out(from, from + static_cast<std::ptrdiff_t>(take));
    _position += take;
    return out;
}

int32_t WebmIoFile::seek(double offset, int32_t whence) {
    const double base = whence == 0 ? 0.0 : whence == 2 ? double(_bytes.size()) : double(_position);
    const double target = base + std::trunc(offset);
    // A seek outside the file leaves the position where it was.
    if (std::isfinite(target) && target >= 0 && target <= double(_bytes.size()))
        _position = std::size_t(target);
    // The answer is 0 for a refused seek too, so only tell shows whether the position moved.
    return 0;
}

double WebmIoFile::tell() { return double(_position); }

} // namespace video
