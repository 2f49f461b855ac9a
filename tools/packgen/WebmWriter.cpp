/*
 * Collects encoded frames and serialises them as nested elements, each an id, a size and a
 * payload. Because the size stands before the payload, the tree is built from the inside out:
 * children are appended to a buffer, which is then wrapped in its parent. Frames must be added in
 * time order, starting with a key frame, and finishing only reads them, so it can be repeated. The
 * whole file is assembled in memory.
 */
#include "tools/packgen/WebmWriter.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace packgen {

namespace {

using Bytes = std::vector<uint8_t>;

// Element ids as they stand in the file, their length marker included.
enum Id : uint32_t {
    EBML = 0x1A45DFA3,
    EBML_VERSION = 0x4286,
    EBML_READ_VERSION = 0x42F7,
    EBML_MAX_ID_LENGTH = 0x42F2,
    EBML_MAX_SIZE_LENGTH = 0x42F3,
    DOC_TYPE = 0x4282,
    DOC_TYPE_VERSION = 0x4287,
    DOC_TYPE_READ_VERSION = 0x4285,
    SEGMENT = 0x18538067,
    INFO = 0x1549A966,
    TIMECODE_SCALE = 0x2AD7B1,
    DURATION = 0x4489,
    MUXING_APP = 0x4D80,
    WRITING_APP = 0x5741,
    TRACKS = 0x1654AE6B,
    TRACK_ENTRY = 0xAE,
    TRACK_NUMBER = 0xD7,
    TRACK_UID = 0x73C5,
    TRACK_TYPE = 0x83,
    FLAG_LACING = 0x9C,
    CODEC_ID = 0x86,
    DEFAULT_DURATION = 0x23E383,
    VIDEO = 0xE0,
    PIXEL_WIDTH = 0xB0,
    PIXEL_HEIGHT = 0xBA,
    CLUSTER = 0x1F43B675,
    TIMECODE = 0xE7,
    SIMPLE_BLOCK = 0xA3,
};

constexpr const char* kApp = "thrummet packgen";

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void putId(Bytes& out, uint32_t id) {
    // The ids carry their length marker, so their magnitude gives their byte count: 0xAE takes one
    // byte, 0x4286 two.
    const int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(id >> (8 * i)));
}

// A size in the shortest variable-length form that does not read as "unknown" (all ones).
void putSize(Bytes& out, uint64_t size) {
    // Each byte of length adds 7 bits for the value, the marker bit taking the eighth. Size 126
    // fits one byte as 0xFE; 127 would read as all ones there, so it becomes 0x40 0x7F.
    int length = 1;
    while (length < 8 && size >= (uint64_t{1} << (7 * length)) - 1) ++length;
    const uint64_t marked = size | (uint64_t{1} << (7 * length));
    for (int i = length - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(marked >> (8 * i)));
}

Bytes element(uint32_t id, const Bytes& payload) {
    Bytes out;
    putId(out, id);
    putSize(out, payload.size());
    append(out, payload);
    return out;
}

// Writes the value big-endian without leading zero bytes: 1000000 takes three bytes, and 0 still
// takes one.
Bytes uintElement(uint32_t id, uint64_t value) {
    Bytes payload;
    int bytes = 1;
    while (bytes < 8 && (value >> (8 * bytes)) != 0) ++bytes;
    for (int i = bytes - 1; i >= 0; --i) payload.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return element(id, payload);
}

Bytes floatElement(uint32_t id, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    Bytes payload;
    for (int i = 7; i >= 0; --i) payload.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return element(id, payload);
}

Bytes textElement(uint32_t id, const std::string& text) {
    return element(id, Bytes(text.begin(), text.end()));
}

} // namespace

WebmWriter::WebmWriter(int width, int height, double framesPerSecond)
    : _width(width), _height(height), _fps(framesPerSecond) {
    // Written as !(x > 0) so that a NaN frame rate is refused too.
    if (width < 1 || height < 1 || !(framesPerSecond > 0))
        throw std::runtime_error("A video needs a size and a frame rate");
}

void WebmWriter::add(Frame frame) {
    // Equal times are accepted. The order keeps block offsets from going negative in finish().
    if (!_frames.empty() && frame.timeMs < _frames.back().timeMs)
        throw std::runtime_error("Video frames must come in time order");
    if (_frames.empty() && !frame.key) throw std::runtime_error("A video must start on a key frame");
    _frames.push_back(std::move(frame));
}

std::vector<uint8_t> WebmWriter::finish() const {
    Bytes header;
    append(header, uintElement(EBML_VERSION, 1));
    append(header, uintElement(EBML_READ_VERSION, 1));
    append(header, uintElement(EBML_MAX_ID_LENGTH, 4));
    append(header, uintElement(EBML_MAX_SIZE_LENGTH, 8));
    append(header, textElement(DOC_TYPE, "webm"));
    append(header, uintElement(DOC_TYPE_VERSION, 2));
    append(header, uintElement(DOC_TYPE_READ_VERSION, 2));

    Bytes info;
    // One tick is 1000000 ns, so the duration, cluster times and block offsets are all in
    // milliseconds.
    append(info, uintElement(TIMECODE_SCALE, 1000000));
    // 72 frames at 24 per second give 3000 ms; the frames' own times play no part.
    append(info, floatElement(DURATION, static_cast<double>(_frames.size()) * 1000.0 / _fps));
    append(info, textElement(MUXING_APP, kApp));
    append(info, textElement(WRITING_APP, kApp));

    Bytes video;
    append(video, uintElement(PIXEL_WIDTH, static_cast<uint64_t>(_width)));
    append(video, uintElement(PIXEL_HEIGHT, static_cast<uint64_t>(_height)));
    Bytes track;
    append(track, uintElement(TRACK_NUMBER, 1));
    append(track, uintElement(TRACK_UID, 1));
    append(track, uintElement(TRACK_TYPE, 1));
    append(track, uintElement(FLAG_LACING, 0));
    append(track, textElement(CODEC_ID, "V_VP8"));
    // In nanoseconds whatever the timecode scale: 24 frames per second give 41666667.
    append(track, uintElement(DEFAULT_DURATION, static_cast<uint64_t>(std::llround(1e9 / _fps))));
    append(track, element(VIDEO, video));

    Bytes segment;
    append(segment, element(INFO, info));
    append(segment, element(TRACKS, element(TRACK_ENTRY, track)));

    // A block's time is a signed 16-bit offset from its cluster's; a key frame opens a new cluster.
    Bytes cluster;
    int64_t clusterTime = 0;
    for (const Frame& frame : _frames) {
        // An empty buffer means no cluster is open yet, as an open one holds at least its time.
        // The last test starts a new cluster on an ordinary frame when its offset would overflow
        // 16 bits.
        if (cluster.empty() || frame.key || frame.timeMs - clusterTime > 32767) {
            if (!cluster.empty()) append(segment, element(CLUSTER, cluster));
            cluster.clear();
            clusterTime = frame.timeMs;
            append(cluster, uintElement(TIMECODE, static_cast<uint64_t>(clusterTime)));
        }
        const auto offset = static_cast<int16_t>(frame.timeMs - clusterTime);
        // 0x81 is track number 1 in variable-length form and must match TRACK_NUMBER. The offset
        // follows big-endian: a frame at 1300 ms in a cluster opened at 1000 ms stores 300 as 0x01
        // 0x2C. The last byte flags a key frame.
        Bytes block = {0x81, static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8),
                       static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(frame.key ? 0x80 : 0x00)};
        append(block, frame.data);
        append(cluster, element(SIMPLE_BLOCK, block));
    }
    // The loop writes a cluster out only when the next one opens, so the last is still pending
    // here. With no frames there is none.
    if (!cluster.empty()) append(segment, element(CLUSTER, cluster));

    Bytes out = element(EBML, header);
    append(out, element(SEGMENT, segment));
    return out;
}

} // namespace packgen
