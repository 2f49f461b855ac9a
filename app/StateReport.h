#pragma once

#include "kit/Ref.h"
#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {
class Stage;
}

// A report of what the game shows, for the end-to-end test and the start-up benchmark that drive
// the program from outside: with THRUMMET_STATE_REPORT naming a file, one line is appended to it
// whenever the screen changes, every frame of a song and otherwise every 12 frames (none while a
// new screen is held for its pictures: the window does not show it yet). It only
// reads state; nothing the game does depends on it.
class StateReport : public vudizi::RefCounted {
public:
    static constexpr const char* VARIABLE = "THRUMMET_STATE_REPORT";

    StateReport() = default;
    ~StateReport() override;
    StateReport(const StateReport&) = delete;
    StateReport& operator=(const StateReport&) = delete;

    // Null when the variable is unset or the file cannot be opened (then a warning is printed).
    [[nodiscard]] static vudizi::Ref<StateReport> fromEnvironment(platform::Stage& stage);

    void construct(std::FILE* file, platform::Stage& stage);
    void destroy();

private:
    void onEnterFrame(platform::Event& event);
    // The fields that tell one screen from another; the clock and the song position stay out.
    int describe(char* out, std::size_t size) const;

    std::FILE* _file = nullptr;
    platform::Stage* _stage = nullptr;
    // Not a member delegate: the stage must not keep the report alive past destroy().
    platform::EventListener _listener;
    uint64_t _frame = 0;
    uint64_t _lastWritten = 0;
    char _line[512] = {};
    char _previous[512] = {};
};
