#pragma once

#include "kit/ClassInfo.h"
#include "source/MusicBeatState.h"

namespace game {

// The free-play menu's place in the menus. For now it only goes back to the main menu; the song
// list comes later.
class FreeplayState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    FreeplayState() = default;
    ~FreeplayState() override = default;

    void update(double elapsed) override;
};

} // namespace game
