#pragma once

#include "tests/source/window/session/StateLog.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sessiontest {

// The player's half of a chart: each note of the player's lanes with its time and hold.
struct LaneNote {
    double time = 0;
    int lane = 0; // 0 left, 1 down, 2 up, 3 right
    double sustain = 0;
};

// Presses the lane keys at the notes' times, timed by the song clock the program reports.
class LanePlayer {
public:
    // The keys of the four lanes by their X names (as xdotool takes them too).
    using LaneKeys = std::array<std::string, 4>;
    static inline const LaneKeys DEFAULT_KEYS = {"Left", "Down", "Up", "Right"};

    [[nodiscard]] static std::vector<LaneNote> playerNotes(const std::filesystem::path& chartFile);

    struct Result {
        bool stopped = false; // false: the time ran out
        int pressed = 0;
        StateLine last;
    };
    // Plays until `stop` holds for a reported line, or the time runs out.
    static Result play(StateLog& log, const std::vector<LaneNote>& notes,
                       const std::function<bool(const StateLine&)>& stop, std::chrono::seconds timeout,
                       const LaneKeys& keys = DEFAULT_KEYS);
};

} // namespace sessiontest
