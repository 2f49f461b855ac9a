#pragma once

#include "kit/Ref.h"
#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"

#include <cstdint>

namespace platform {
class Stage;
}

namespace vudizi {
class VzState;
}

// A hook for the end-to-end test that drives the program from outside: with THRUMMET_SLOW_FRAME_MS
// naming a number of milliseconds, one frame in every EVERY_MS of a watched replay takes that
// long, as the frames of a loaded machine sometimes do, so the test can show that a replay gives
// back its run whatever the frames. (The player's own songs keep their frames: a freeze there
// would only judge the robot player's keys late.) Unset, nothing is made and no frame waits.
class SlowFrameHook : public vudizi::RefCounted {
public:
    static constexpr const char* VARIABLE = "THRUMMET_SLOW_FRAME_MS";
    static constexpr double EVERY_MS = 4000;
    // Longer waits would only stall the program.
    static constexpr int32_t MAX_MS = 5000;

    SlowFrameHook() = default;
    ~SlowFrameHook() override;
    SlowFrameHook(const SlowFrameHook&) = delete;
    SlowFrameHook& operator=(const SlowFrameHook&) = delete;

    // Null when the variable is unset or not a number of milliseconds from 1 to MAX_MS (then a
    // warning is printed).
    [[nodiscard]] static vudizi::Ref<SlowFrameHook> fromEnvironment(platform::Stage& stage);

    void construct(int32_t milliseconds, platform::Stage& stage);
    void destroy();

private:
    void onEnterFrame(platform::Event& event);

    int32_t _ms = 0;
    platform::Stage* _stage = nullptr;
    // Not a member delegate: the stage must not keep the hook alive past destroy().
    platform::EventListener _listener;
    // The play screen the next slow frame belongs to, and the song time it comes at.
    const vudizi::VzState* _song = nullptr;
    double _nextAt = EVERY_MS;
};
