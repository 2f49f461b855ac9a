#pragma once

#include "kit/ClassInfo.h"
#include "source/MusicBeatState.h"

namespace game {

// The replay browser: lists the saved replays and starts the play screen on the chosen one.
class LoadReplayState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    LoadReplayState() = default;
    ~LoadReplayState() override = default;
};

} // namespace game
