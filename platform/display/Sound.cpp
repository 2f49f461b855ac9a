/*
 * Holds 16-bit PCM, decoded from Vorbis or supplied by the program, and uploads it to OpenAL when
 * first needed. Encoded bytes enter through fromBytes, which either decodes at once or leaves a
 * job in _pending; settle later moves the finished samples into place before they are used. Code
 * that replaces or frees the samples also drops the device buffer and the pending job, as both
 * belong to the old data.
 */
#include "platform/display/Sound.h"

#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/FileReader.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"
#include "platform/display/SoundTransform.h"
#include "platform/display/VorbisCodec.h"

#include <AL/al.h>

#include <algorithm>
#include <string>

namespace platform {

using vudizi::Error;
using vudizi::Ref;

Sound::~Sound() {
    // The loop runs over a copy so that it stays valid if stopping a channel changes
    // _channelsPlaying. Channels stop before the buffer goes, because OpenAL refuses to delete a
    // buffer still attached to a source.
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
    DecodeWorkers::drop(_pending);
}

Ref<Sound> Sound::fromBytes(std::span<const std::uint8_t> bytes, std::string_view what) {
    Ref<Sound> sound = vudizi::make<Sound>();
    if (!DecodeWorkers::runningHere()) {
        sound->decode(bytes);
        return sound;
    }
    // The stream is checked here and its samples decoded on a worker: the sound comes back at
    // once with its format and length, and whatever needs the samples first waits for them.
    const VorbisCodec::Stream stream = VorbisCodec::check(bytes);
    sound->takeStream(stream);
    // This is the length the stream claims; finishDecode replaces it with the decoded count, or
    // relies on it to size the silence.
    sound->_frames = stream.frames;
    sound->_pending = DecodeWorkers::submitSound({bytes.begin(), bytes.end()}, std::string(what), stream);
    return sound;
}

void Sound::load(std::string_view url) {
    std::string path(url);
    if (path.starts_with("file://")) path.erase(0, 7);
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
    DecodeWorkers::drop(_pending);
    const Ref<Sound> self(this);
    try {
        const Ref<Sound> loaded = fromFile(path);
        // fromFile may return while a worker still decodes, and moving _pcm before this wait would
        // take an empty vector.
        loaded->settle();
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
    // Drops an incomplete last frame: 5 stereo samples become 4, which makes 2 frames.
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
    // Forgetting the old buffer makes the next buffer() call upload the new samples.
    dropBuffer();
    DecodeWorkers::drop(_pending);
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
        return fromBytes(file.bytes, path.string());
    } catch (const Error& e) {
        // Decoding errors do not know the file, so the path is added here.
        throw Error(std::string(e.what()) + ": " + path.string());
    }
}

void Sound::decode(std::span<const std::uint8_t> bytes) {
    const VorbisCodec::Stream stream = VorbisCodec::check(bytes);
    // Decoding into a local first means that a throw leaves this sound's fields unchanged.
    std::vector<std::int16_t> pcm = VorbisCodec::decode(bytes, stream);
    takeStream(stream);
    _pcm = std::move(pcm);
    _frames = _pcm.size() / static_cast<std::size_t>(_channels);
}

void Sound::takeStream(const VorbisCodec::Stream& stream) {
    _id3 = {stream.title, stream.artist};
    _channels = stream.channels;
    _rate = stream.rate;
}

// Reached through settle() while a job is pending. The format was already set by takeStream, so
// only the samples and the frame count remain to be filled in.
void Sound::finishDecode() {
    const std::shared_ptr<DecodeWorkers::Job> job = DecodeWorkers::take(_pending);
    if (job->failure().empty()) {
        _pcm = std::move(job->samples());
        _frames = _pcm.size() / static_cast<std::size_t>(_channels);
        return;
    }
    // The stream passed the checks made when it was asked for and failed later, in its audio:
    // the game goes on with silence of the length it claimed.
    vudizi::trace(job->failure() + (job->what().empty() ? "" : ": " + job->what()) + "; it plays as silence");
    // Zero is silence in signed 16-bit PCM. A claimed 44100 stereo frames become 88200 zeros, so
    // get_length stays as reported earlier.
    _pcm.assign(_frames * static_cast<std::size_t>(_channels), 0);
}

double Sound::get_length() const {
    if (_rate == 0) return 0;
    // 22050 frames at 44100 Hz give 500 ms. The zero-rate test above covers a sound that was never
    // filled.
    return static_cast<double>(_frames) * 1000.0 / _rate;
}

Ref<SoundChannel> Sound::play(double startTime, int loops, const Ref<SoundTransform>& transform) {
    // Settling comes first because decoding can still change _frames, which the next test reads.
    settle();
    if (_frames == 0) return nullptr;
    Ref<SoundChannel> channel = vudizi::make<SoundChannel>();
    if (!channel->start(Ref<Sound>(this), startTime, loops, transform)) return nullptr;
    return channel;
}

void Sound::close() {
    for (SoundChannel* c : std::vector<SoundChannel*>(_channelsPlaying)) c->stop();
    dropBuffer();
    DecodeWorkers::drop(_pending);
    _pcm.clear();
    // clear() alone keeps the vector's capacity, so this asks for the memory back. With _frames at
    // 0, play returns null and buffer uploads nothing.
    _pcm.shrink_to_fit();
    _frames = 0;
}

unsigned Sound::buffer() {
    settle();
    if (_buffer != 0 || _frames == 0 || !SoundSystem::open()) return _buffer;
    // Clears any earlier error, so the checks below report only on the calls made here.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, _pcm.data(), static_cast<ALsizei>(_pcm.size() * sizeof(std::int16_t)), _rate);
    if (alGetError() != AL_NO_ERROR) {
        // The empty buffer is deleted and _buffer stays 0, so a later call tries the upload again.
        alDeleteBuffers(1, &id);
        return 0;
    }
    // alBufferData has copied the samples by now. Registration happens only when an id is stored,
    // matching the removal in dropBuffer.
    _buffer = id;
    SoundSystem::addBufferOwner(this);
    return _buffer;
}

void Sound::dropBuffer() {
    if (_buffer == 0) return;
    // Without a device there is nothing to delete from, so only the id and the registration are
    // dropped.
    if (SoundSystem::hasDevice()) alDeleteBuffers(1, &_buffer);
    _buffer = 0;
    SoundSystem::removeBufferOwner(this);
}

} // namespace platform
