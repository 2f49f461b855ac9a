#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Ogg Vorbis through libvorbisfile, to interleaved 16-bit samples. Every fault is a
// vudizi::Error with a clear message. What a stream claims can be known without decoding it:
//
//   const VorbisCodec::Stream stream = VorbisCodec::check(bytes);  // throws for a bad file
//   std::vector<int16_t> pcm = VorbisCodec::decode(bytes, stream);  // may still throw
class VorbisCodec {
public:
    // Decoded samples are capped so that a hostile file cannot exhaust memory.
    static constexpr std::size_t MAX_PCM_BYTES = std::size_t{256} << 20;

    struct Stream {
        int channels = 0;
        int rate = 0;
        // The frames the stream's last page claims; a whole decode of a sound stream gives as many.
        std::size_t frames = 0;
        // The Vorbis comments that name the piece.
        std::string title;
        std::string artist;
    };

    // Whole pages with valid checksums up to the last byte, the last closing its stream; the
    // headers; one or two channels at a valid rate throughout; some audio, within the cap.
    [[nodiscard]] static Stream check(std::span<const std::uint8_t> bytes);
    // Every frame, as interleaved samples of stream.channels (a whole number of frames). Throws
    // for audio that cannot be decoded, a change of channels or rate, or samples past the cap.
    [[nodiscard]] static std::vector<std::int16_t> decode(std::span<const std::uint8_t> bytes,
                                                          const Stream& stream);
};

} // namespace platform
