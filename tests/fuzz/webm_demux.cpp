#include "kit/Error.h"
#include "video/WebmIo.h"
#include "video/WebmPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// A WebM file held in memory, read the way the file reader reads one.
class BytesIo : public video::WebmIo {
public:
    void construct(std::span<const uint8_t> bytes) {
        _bytes.assign(bytes.begin(), bytes.end());
        create();
    }
    std::vector<uint8_t> read(int32_t count) override {
        if (count <= 0 || _at >= _bytes.size()) return {};
        const std::size_t n = std::min(_bytes.size() - _at, std::size_t(count));
        std::vector<uint8_t> out(_bytes.begin() + std::ptrdiff_t(_at),
                                 _bytes.begin() + std::ptrdiff_t(_at + n));
        _at += n;
        return out;
    }
    int32_t seek(double offset, int32_t whence) override {
        const double base = whence == 0 ? 0 : whence == 2 ? double(_bytes.size()) : double(_at);
        const double to = std::trunc(base + offset);
        _at = to < 0 || !std::isfinite(to) ? 0 : std::size_t(std::min(to, double(_bytes.size())));
        return 0;
    }
    double tell() override { return double(_at); }

private:
    std::vector<uint8_t> _bytes;
    std::size_t _at = 0;
};

int32_t clockMs = 0;
int32_t fakeTimer() { return clockMs; }

} // namespace

// Opens the bytes as a video and plays it to the end, far ahead of the clock, so that every
// packet is demuxed and decoded; sound stays on so audio packets are read as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    video::WebmPlayer::timer = &fakeTimer;
    clockMs = 1;
    auto player = vudizi::make<video::WebmPlayer>();
    try {
        player->fuck(vudizi::make<BytesIo>(std::span<const uint8_t>(data, size)), true);
    } catch (const vudizi::Error&) {
        return 0;
    }
    player->play();
    for (int i = 0; i < 400 && player->playing; ++i) {
        clockMs += 1000000;
        player->stepVideoFrame();
    }
    std::vector<uint8_t> block;
    player->generateSound(block);
    player->dispose();
    return 0;
}
