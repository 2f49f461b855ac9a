#include "platform/display/Sound.h"

#include "kit/Error.h"
#include "platform/display/FileReader.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"
#include "platform/display/SoundTransform.h"

#include <AL/al.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

using vudizi::Error;
using vudizi::Ref;

namespace {

struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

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
    if (to < 0 || to > static_cast<ogg_int64_t>(r.bytes.size())) return -1;
    r.at = static_cast<size_t>(to);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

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
    const bool leftover = sync.fill > sync.returned;
    ogg_sync_clear(&sync);
    if (damaged) throw Error("Sound data is corrupt (damaged Ogg page)");
    if (leftover || !lastEnds) throw Error("Sound data is truncated");
}

} // namespace

Sound::~Sound() {
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
}

Ref<Sound> Sound::fromBytes(std::span<const std::uint8_t> bytes) {
    Ref<Sound> sound = vudizi::make<Sound>();
    sound->decode(bytes);
    return sound;
}

void Sound::load(std::string_view url) {
    std::string path(url);
    if (path.starts_with("file://")) path.erase(0, 7);
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
    const Ref<Sound> self(this);
    try {
        const Ref<Sound> loaded = fromFile(path);
        _pcm = std::move(loaded->_pcm);
        _channels = loaded->_channels;
        _rate = loaded->_rate;
        _frames = loaded->_frames;
        _id3 = loaded->_id3;
    } catch (const Error&) {
        SoundSystem::post(self, "ioError");
        return;
    }
    SoundSystem::post(self, "id3");
    SoundSystem::post(self, std::string(Event::COMPLETE));
}

Ref<Sound> Sound::fromSamples(std::vector<std::int16_t> samples, int channels, int rate) {
    if (channels < 1 || channels > 2) throw Error("Sound samples need one or two channels");
    if (rate <= 0 || rate > 384000) throw Error("Sound samples have an invalid sample rate");
    if (samples.size() * sizeof(std::int16_t) > MAX_PCM_BYTES) throw Error("Sound is too long to decode");
    Ref<Sound> sound = vudizi::make<Sound>();
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    sound->_pcm = std::move(samples);
    sound->_channels = channels;
    sound->_rate = rate;
    sound->_frames = sound->_pcm.size() / static_cast<std::size_t>(channels);
    return sound;
}

void Sound::assignSamples(std::vector<std::int16_t> samples, int channels, int rate) {
    if (channels < 1 || channels > 2) throw Error("Sound samples need one or two channels");
    if (rate <= 0 || rate > 384000) throw Error("Sound samples have an invalid sample rate");
    if (samples.size() * sizeof(std::int16_t) > MAX_PCM_BYTES) throw Error("Sound is too long to decode");
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    dropBuffer();
    _pcm = std::move(samples);
    _channels = channels;
    _rate = rate;
    _frames = _pcm.size() / static_cast<std::size_t>(channels);
}

Ref<Sound> Sound::fromFile(const std::filesystem::path& path) {
    const FileReader::Result file = FileReader::read(path, FileReader::SOUND_LIMIT);
    if (!file.read())
        throw Error(
            "Sound file cannot be read: " + path.string() +
            (file.status == FileReader::Status::MISSING ? "" : ": it " + file.why(FileReader::SOUND_LIMIT)));
    try {
        return fromBytes(file.bytes);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + path.string());
    }
}

void Sound::decode(std::span<const std::uint8_t> bytes) {
    checkPages(bytes);
    MemoryReader reader{bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, memoryCallbacks) != 0)
        throw Error("Sound data is not Ogg Vorbis");
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->rate <= 0 || info->rate > 384000) throw Error("Sound data has an invalid sample rate");
    if (info->channels < 1 || info->channels > 2)
        throw Error("Sound has " + std::to_string(info->channels) + " channels; only mono and stereo play");
    const int channels = info->channels;
    const long rate = info->rate;

    std::vector<std::int16_t> pcm;
    char chunk[16384];
    for (;;) {
        int link = 0;
        const long got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &link);
        if (got == 0) break;
        if (got < 0) throw Error("Sound data is corrupt (undecodable audio)");
        const vorbis_info* li = ov_info(&vf, link);
        if (!li || li->channels != channels || li->rate != rate)
            throw Error("Sound data changes its channel count or rate midway");
        if ((pcm.size() * 2 + static_cast<std::size_t>(got)) > MAX_PCM_BYTES)
            throw Error("Sound is too long to decode");
        const std::size_t at = pcm.size();
        pcm.resize(at + static_cast<std::size_t>(got) / 2);
        std::memcpy(pcm.data() + at, chunk, static_cast<std::size_t>(got) & ~std::size_t{1});
    }
    if (pcm.empty()) throw Error("Sound data holds no audio");
    pcm.resize(pcm.size() - pcm.size() % static_cast<std::size_t>(channels));
    pcm.shrink_to_fit();

    _id3 = {};
    if (const vorbis_comment* comments = ov_comment(&vf, -1)) {
        auto tag = [&](const char* name) {
            const char* v = vorbis_comment_query(const_cast<vorbis_comment*>(comments), name, 0);
            return v ? std::string(v) : std::string();
        };
        _id3.songName = tag("TITLE");
        _id3.artist = tag("ARTIST");
    }
    _pcm = std::move(pcm);
    _channels = channels;
    _rate = static_cast<int>(rate);
    _frames = _pcm.size() / static_cast<std::size_t>(channels);
}

double Sound::get_length() const {
    if (_rate == 0) return 0;
    return static_cast<double>(_frames) * 1000.0 / _rate;
}

Ref<SoundChannel> Sound::play(double startTime, int loops, const Ref<SoundTransform>& transform) {
    if (_frames == 0) return nullptr;
    Ref<SoundChannel> channel = vudizi::make<SoundChannel>();
    if (!channel->start(Ref<Sound>(this), startTime, loops, transform)) return nullptr;
    return channel;
}

void Sound::close() {
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
    _pcm.clear();
    _pcm.shrink_to_fit();
    _frames = 0;
}

unsigned Sound::buffer() {
    if (_buffer != 0 || _frames == 0 || !SoundSystem::open()) return _buffer;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, _pcm.data(), static_cast<ALsizei>(_pcm.size() * sizeof(std::int16_t)), _rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    _buffer = id;
    SoundSystem::addBufferOwner(this);
    return _buffer;
}

void Sound::dropBuffer() {
    if (_buffer == 0) return;
    if (SoundSystem::hasDevice()) alDeleteBuffers(1, &_buffer);
    _buffer = 0;
    SoundSystem::removeBufferOwner(this);
}

} // namespace platform
