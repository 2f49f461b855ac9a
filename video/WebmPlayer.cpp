/*
 * Plays a WebM source on a bitmap, driven by the enter-frame event. After a source is opened, play
 * starts the clock and each tick calls stepVideoFrame, which compares the elapsed time with the
 * last frame's time and steps the demuxer until a video frame was handled. Video packets go
 * through the codec into bitmapData; audio packets collect in outputSound until generateSound
 * takes them. When the packets run out or a decode fails, completion is announced and stop
 * releases decoder, source and bitmap.
 */
#include "video/WebmPlayer.h"

#include "platform/display/Lib.h"
#include "video/WebmEvent.h"

#include <algorithm>

namespace video {

std::vector<uint8_t> WebmPlayer::BLANK_BYTES;
int32_t WebmPlayer::SKIP_STEP_LIMIT = 0;
int32_t (*WebmPlayer::timer)() = &platform::Lib::getTimer;

void WebmPlayer::staticInit() {
    BLANK_BYTES.clear();
    BLANK_BYTES.shrink_to_fit();
    SKIP_STEP_LIMIT = 0;
    timer = &platform::Lib::getTimer;
}

void WebmPlayer::construct() { platform::Bitmap::construct(); }

double WebmPlayer::now() {
    const int32_t ms = timer ? timer() : platform::Lib::getTimer();
    return ms < 1 ? 0 : ms / 1000.0;
}

void WebmPlayer::release() {
    webmDecoder = nullptr;
    vpxDecoder = nullptr;
    _reader = nullptr;
}

void WebmPlayer::fuck(const vudizi::Ref<WebmIo>& reader, std::optional<bool> sound) {
    wasHitOnce = false;
    soundEnabled = sound.value_or(true);
    if (BLANK_BYTES.empty()) BLANK_BYTES.assign(std::size_t(BYTES_PER_SAMPLE), 0);
    smoothing = true;
    release();
    _failed = false;
    if (bitmapData) {
        bitmapData->dispose();
        bitmapData = nullptr;
    }
    auto codec = vudizi::make<VpxDecoder>();
    // A missing reader or an unusable file throws here, after the old decoder and bitmap are gone;
    // the player then holds neither.
    auto decoder = WebmModule::createDecoder(reader ? reader->io : nullptr, soundEnabled);
    const WebmModule::StreamInfo info = WebmModule::getInfo(*decoder);
    bitmapData = vudizi::make<platform::BitmapData>(int(info.width), int(info.height), false, 0u);
    frameRate = info.frameRate;
    duration = info.duration;
    vpxDecoder = codec;
    webmDecoder = decoder;
    // Keeps the source alive: its destructor detaches the handle, and the decoder would then read
    // an empty file.
    _reader = reader;
    outputSound.clear();
}

void WebmPlayer::play() {
    if (playing) return;
    startTime = now();
    // The player's own sound stays off: the game plays each video's sound track through the
    // sound front end, and decoded audio waits in outputSound for whoever asks for it.
    addEventListener(platform::Event::ENTER_FRAME,
                     platform::EventListener(this, &WebmPlayer::onSpriteEnterFrame));
    playing = true;
    WebmEvent event(WebmEvent::PLAY);
    dispatchEvent(event);
}

void WebmPlayer::stop(std::optional<bool> quiet) {
    if (!playing) return;
    // Cleared before the event, so a listener that calls stop again returns at once.
    playing = false;
    if (!quiet.value_or(false)) {
        WebmEvent event(WebmEvent::STOP);
        dispatchEvent(event);
    }
    dispose();
}

void WebmPlayer::dispose() {
    removeEventListener(platform::Event::ENTER_FRAME,
                        platform::EventListener(this, &WebmPlayer::onSpriteEnterFrame));
    outputSound.clear();
    if (bitmapData) {
        bitmapData->dispose();
        bitmapData = nullptr;
    }
    release();
}

void WebmPlayer::restart() {
    stop(true);
    renderedCount = 0;
    lastDecodedVideoFrame = 0;
    if (webmDecoder) WebmModule::restart(*webmDecoder);
    platform::Event event(WebmEvent::RESTART);
    dispatchEvent(event);
    play();
}

void WebmPlayer::changePlaying(bool resume) {
    platform::Event restarted(WebmEvent::RESTART);
    dispatchEvent(restarted);
    if (!resume) {
        // The counters are set aside for the resume. The enter-frame listener stays, and
        // stepVideoFrame does nothing while playing is false.
        renderedCount2 = renderedCount;
        lastDecodedVideoFrame2 = lastDecodedVideoFrame;
        renderedCount = 0;
        lastDecodedVideoFrame = 0;
        playing = false;
        return;
    }
    renderedCount = renderedCount2;
    lastDecodedVideoFrame = lastDecodedVideoFrame2;
    // This comes to now minus fkingElapsed: at 20 seconds with 5 elapsed, startTime becomes 15 and
    // the video goes on from 5.
    startTime = ((now() - startTime) - fkingElapsed) + startTime;
    playing = true;
    WebmEvent event(WebmEvent::PLAY);
    dispatchEvent(event);
}

void WebmPlayer::removePause() {
    renderedCount2 = 0;
    lastDecodedVideoFrame2 = 0;
}

void WebmPlayer::onSpriteEnterFrame(platform::Event&) {
    skippedSteps = 0;
    stepVideoFrame();
}

void WebmPlayer::stepVideoFrame() {
    if (!playing) return;
    const int32_t start = renderedCount;
    wasHitOnce = true;
    const double elapsed = now() - startTime;
    fkingElapsed = elapsed;
    const WebmModule::PacketFn video = [this](double time, std::span<const uint8_t> data) {
        decodeVideoFrame(time, data);
    };
    const WebmModule::PacketFn audio = [this](double time, std::span<const uint8_t> data) {
        outputAudioFrame(time, data);
    };
    auto more = [this] { return webmDecoder && !_failed && WebmModule::hasMore(*webmDecoder); };
    do {
        // With the last frame at 0.04, an elapsed 0.03 shows nothing new, while 0.05 steps on.
        // Audio packets leave renderedCount alone, so the loop runs past them to the next video
        // frame.
        if (!more() || elapsed <= lastDecodedVideoFrame) break;
        lastRequestedVideoFrame = elapsed;
        // The decoder stays alive through its callbacks even if one of them stops the player.
        const vudizi::Ref<WebmModule::Decoder> decoder = webmDecoder;
        WebmModule::step(*decoder, video, audio);
        if (!playing) return;
    } while (renderedCount <= start);
    // Packets still waiting mean the next frame is merely not due. A failed decode makes more()
    // false and so ends playback as the last frame does.
    if (more() || !playing) return;
    WebmEvent complete(WebmEvent::COMPLETE);
    dispatchEvent(complete);
    stop();
}

void WebmPlayer::decodeVideoFrame(double time, std::span<const uint8_t> data) {
    if (playing) {
        ++renderedCount;
        lastDecodedVideoFrame = time;
        if (!vpxDecoder || !vpxDecoder->decode(data)) {
            _failed = true;
            return;
        }
        // With SKIP_STEP_LIMIT at 0 this branch is not taken. A higher limit lets a late frame be
        // decoded but not painted, and the next one stepped; skippedSteps bounds the recursion.
        if (skippedSteps < SKIP_STEP_LIMIT && playing && lastRequestedVideoFrame > lastDecodedVideoFrame) {
            ++skippedSteps;
            stepVideoFrame();
            return;
        }
    }
    if (vpxDecoder && bitmapData) vpxDecoder->getAndRenderFrame(*bitmapData);
}

void WebmPlayer::outputAudioFrame(double, std::span<const uint8_t> data) {
    if (!soundEnabled) return;
    outputSound.insert(outputSound.end(), data.begin(), data.end());
}

// Appends exactly BYTES_PER_SAMPLE bytes: zeros for the shortfall first, then the waiting audio,
// which leaves outputSound. With nothing waiting the block is all zeros.
void WebmPlayer::generateSound(std::vector<uint8_t>& data) {
    const std::size_t n = std::min<std::size_t>(outputSound.size(), std::size_t(BYTES_PER_SAMPLE));
    const std::size_t silence = std::size_t(BYTES_PER_SAMPLE) - n;
    if (BLANK_BYTES.size() < std::size_t(BYTES_PER_SAMPLE))
        BLANK_BYTES.assign(std::size_t(BYTES_PER_SAMPLE), 0);
    if (silence > 0)
        data.insert(data.end(), BLANK_BYTES.begin(), BLANK_BYTES.begin() + std::ptrdiff_t(silence));
    if (n == 0) return;
    data.insert(data.end(), outputSound.begin(), outputSound.begin() + std::ptrdiff_t(n));
    outputSound.erase(outputSound.begin(), outputSound.begin() + std::ptrdiff_t(n));
}

double WebmPlayer::getElapsedTime() const { return now() - startTime; }

// Seconds since stepVideoFrame last noted the elapsed time.
double WebmPlayer::elapsedTimeDiff() const { return now() - startTime - fkingElapsed; }

} // namespace video
