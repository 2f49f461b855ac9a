#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace platform {

class EventDispatcher;
class Sound;
class SoundChannel;

// The process-wide audio device. It opens on first use; when no device opens, sound runs
// muted: channels still advance with the clock and complete, and nothing reports an error.
// Everything here runs on the main thread.
class SoundSystem {
public:
    SoundSystem() = delete;

    // Opens the device when that was not tried yet. Returns whether a device is open.
    static bool open();
    [[nodiscard]] static bool hasDevice();
    // Closes the device: channels still playing stop without completing and sounds drop their
    // device buffers. The next open() tries again (this is how tests change the device).
    static void shutdown();

    // Raises the events of loads that finished, then "soundComplete" for channels that reached their end and
    // restarts looping ones. The application loop calls it once per frame; it never runs on the audio thread.
    static void update();

    // Milliseconds from a monotonic clock.
    [[nodiscard]] static double nowMs();
    // How long a mixed sample takes to be heard; 0 without a device.
    [[nodiscard]] static double latencyMs();
    // The device clock in milliseconds (0 without a device or without the clock extension).
    [[nodiscard]] static double deviceClockMs();
    // The monotonic time at which the device clock read `deviceNs`.
    [[nodiscard]] static double wallTimeOfDeviceClock(std::int64_t deviceNs);
    // Longest stretch a position is carried forward by the clock since the mixer's last update.
    [[nodiscard]] static double maxExtrapolationMs();
    [[nodiscard]] static int playingCount();

private:
    friend class Sound;
    friend class SoundChannel;
    // Queues an event for the next update.
    static void post(const vudizi::Ref<EventDispatcher>& target, std::string type);
    static void addPlaying(const vudizi::Ref<SoundChannel>& channel);
    static void removePlaying(SoundChannel* channel);
    static void addBufferOwner(Sound* sound);
    static void removeBufferOwner(Sound* sound);
    // The source's offset (32.32 fixed-point sample frames) and the device clock of the same
    // mixer update; false without the extensions.
    static bool readOffsetAndClock(unsigned source, std::int64_t& offset, std::int64_t& clockNs);
    // The source's offset and the latency of that offset in nanoseconds; false without the extension.
    [[nodiscard]] static bool hasDirectChannels();
    [[nodiscard]] static bool hasStereoAngles();
    static bool readOffsetAndLatency(unsigned source, std::int64_t& offset, std::int64_t& latencyNs);
};

} // namespace platform
