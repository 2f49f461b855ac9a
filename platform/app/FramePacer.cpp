#include "platform/app/FramePacer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {

void sleepUntil(FramePacer::Clock::time_point t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    // steady_clock is CLOCK_MONOTONIC here, so its time points are absolute times of that clock.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

} // namespace

bool FramePacer::waitForNextFrame(double frameRate) {
    if (!(frameRate > 0)) frameRate = 0.01;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
    auto now = Clock::now();
    if (!_started) {
        _started = true;
        _last = now;
        return true;
    }
    // _last is when the previous frame was due, not when it ran: lateness does not accumulate.
    const auto due = _last + period;
    if (now > due + period) {
        _last = now;
        return true;
    }
    if (now < due) {
        sleepUntil(std::min(due, now + std::chrono::duration_cast<Clock::duration>(maxSleep)));
        now = Clock::now();
        if (now < due) return false;
    }
    _last = due;
    return true;
}

} // namespace platform
