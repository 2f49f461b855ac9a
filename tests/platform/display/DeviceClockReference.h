#pragma once

#include "kit/Ref.h"

namespace platform {
class Sound;
class SoundChannel;
class SoundTransform;
} // namespace platform

namespace vztest {

// An independent measure of when a sound is heard: the device clock watched closely for a while
// gives its mapping to the monotonic clock (the earliest moment each new value was seen), and a
// channel started between two device updates begins at the device time read around the call.
class DeviceClockReference {
public:
    // Watches the device clock for `ms` milliseconds.
    void calibrate(double ms);
    // One more look at the device clock (call it often while waiting).
    void observe();
    // Plays the sound so that its start time on the device clock is known.
    vudizi::Ref<platform::SoundChannel>
    play(const vudizi::Ref<platform::Sound>& sound,
         const vudizi::Ref<platform::SoundTransform>& transform = nullptr);
    // Milliseconds of the sound heard by now, by the device's own account.
    [[nodiscard]] double heardMs() const;

private:
    double _mapping = 0;
    bool _calibrated = false;
    double _lastClock = -1;
    double _startDeviceMs = 0;
};

} // namespace vztest
