/*
 * Works out how much of a sound has been heard by setting the device clock against the monotonic
 * clock. heardMs() needs observe() to have seen two distinct clock values, and play() to have
 * returned.
 */
#include "tests/platform/display/DeviceClockReference.h"

#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"

#include <algorithm>

using platform::SoundSystem;

namespace vztest {

void DeviceClockReference::calibrate(double ms) {
    const double until = SoundSystem::nowMs() + ms;
    while (SoundSystem::nowMs() < until) observe();
}

void DeviceClockReference::observe() {
    const double clock = SoundSystem::deviceClockMs();
    if (clock == _lastClock) return;
    const double mapping = SoundSystem::nowMs() - clock;
    // The first value may be old: only changes are dated.
    if (_lastClock >= 0) {
        // A late look makes the difference larger, so the smallest is nearest the true one.
        _mapping = _calibrated ? std::min(_mapping, mapping) : mapping;
        _calibrated = true;
    }
    _lastClock = clock;
}

vudizi::Ref<platform::SoundChannel>
DeviceClockReference::play(const vudizi::Ref<platform::Sound>& sound,
                           const vudizi::Ref<platform::SoundTransform>& transform) {
    for (;;) {
        const double before = SoundSystem::deviceClockMs();
        vudizi::Ref<platform::SoundChannel> channel = sound->play(0, 0, transform);
        // A clock that moved during the call leaves the start time ambiguous, so that channel is
        // stopped and the sound played again.
        if (SoundSystem::deviceClockMs() == before) {
            _startDeviceMs = before;
            return channel;
        }
        if (channel) channel->stop();
    }
}

double DeviceClockReference::heardMs() const {
    // Start 500, mapping 2000, latency 30: at 2600 this gives 70.
    return SoundSystem::nowMs() - (_startDeviceMs + _mapping) - SoundSystem::latencyMs();
}

} // namespace vztest
