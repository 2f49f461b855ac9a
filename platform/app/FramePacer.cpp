#include "platform/app/FramePacer.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

void sleepUntil(FramePacer::Clock::time_point t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    // steady_clock is CLOCK_MONOTONIC on this platform, so its time points are absolute times here.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

} // namespace

void FramePacer::waitForNextFrame(double frameRate) {
    if (!(frameRate > 0)) frameRate = 0.01;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
    const auto now = Clock::now();
    if (!_started) {
        _started = true;
        _deadline = now;
        return;
    }
    _deadline += period;
    if (now > _deadline + period) {
        _deadline = now;
        return;
    }
    // A lowered rate must not leave a far deadline that an earlier, faster rate set.
    if (_deadline > now + period) _deadline = now + period;
    if (_deadline > now) sleepUntil(_deadline);
}

} // namespace platform
