#pragma once

#include <cstdint>

namespace game {

// One note of a chart section, as the file's three-number array: when it reaches the strum line
// (ms from the song start), its lane and side (0..3 the section owner's lanes, 4..7 the other
// side's), and how long it is held after that (ms; 0 for a tap).
struct NoteEntry {
    double strumTime = 0;
    int32_t noteData = 0;
    double sustainLength = 0;

    bool operator==(const NoteEntry&) const = default;
};

} // namespace game
