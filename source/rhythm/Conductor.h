#pragma once

#include "source/rhythm/BPMChangeEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Song;

// The game-wide song clock: the current tempo and the beat and step lengths that follow from
// it, the song position, the hit window, and the tempo map of the current chart. Times in ms.
class Conductor {
public:
    static double bpm;
    static double crochet;
    static double stepCrochet;
    static double songPosition;
    static double lastSongPos;
    static double offset;
    static int32_t safeFrames;
    static double safeZoneOffset;
    static double timeScale;
    static std::vector<BPMChangeEvent> bpmChangeMap;

    // Every static back to its start value.
    static void staticInit();

    static void changeBPM(double newBpm);
    // The map holds only real changes, in increasing song time; a section's length advances the
    // position at the tempo in force after that section's own change.
    static void mapBPMChanges(const Song& song);
    // The hit window from the save field "frames".
    static void recalculateTimings();

    [[nodiscard]] static std::string describeMap();
};

} // namespace game
