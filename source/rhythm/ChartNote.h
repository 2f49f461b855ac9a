#pragma once

#include <cstdint>

namespace game {

// One note or sustain piece of a chart, as the song generation lays it out for the note sprites:
// its final time, lane and side, where it sits relative to its lane (the player's half of the
// screen is shifted by half the game width) and which note it follows. `index` is its place in
// generation order and `prevIndex` that of the note made just before it (-1 for the first).
struct ChartNote {
    double strumTime = 0;
    int32_t noteData = 0;
    bool mustPress = false;
    bool isSustainNote = false;
    double sustainLength = 0;
    double xShift = 0;
    int32_t index = 0;
    int32_t prevIndex = -1;

    bool operator==(const ChartNote&) const = default;
};

} // namespace game
