#pragma once

#include "kit/Ref.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/SoundTransform.h"
#include "platform/display/VorbisCodec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SoundChannel;

// A decoded sound: 16-bit PCM, mono or stereo, uploaded to the device on first play.
class Sound : public EventDispatcher {
public:
    // Decoded PCM is capped so that a hostile file cannot exhaust memory.
    static constexpr std::size_t MAX_PCM_BYTES = VorbisCodec::MAX_PCM_BYTES;

    Sound() = default;
    ~Sound() override;

    // Decodes Ogg Vorbis. Throws vudizi::Error with a clear message when the bytes are not a
    // complete Ogg Vorbis stream (not Ogg, cut short, corrupt, more than two channels, too long).
    // While the picture workers run (DecodeWorkers), asked on their thread, the stream is checked
    // here and its samples decoded on a worker: whatever needs them first (play, the samples,
    // the frames) waits; audio found undecodable only then plays as silence of the length the
    // stream claimed, with a trace naming `what`.
    [[nodiscard]] static vudizi::Ref<Sound> fromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string_view what = {});
    [[nodiscard]] static vudizi::Ref<Sound> fromFile(const std::filesystem::path& path);
    // Interleaved 16-bit samples made by the program itself (one or two channels).
    [[nodiscard]] static vudizi::Ref<Sound> fromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int rate);

    // Fills this sound from a file (a path or a file:// URL) as a stream load does: the data is
    // decoded at once, and "id3" then "complete" (or "ioError" when it cannot be read or
    // decoded) are raised by the next SoundSystem::update, like any load that finishes later.
    void load(std::string_view url);

    // The Vorbis comments that name the piece.
    struct ID3Info {
        std::string songName;
        std::string artist;
    };
    [[nodiscard]] const ID3Info& get_id3() const { return _id3; }

    // Milliseconds, known without the samples; 0 once closed.
    [[nodiscard]] double get_length() const;
    // Starts a channel at startTime (ms) that plays loops + 1 times. Returns null when the sound
    // is closed or the device has no free source.
    vudizi::Ref<SoundChannel> play(double startTime = 0, int loops = 0,
                                   const vudizi::Ref<SoundTransform>& transform = nullptr);
    // Stops every channel of this sound and frees its data.
    void close();

    [[nodiscard]] int channels() const { return _channels; }
    [[nodiscard]] int sampleRate() const { return _rate; }
    [[nodiscard]] std::size_t frames() const {
        settle();
        return _frames;
    }
    [[nodiscard]] std::span<const std::int16_t> samples() const {
        settle();
        return _pcm;
    }
    // Whether the samples are still being decoded on a worker.
    [[nodiscard]] bool decoding() const { return _pending && !_pending->done(); }

protected:
    // Fills this sound with interleaved 16-bit samples, for sound classes that carry their own
    // (the same checks as fromSamples).
    void assignSamples(std::vector<std::int16_t> samples, int channels, int rate);

private:
    friend class SoundChannel;
    friend class SoundSystem;

    void decode(std::span<const std::uint8_t> bytes);
    void takeStream(const VorbisCodec::Stream& stream);
    // Waits for samples decoding on a worker; a sound is only ever made through make<>, never a
    // const object, so the const readers may put them in place.
    void settle() const {
        if (_pending) [[unlikely]]
            const_cast<Sound*>(this)->finishDecode();
    }
    void finishDecode();
    // The device buffer, uploaded on first need; 0 without a device.
    unsigned buffer();
    void dropBuffer();

    ID3Info _id3;
    std::vector<std::int16_t> _pcm;
    int _channels = 0;
    int _rate = 0;
    std::size_t _frames = 0;
    unsigned _buffer = 0;
    std::vector<SoundChannel*> _channelsPlaying;
    // The worker's decoding of the samples, until they are in place.
    std::shared_ptr<DecodeWorkers::Job> _pending;
};

} // namespace platform
