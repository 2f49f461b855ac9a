#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace video {

// The WebM demuxer and VP8/VP9 decoder, linked in: one function per role the player classes
// call, over opaque handles. The container side uses libwebm's callback parser, the codec side
// libvpx.
class WebmModule {
public:
    // The largest side a stream may have; a stream outside 1..MAX_SIZE does not open.
    static constexpr int32_t MAX_SIZE = 4096;
    // A frame larger than this ends the stream rather than being read into memory; a frame that
    // declares a picture larger than MAX_SIZE a side does not decode.
    static constexpr uint64_t MAX_FRAME_BYTES = 32u << 20;
    // No element but the segment and its clusters may claim more than this: a frame and room
    // for its headers.
    static constexpr uint64_t MAX_ELEMENT_BYTES = MAX_FRAME_BYTES + (1u << 20);

    using ReadFn = std::function<std::vector<uint8_t>(int32_t count)>;
    using SeekFn = std::function<int32_t(double offset, int32_t whence)>;
    using TellFn = std::function<double()>;
    using PacketFn = std::function<void(double time, std::span<const uint8_t> data)>;

    // The byte source as the demuxer sees it; the owner detaches it when it goes away.
    class Reader : public vudizi::RefCounted {
    public:
        ReadFn read;
        SeekFn seek;
        TellFn tell;
        void detach() { read = nullptr, seek = nullptr, tell = nullptr; }
    };

    // Width, height, frames per second (0 when the file does not say) and duration in seconds.
    struct StreamInfo {
        double width = 0;
        double height = 0;
        double frameRate = 0;
        double duration = 0;
    };

    // Opaque handles: the container decoder and the codec context.
    class Decoder : public vudizi::RefCounted {
    protected:
        Decoder() = default;
    };
    class Codec : public vudizi::RefCounted {
    protected:
        Codec() = default;
    };

    // An I420 picture the codec holds until the next decode.
    struct Picture {
        const uint8_t* y = nullptr;
        const uint8_t* u = nullptr;
        const uint8_t* v = nullptr;
        int strideY = 0, strideU = 0, strideV = 0;
        int width = 0, height = 0;
    };

    [[nodiscard]] static vudizi::Ref<Reader> createReader(ReadFn read, SeekFn seek, TellFn tell);
    // Reads the headers up to the first frame; a file that is not a WebM stream with one video
    // track of a size within 1..MAX_SIZE is an Error.
    [[nodiscard]] static vudizi::Ref<Decoder> createDecoder(const vudizi::Ref<Reader>& reader,
                                                            bool soundEnabled);
    [[nodiscard]] static StreamInfo getInfo(const Decoder& decoder);
    // False once the last frame has been stepped, or once the stream proved damaged.
    [[nodiscard]] static bool hasMore(const Decoder& decoder);
    // Hands the next frame to its callback (audio only with sound enabled) before it returns.
    static void step(Decoder& decoder, const PacketFn& video, const PacketFn& audio);
    static void restart(Decoder& decoder);

    [[nodiscard]] static std::string codecInterfaceName();
    [[nodiscard]] static vudizi::Ref<Codec> decoderInit();
    // False when the data is no frame the codec can decode.
    static bool decode(Codec& codec, std::span<const uint8_t> data);
    // False when no picture is ready.
    [[nodiscard]] static bool getFrame(Codec& codec, Picture& picture);
};

} // namespace video
