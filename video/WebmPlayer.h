#pragma once

#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "video/VpxDecoder.h"
#include "video/WebmIo.h"
#include "video/WebmModule.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace video {

// A bitmap that plays a WebM stream: on each "enterFrame" it decodes until the picture has
// caught up with the time since playing began, and announces "play", "complete", "stop" and
// "restart".
class WebmPlayer : public platform::Bitmap {
public:
    static constexpr int32_t BYTES_PER_SAMPLE = 32768;
    static std::vector<uint8_t> BLANK_BYTES;
    static int32_t SKIP_STEP_LIMIT;
    // The millisecond clock playback runs on (the display kit's timer; tests set their own).
    static int32_t (*timer)();

    static void staticInit();

    double frameRate = 0;
    double duration = 0;
    vudizi::Ref<VpxDecoder> vpxDecoder;
    vudizi::Ref<WebmModule::Decoder> webmDecoder;
    // Decoded audio waiting for the sound's next request; only with sound enabled.
    std::vector<uint8_t> outputSound;
    bool soundEnabled = false;
    int32_t skippedSteps = 0;
    double startTime = 0;
    double lastDecodedVideoFrame = 0;
    double lastRequestedVideoFrame = 0;
    bool playing = false;
    int32_t renderedCount = 0;
    int32_t renderedCount2 = 0;
    double lastDecodedVideoFrame2 = 0;
    double fkingElapsed = 0;
    bool wasHitOnce = false;

    WebmPlayer() = default;
    ~WebmPlayer() override = default;
    void construct();

    // Opens a new stream, releasing the previous one; an unreadable stream is an Error and leaves
    // the player without one.
    void fuck(const vudizi::Ref<WebmIo>& reader, std::optional<bool> sound = std::nullopt);
    void play();
    void stop(std::optional<bool> quiet = std::nullopt);
    void restart();
    void changePlaying(bool resume);
    void removePause();
    // Stops listening and frees the stream, the decoders and the bitmap data.
    void dispose();

    void onSpriteEnterFrame(platform::Event& event);
    void stepVideoFrame();
    void decodeVideoFrame(double time, std::span<const uint8_t> data);
    void outputAudioFrame(double time, std::span<const uint8_t> data);
    // Answers one sample-data request: exactly BYTES_PER_SAMPLE bytes appended to data, silence
    // first.
    void generateSound(std::vector<uint8_t>& data);

    [[nodiscard]] double getElapsedTime() const;
    [[nodiscard]] double elapsedTimeDiff() const;
    [[nodiscard]] static double now();

private:
    void release();

    vudizi::Ref<WebmIo> _reader;
    // A decoder error ends the video as if it had run out of packets.
    bool _failed = false;
};

} // namespace video
