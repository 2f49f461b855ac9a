/*
 * Turns an Ogg Vorbis file held in memory into 16-bit samples. check() walks the Ogg pages, then
 * opens the stream and sums up its headers in a Stream; decode() opens the same bytes again and
 * holds the audio it gets against that Stream. Both go through OpenStream, which lets vorbisfile
 * read the caller's bytes through callbacks.
 */
#include "platform/display/VorbisCodec.h"

#include "kit/Error.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

using vudizi::Error;

namespace {

struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Counts whole items, as fread does: with 10 bytes left, a size of 4 and a count of 5 give 2 items
// and move 8 bytes. seekMemory() keeps the position within the bytes, so the subtraction cannot
// wrap.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto& r = *static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (r.bytes.size() - r.at) / size);
    std::memcpy(out, r.bytes.data() + r.at, items * size);
    r.at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(r.at);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(r.bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t to = base + offset;
    // The position just past the last byte is allowed, because vorbisfile seeks to the end to
    // learn the length. A refused seek leaves the position unchanged.
    if (to < 0 || to > static_cast<ogg_int64_t>(r.bytes.size())) return -1;
    r.at = static_cast<size_t>(to);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// The null entry is the close callback: the bytes belong to the caller, so there is nothing to
// close.
const ov_callbacks memoryCallbacks{readMemory, seekMemory, nullptr, tellMemory};

// vorbisfile decodes what it can of a stream cut short and skips damaged pages, so the page
// structure is checked first: whole pages with valid checksums up to the last byte, and the
// last one closing its stream.
void checkPages(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        throw Error("Sound data is not Ogg Vorbis");
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool lastEnds = false;
    bool damaged = false;
    std::size_t fed = 0;
    while (!damaged) {
        ogg_page page;
        // A negative result means bytes had to be skipped to find a page, zero asks for more data,
        // and a positive one hands over a page whose checksum matched.
        const int r = ogg_sync_pageout(&sync, &page);
        if (r < 0) {
            damaged = true;
        } else if (r > 0) {
            lastEnds = ogg_page_eos(&page) != 0;
        } else if (fed < bytes.size()) {
            const std::size_t n = std::min<std::size_t>(bytes.size() - fed, 65536);
            char* to = ogg_sync_buffer(&sync, static_cast<long>(n));
            std::memcpy(to, bytes.data() + fed, n);
            ogg_sync_wrote(&sync, static_cast<long>(n));
            fed += n;
        } else {
            break;
        }
    }
    // Bytes still unconsumed belong to a page that never completed. They must be counted before
    // ogg_sync_clear() resets the state, and the throws wait until after it so that its buffer is
    // freed.
    const bool leftover = sync.fill > sync.returned;
    ogg_sync_clear(&sync);
    if (damaged) throw Error("Sound data is corrupt (damaged Ogg page)");
    if (leftover || !lastEnds) throw Error("Sound data is truncated");
}

// An open stream over the bytes, cleared however the caller leaves.
class OpenStream {
public:
    explicit OpenStream(std::span<const std::uint8_t> bytes) : _reader{bytes} {
        if (ov_open_callbacks(&_reader, &_vf, nullptr, 0, memoryCallbacks) != 0)
            throw Error("Sound data is not Ogg Vorbis");
    }
    // The open stream holds a pointer to _reader, so a copy would still read through the other
    // object.
    OpenStream(const OpenStream&) = delete;
    OpenStream& operator=(const OpenStream&) = delete;
    ~OpenStream() { ov_clear(&_vf); }
    OggVorbis_File* operator->() { return &_vf; }
    OggVorbis_File* get() { return &_vf; }

private:
    MemoryReader _reader;
    OggVorbis_File _vf{};
};

} // namespace

VorbisCodec::Stream VorbisCodec::check(std::span<const std::uint8_t> bytes) {
    checkPages(bytes);
    OpenStream vf(bytes);
    const vorbis_info* info = ov_info(vf.get(), -1);
    if (!info || info->rate <= 0 || info->rate > 384000) throw Error("Sound data has an invalid sample rate");
    if (info->channels < 1 || info->channels > 2)
        throw Error("Sound has " + std::to_string(info->channels) + " channels; only mono and stereo play");
    Stream stream;
    stream.channels = info->channels;
    stream.rate = static_cast<int>(info->rate);
    for (int link = 0; link < ov_streams(vf.get()); ++link) {
        const vorbis_info* li = ov_info(vf.get(), link);
        if (!li || li->channels != stream.channels || li->rate != info->rate)
            throw Error("Sound data changes its channel count or rate midway");
    }
    const ogg_int64_t total = ov_pcm_total(vf.get(), -1);
    if (total <= 0) throw Error("Sound data holds no audio");
    // Dividing the cap avoids the overflow that multiplying a huge claim could cause. 256 MiB is
    // 134217728 samples, so stereo may have up to 67108864 frames.
    if (static_cast<std::uint64_t>(total) > MAX_PCM_BYTES / 2 / static_cast<std::uint64_t>(stream.channels))
        throw Error("Sound is too long to decode");
    stream.frames = static_cast<std::size_t>(total);
    if (const vorbis_comment* comments = ov_comment(vf.get(), -1)) {
        auto tag = [&](const char* name) {
            // Index 0 takes the first comment of that name; a missing one gives null and so an
            // empty string. The text is copied because it belongs to the stream, which closes on
            // return.
            const char* v = vorbis_comment_query(const_cast<vorbis_comment*>(comments), name, 0);
            return v ? std::string(v) : std::string();
        };
        stream.title = tag("TITLE");
        stream.artist = tag("ARTIST");
    }
    return stream;
}

std::vector<std::int16_t> VorbisCodec::decode(std::span<const std::uint8_t> bytes, const Stream& stream) {
    OpenStream vf(bytes);
    // Grown as the audio comes, not reserved from the claim: a small file may claim the cap.
    std::vector<std::int16_t> pcm;
    char chunk[16384];
    for (;;) {
        int link = 0;
        // The arguments 0, 2 and 1 ask for little-endian, 16-bit, signed samples. A call may fill
        // only part of the chunk, so the loop goes on until it returns 0.
        const long got = ov_read(vf.get(), chunk, sizeof chunk, 0, 2, 1, &link);
        if (got == 0) break;
        if (got < 0) throw Error("Sound data is corrupt (undecodable audio)");
        const vorbis_info* li = ov_info(vf.get(), link);
        if (!li || li->channels != stream.channels || li->rate != stream.rate)
            throw Error("Sound data changes its channel count or rate midway");
        if ((pcm.size() * 2 + static_cast<std::size_t>(got)) > MAX_PCM_BYTES)
            throw Error("Sound is too long to decode");
        const std::size_t at = pcm.size();
        pcm.resize(at + static_cast<std::size_t>(got) / 2);
        std::memcpy(pcm.data() + at, chunk, static_cast<std::size_t>(got) & ~std::size_t{1});
    }
    if (pcm.empty()) throw Error("Sound data holds no audio");
    // Keeps whole frames only: 5 stereo samples would become 4.
    pcm.resize(pcm.size() - pcm.size() % static_cast<std::size_t>(stream.channels));
    pcm.shrink_to_fit();
    return pcm;
}

} // namespace platform
