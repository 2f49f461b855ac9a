#pragma once

#include <cstdint>
#include <vector>

namespace packgen {

// Encodes mono samples in [-1, 1] as Ogg Vorbis. The stream serial is fixed, so equal samples
// always give equal bytes.
class OggWriter {
public:
    static constexpr int kRate = 44100;
    [[nodiscard]] static std::vector<uint8_t> encode(const std::vector<float>& samples, int rate = kRate);
};

} // namespace packgen
