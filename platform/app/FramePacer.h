#pragma once

#include <chrono>

namespace platform {

// Spaces frames evenly at a frame rate. Waiting is absolute sleeps on the monotonic clock, so
// the thread uses no processor time while it waits and frames do not drift. A wait never
// sleeps longer than a short slice, so that the caller keeps handling the window's events even
// at very low rates, and the rate is read again at every call. After a stall of more than a
// frame the schedule starts again from now instead of running the missed frames back to back.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds maxSleep{50};

    // Sleeps towards the next frame at the given rate (frames per second); true when that frame
    // is due, false when the slice ended first (call again).
    bool waitForNextFrame(double frameRate);
    // Forgets the schedule: the next wait returns at once.
    void restart() { _started = false; }

private:
    Clock::time_point _last{};
    bool _started = false;
};

} // namespace platform
