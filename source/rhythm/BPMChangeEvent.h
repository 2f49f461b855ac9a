#pragma once

#include <cstdint>

namespace game {

// A tempo change of the tempo map: from this step and song position on, the song runs at bpm.
struct BPMChangeEvent {
    int32_t stepTime = 0;
    double songTime = 0;
    double bpm = 0;

    bool operator==(const BPMChangeEvent&) const = default;
};

} // namespace game
