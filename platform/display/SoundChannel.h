#pragma once

#include "kit/Ref.h"
#include "platform/display/EventDispatcher.h"

#include <cstdint>

namespace platform {

class Sound;
class SoundTransform;

// One playback of a Sound. Its position is what is being heard: the mixer's offset corrected
// by the device latency and carried forward by a monotonic clock between mixer updates, so it
// moves smoothly, never backwards, while the channel plays. "soundComplete" is raised by
// SoundSystem::update on the main thread once the end has been heard.
class SoundChannel : public EventDispatcher {
public:
    SoundChannel() = default;
    ~SoundChannel() override;

    // Milliseconds into the sound.
    [[nodiscard]] double get_position();
    void stop();
    // A copy of the channel's volume and pan.
    [[nodiscard]] vudizi::Ref<SoundTransform> get_soundTransform() const;
    // Applies at once; null means volume 1, pan 0.
    void set_soundTransform(const vudizi::Ref<SoundTransform>& transform);
    // Peak amplitude (0 to 1) of each side at the current position, after volume and pan.
    [[nodiscard]] double get_leftPeak();
    [[nodiscard]] double get_rightPeak();

    [[nodiscard]] bool isPlaying() const { return _playing; }
    [[nodiscard]] const vudizi::Ref<Sound>& sound() const { return _sound; }

private:
    friend class Sound;
    friend class SoundSystem;

    bool start(const vudizi::Ref<Sound>& sound, double startTime, int loops,
               const vudizi::Ref<SoundTransform>& transform);
    bool startSource(double startTime);
    void releaseSource();
    void applyTransform();
    // Called once per frame while playing; true when the end has been heard and no loop is left.
    bool advance();
    double computePosition(double now);
    double peak(int side);
    void finish();

    vudizi::Ref<Sound> _sound;
    unsigned _source = 0;
    bool _playing = false;
    bool _mixEnded = false;
    int _loopsLeft = 0;
    double _loopStart = 0;
    double _volume = 1.0;
    double _pan = 0.0;
    double _lastPosition = 0;
    double _segmentStart = 0;
    double _virtualStartWall = 0;
    // Offset and the wall time it was (or will be) mixed at, from the newest reading.
    bool _hasAnchor = false;
    double _anchorOffsetMs = 0;
    double _anchorWallMs = 0;
    std::int64_t _rawOffset = -1;
    double _latencyMs = 0;
};

} // namespace platform
