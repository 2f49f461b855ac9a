/*
 * Turns a WebM byte source into timed packets and packets into pictures, with libwebm on the
 * container side and libvpx on the codec side. The parser pulls bytes through ReaderAdapter, and
 * Events collects each wanted frame into a queue. Parsing pauses after a block that gave frames,
 * so the queue stays short; step takes the front packet and refills at once, which is why hasMore
 * can simply look at the queue. The codec half knows nothing of the container: it opens on the
 * first acceptable key frame, and getFrame yields pictures only after a decode.
 */
#include "video/WebmModule.h"

#include "kit/Error.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

namespace video {

namespace {

// The player's reader behind libwebm's pull interface. A reader whose owner is gone reads as
// an empty file.
class ReaderAdapter : public webm::Reader {
public:
    explicit ReaderAdapter(WebmModule::Reader& reader) : _reader(reader) {}

    // May deliver less than asked and then says kOkPartial, which tells libwebm to come back for
    // the rest. An empty answer from the source counts as the end of the file.
    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* actual) override {
        *actual = 0;
        if (count == 0) return webm::Status(webm::Status::kOkCompleted);
        if (!_reader.read) return webm::Status(webm::Status::kEndOfFile);
        // At most 1 MiB (1048576 bytes) is asked for per call, so the count fits an int32_t; a 3
        // MiB request takes at least three calls.
        const auto ask = int32_t(std::min<std::size_t>(count, 1u << 20));
        const std::vector<uint8_t> bytes = _reader.read(ask);
        // A source that answers with more than was asked must not run past the buffer; the surplus
        // is dropped.
        const std::size_t got = std::min<std::size_t>(bytes.size(), std::size_t(ask));
        if (got == 0) return webm::Status(webm::Status::kEndOfFile);
        std::memcpy(buffer, bytes.data(), got);
        *actual = got;
        _position += got;
        return webm::Status(got == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    // Skips by reading and discarding, so the source's position and _position move together. One
    // call covers at most 16384 bytes: skipping 40000 takes 16384, 16384 and 7232 when the source
    // answers in full.
    webm::Status Skip(std::uint64_t count, std::uint64_t* actual) override {
        *actual = 0;
        if (count == 0) return webm::Status(webm::Status::kOkCompleted);
        std::uint8_t scratch[16384];
        std::uint64_t got = 0;
        const webm::Status status =
            Read(std::size_t(std::min<std::uint64_t>(count, sizeof scratch)), scratch, &got);
        *actual = got;
        if (!status.ok()) return status;
        return webm::Status(got == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }

    [[nodiscard]] std::uint64_t Position() const override { return _position; }

    void rewind() {
        if (_reader.seek) _reader.seek(0, 0);
        _position = 0;
    }

private:
    WebmModule::Reader& _reader;
    std::uint64_t _position = 0;
};

struct Packet {
    bool video = true;
    double time = 0;
    std::vector<uint8_t> data;
};

} // namespace

class DecoderImpl : public WebmModule::Decoder {
public:
    DecoderImpl(vudizi::Ref<WebmModule::Reader> source, bool sound)
        : reader(std::move(source)), adapter(*reader), soundEnabled(sound), callback(*this) {}

    // Declared before adapter, which binds to *reader when it is built: members are initialized in
    // this order.
    vudizi::Ref<WebmModule::Reader> reader;
    ReaderAdapter adapter;
    bool soundEnabled;
    std::unique_ptr<webm::WebmParser> parser = std::make_unique<webm::WebmParser>();
    std::deque<Packet> queue;
    bool done = false;
    bool damaged = false;

    WebmModule::StreamInfo info;
    std::uint64_t videoTrack = 0;
    std::uint64_t audioTrack = 0;
    std::uint64_t timecodeScale = 1000000;
    std::uint64_t clusterTimecode = 0;

    // The block being read, and whether the parser already paused at its end.
    bool blockVideo = false;
    double blockTime = 0;
    bool paused = false;
    // Bytes of a frame read so far; they stay here when a read breaks off and the parser calls
    // OnFrame again.
    Packet pending;

    class Events : public webm::Callback {
    public:
        explicit Events(DecoderImpl& d) : _d(d) {}

        // libwebm sizes a text or binary element's buffer by the size the element claims, before
        // reading it: a few bytes claiming gigabytes would be allocated as claimed. Only the
        // segment and its clusters, whose bodies are read piece by piece, may be larger than
        // a frame and its headers.
        webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
            *action = webm::Action::kRead;
            if (metadata.id == webm::Id::kSegment || metadata.id == webm::Id::kCluster) return ok();
            if (metadata.size != webm::kUnknownElementSize && metadata.size > WebmModule::MAX_ELEMENT_BYTES)
                return webm::Status(webm::Status::kNotEnoughMemory);
            return ok();
        }

        webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
            if (info.timecode_scale.value() > 0) _d.timecodeScale = info.timecode_scale.value();
            const double duration = info.duration.value() * double(_d.timecodeScale) / 1e9;
            // 5000 ticks at the default scale of 1000000 nanoseconds give 5 seconds. A NaN fails
            // both comparisons and so becomes 0, like a negative or absurdly large duration.
            _d.info.duration = duration >= 0 && duration < 1e12 ? duration : 0;
            return ok();
        }

        webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& track) override {
            const std::uint64_t number = track.track_number.value();
            if (number == 0) return ok();
            if (track.track_type.value() == webm::TrackType::kVideo && _d.videoTrack == 0) {
                const std::string& codec = track.codec_id.value();
                // An unsupported video track returns before videoTrack is set, so a later VP8 or
                // VP9 track can still be chosen.
                if (codec != "V_VP8" && codec != "V_VP9") return ok();
                _d.videoTrack = number;
                const webm::Video& video = track.video.value();
                _d.info.width = double(std::min<std::uint64_t>(video.pixel_width.value(), 1u << 30));
                _d.info.height = double(std::min<std::uint64_t>(video.pixel_height.value(), 1u << 30));
                const std::uint64_t frame = track.default_duration.value();
                _d.info.frameRate = frame > 0 ? 1e9 / double(frame) : 0;
            } else if (track.track_type.value() == webm::TrackType::kAudio && _d.audioTrack == 0) {
                _d.audioTrack = number;
            }
            return ok();
        }

        webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                    webm::Action* action) override {
            _d.clusterTimecode = cluster.timecode.value();
            *action = webm::Action::kRead;
            return ok();
        }

        webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                        webm::Action* action) override {
            return begin(block, action);
        }
        webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                                  webm::Action* action) override {
            return begin(block, action);
        }

        webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader,
                             std::uint64_t* remaining) override {
            // pending never exceeds MAX_FRAME_BYTES, so the subtraction cannot wrap. With 10 MiB
            // already collected, up to 22 MiB may still follow.
            if (*remaining > WebmModule::MAX_FRAME_BYTES - _d.pending.data.size())
                return webm::Status(webm::Status::kNotEnoughMemory);
            while (*remaining > 0) {
                const std::size_t at = _d.pending.data.size();
                // The buffer grows for the whole remainder and then shrinks to what arrived, so a
                // resumed read appends right after the last real byte.
                _d.pending.data.resize(at + std::size_t(*remaining));
                std::uint64_t got = 0;
                const webm::Status status =
                    reader->Read(std::size_t(*remaining), _d.pending.data.data() + at, &got);
                _d.pending.data.resize(at + std::size_t(got));
                *remaining -= got;
                if (!status.ok()) return status;
                if (got == 0) return webm::Status(webm::Status::kEndOfFile);
            }
            _d.pending.video = _d.blockVideo;
            _d.pending.time = _d.blockTime;
            // A block may hold several frames; each becomes its own packet with the block's time.
            _d.queue.push_back(std::move(_d.pending));
            _d.pending = Packet();
            return ok();
        }

        webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override {
            return end();
        }
        webm::Status OnBlockEnd(const webm::ElementMetadata&, const webm::Block&) override { return end(); }

    private:
        static webm::Status ok() { return webm::Status(webm::Status::kOkCompleted); }

        // Chooses by track number whether the block's frames are read or skipped, and notes track
        // and time for OnFrame. The tests against 0 keep a block numbered 0 from matching a track
        // that was not found.
        webm::Status begin(const webm::Block& block, webm::Action* action) {
            const bool video = block.track_number == _d.videoTrack && _d.videoTrack != 0;
            const bool audio = _d.soundEnabled && block.track_number == _d.audioTrack && _d.audioTrack != 0;
            *action = video || audio ? webm::Action::kRead : webm::Action::kSkip;
            _d.blockVideo = video;
            // A cluster at 1000 and a block at 20 with the default scale give 1.02 seconds. The
            // block's timecode is signed, so it may lie before its cluster's.
            _d.blockTime =
                (double(_d.clusterTimecode) + double(block.timecode)) * double(_d.timecodeScale) / 1e9;
            return ok();
        }

        // Parsing pauses after each block that gave frames, so that one step reads one packet.
        webm::Status end() {
            // kWouldBlock makes Feed return to fill. When parsing resumes, the same end callback
            // comes again, and this time it must answer ok or the parser would not get past the
            // block.
            if (!_d.queue.empty() && !_d.paused) {
                _d.paused = true;
                return webm::Status(webm::Status::kWouldBlock);
            }
            _d.paused = false;
            return ok();
        }

        DecoderImpl& _d;
    };
    Events callback;

    // Parses on until a packet waits or the stream is over.
    void fill() {
        while (queue.empty() && !done) {
            const std::uint64_t before = adapter.Position();
            const webm::Status status = parser->Feed(&callback, &adapter);
            if (status.completed_ok()) {
                done = true;
            } else if (status.code == webm::Status::kWouldBlock || status.code == webm::Status::kOkPartial) {
                // No packet and no byte consumed means another Feed would do the same, so the
                // stream is ended instead of looping forever.
                if (queue.empty() && adapter.Position() == before) done = damaged = true;
            } else {
                // A damaged or truncated stream ends where it breaks.
                done = damaged = true;
            }
        }
    }

    // Starts again from the first byte. A parser keeps its place in the element tree, so it is
    // replaced; the track numbers stay, and fill queues the first packet so that hasMore is right
    // at once.
    void restart() {
        adapter.rewind();
        parser = std::make_unique<webm::WebmParser>();
        queue.clear();
        pending = Packet();
        done = damaged = paused = false;
        clusterTimecode = 0;
        fill();
    }
};

// Owns a libvpx context that is set up only when the first key frame shows which codec is needed.
// Copying is barred because two copies would destroy the same context.
class CodecImpl : public WebmModule::Codec {
public:
    CodecImpl() = default;
    CodecImpl(const CodecImpl&) = delete;
    CodecImpl& operator=(const CodecImpl&) = delete;
    ~CodecImpl() override {
        if (initialized) vpx_codec_destroy(&context);
    }

    vpx_codec_ctx_t context{};
    bool initialized = false;
    // libvpx's place among the pictures of the last decode; decode resets it and getFrame advances
    // it.
    vpx_codec_iter_t iterator = nullptr;

    static bool sizeAllowed(const vpx_codec_stream_info_t& info) {
        return info.w <= unsigned(WebmModule::MAX_SIZE) && info.h <= unsigned(WebmModule::MAX_SIZE);
    }

    // Whether the size the frame itself declares (a key frame's; other frames declare none here)
    // stays within MAX_SIZE: the codec allocates its pictures for that size, whatever the
    // container said.
    [[nodiscard]] bool frameAllowed(std::span<const uint8_t> data) const {
        vpx_codec_stream_info_t info{};
        info.sz = sizeof info;
        // Data that cannot be peeked passes here, and vpx_codec_decode gives the verdict. A frame
        // that declares no size leaves w and h at 0, which passes too.
        if (vpx_codec_peek_stream_info(context.iface, data.data(), unsigned(data.size()), &info) !=
            VPX_CODEC_OK)
            return true;
        return sizeAllowed(info);
    }

    // The stream's first key frame tells VP8 from VP9.
    bool open(std::span<const uint8_t> data) {
        for (vpx_codec_iface_t* iface : {vpx_codec_vp8_dx(), vpx_codec_vp9_dx()}) {
            vpx_codec_stream_info_t info{};
            info.sz = sizeof info;
            if (vpx_codec_peek_stream_info(iface, data.data(), unsigned(data.size()), &info) != VPX_CODEC_OK)
                continue;
            // A key frame is required because other frames build on earlier pictures; until one
            // arrives open fails, and the next frame tries again.
            if (!info.is_kf || !sizeAllowed(info)) continue;
            vpx_codec_dec_cfg_t config{};
            config.threads = 2;
            if (vpx_codec_dec_init(&context, iface, &config, 0) != VPX_CODEC_OK) return false;
            initialized = true;
            return true;
        }
        return false;
    }
};

vudizi::Ref<WebmModule::Reader> WebmModule::createReader(ReadFn read, SeekFn seek, TellFn tell) {
    auto reader = vudizi::make<Reader>();
    reader->read = std::move(read);
    reader->seek = std::move(seek);
    reader->tell = std::move(tell);
    return reader;
}

vudizi::Ref<WebmModule::Decoder> WebmModule::createDecoder(const vudizi::Ref<Reader>& reader,
                                                           bool soundEnabled) {
    if (!reader) throw vudizi::Error("The video has no reader");
    auto decoder = vudizi::make<DecoderImpl>(reader, soundEnabled);
    decoder->fill();
    if (decoder->videoTrack == 0) throw vudizi::Error("The file holds no VP8 or VP9 video track");
    const StreamInfo& info = decoder->info;
    if (info.width < 1 || info.height < 1 || info.width > MAX_SIZE || info.height > MAX_SIZE)
        throw vudizi::Error("The video's size is outside 1 to 4096 pixels a side");
    return decoder;
}

namespace {
// The casts are unchecked: a handle must be one that createDecoder or decoderInit made.
DecoderImpl& impl(WebmModule::Decoder& d) { return static_cast<DecoderImpl&>(d); }
const DecoderImpl& impl(const WebmModule::Decoder& d) { return static_cast<const DecoderImpl&>(d); }
CodecImpl& impl(WebmModule::Codec& c) { return static_cast<CodecImpl&>(c); }
} // namespace

WebmModule::StreamInfo WebmModule::getInfo(const Decoder& decoder) { return impl(decoder).info; }

// Needs no parsing, since createDecoder, step and restart each leave a packet queued unless the
// stream is over.
bool WebmModule::hasMore(const Decoder& handle) { return !impl(handle).queue.empty(); }

void WebmModule::step(Decoder& handle, const PacketFn& video, const PacketFn& audio) {
    DecoderImpl& decoder = impl(handle);
    decoder.fill();
    if (decoder.queue.empty()) return;
    // The packet leaves the queue before its callback runs: a callback may step again.
    Packet packet = std::move(decoder.queue.front());
    decoder.queue.pop_front();
    // Reading ahead now makes "has more" false as soon as the last packet has been handed out.
    decoder.fill();
    const PacketFn& target = packet.video ? video : audio;
    // The span points into the local packet, so it is valid only until the callback returns. A
    // packet whose callback is empty is dropped.
    if (target) target(packet.time, packet.data);
}

void WebmModule::restart(Decoder& decoder) { impl(decoder).restart(); }

std::string WebmModule::codecInterfaceName() { return vpx_codec_iface_name(vpx_codec_vp9_dx()); }

vudizi::Ref<WebmModule::Codec> WebmModule::decoderInit() { return vudizi::make<CodecImpl>(); }

bool WebmModule::decode(Codec& handle, std::span<const uint8_t> data) {
    CodecImpl& codec = impl(handle);
    if (data.empty() || data.size() > MAX_FRAME_BYTES) return false;
    if (!codec.initialized && !codec.open(data)) return false;
    // Checked for every frame, not just the first, since a later key frame may declare a new size.
    if (!codec.frameAllowed(data)) return false;
    // A null iterator makes the next getFrame start with this frame's pictures.
    codec.iterator = nullptr;
    return vpx_codec_decode(&codec.context, data.data(), unsigned(data.size()), nullptr, 0) == VPX_CODEC_OK;
}

bool WebmModule::getFrame(Codec& handle, Picture& picture) {
    CodecImpl& codec = impl(handle);
    if (!codec.initialized) return false;
    const vpx_image_t* image = vpx_codec_get_frame(&codec.context, &codec.iterator);
    if (!image) return false;
    // Picture describes three 8-bit planes with halved chroma, so other layouts are refused.
    if (image->fmt != VPX_IMG_FMT_I420 && image->fmt != VPX_IMG_FMT_YV12) return false;
    if (image->d_w > unsigned(MAX_SIZE) || image->d_h > unsigned(MAX_SIZE)) return false;
    const bool swapped = image->fmt == VPX_IMG_FMT_YV12;
    picture.y = image->planes[VPX_PLANE_Y];
    picture.u = image->planes[swapped ? VPX_PLANE_V : VPX_PLANE_U];
    picture.v = image->planes[swapped ? VPX_PLANE_U : VPX_PLANE_V];
    picture.strideY = image->stride[VPX_PLANE_Y];
    picture.strideU = image->stride[swapped ? VPX_PLANE_V : VPX_PLANE_U];
    picture.strideV = image->stride[swapped ? VPX_PLANE_U : VPX_PLANE_V];
    picture.width = int(image->d_w);
    picture.height = int(image->d_h);
    return true;
}

} // namespace video
