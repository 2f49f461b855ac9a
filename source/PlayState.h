#pragma once

#include "kit/Ref.h"
#include "source/Song.h"

#include <cstdint>
#include <string>

namespace game {

// The hand-over area of the play screen that the rhythm core reads: the chart being played, its
// stage and difficulty, and the song's judgement counters.
class PlayState {
public:
    static std::string curStage;
    static vudizi::Ref<Song> SONG;
    static bool isStoryMode;
    static int32_t storyDifficulty;
    static int32_t shits;
    static int32_t bads;
    static int32_t goods;
    static int32_t sicks;
    static int32_t misses;
    static double daPixelZoom;

    static void staticInit();
};

} // namespace game
