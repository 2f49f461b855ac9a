#pragma once

#include "kit/ClassInfo.h"
#include "source/MusicBeatState.h"

namespace game {

// The screen on which the player drags the judgement pop-up to where it shows during play.
class GameplayCustomizeState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    GameplayCustomizeState() = default;
    ~GameplayCustomizeState() override = default;
};

} // namespace game
