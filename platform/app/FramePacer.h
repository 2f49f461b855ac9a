#pragma once

#include <chrono>

namespace platform {

// Spaces frames evenly at a frame rate. The wait is one absolute sleep on the monotonic clock
// to the next frame's deadline, so the thread uses no processor time while it waits and the
// frames do not drift. After a stall of more than a frame the schedule starts again from now
// instead of running the missed frames back to back.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until the next frame is due at the given rate (frames per second, > 0).
    void waitForNextFrame(double frameRate);
    // Forgets the schedule: the next wait returns at once.
    void restart() { _started = false; }

private:
    Clock::time_point _deadline{};
    bool _started = false;
};

} // namespace platform
