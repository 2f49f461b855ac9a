#pragma once

#include "platform/display/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// PNG through libpng: decoding to premultiplied ARGB words, encoding from them.
class PngCodec {
public:
    struct Image {
        int width = 0;
        int height = 0;
        PixelBuffer pixels;
    };

    // The most pixels a decoded image may hold (256 MiB of pixels).
    static constexpr std::size_t MAX_PIXELS = std::size_t(8192) * 8192;

    // Every fault (not a PNG, truncated, corrupt, a side of 0 or above maxSide, more than
    // MAX_PIXELS, a size the data is too short to hold) is an Error naming `what`, found before
    // the pixels are allocated.
    [[nodiscard]] static Image decode(std::span<const uint8_t> bytes, std::string_view what, int maxSide);
    // What can be known of a file without inflating it, as an Error naming `what`: the signature,
    // every chunk's length and the checksums of those the decoder needs, the header's fields and
    // the limits decode() holds it to, a palette where one is needed, image data in one run, the
    // end chunk. Returns the width and height. A file it passes may still fail to decode (its
    // compressed data is only checked by inflating it).
    [[nodiscard]] static std::pair<int, int> check(std::span<const uint8_t> bytes, std::string_view what,
                                                   int maxSide);
    // Straight RGBA bytes, 4 to a word, into premultiplied ARGB words in place: the same words as
    // pixel::premultiply, without a branch, so the compiler can do several at a time.
    static void premultiplyRgba(std::span<uint32_t> words);
    // The width and height a PNG file's header claims, unchecked; 0 by 0 for bytes that do not
    // start as a PNG file does.
    [[nodiscard]] static std::pair<uint32_t, uint32_t> claimedSize(std::span<const uint8_t> bytes);
    [[nodiscard]] static std::vector<uint8_t> encode(std::span<const uint32_t> premultiplied, int width,
                                                     int height);
};

} // namespace platform
