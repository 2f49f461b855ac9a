#pragma once

#include "engine/game/VzSubState.h"
#include "kit/ClassInfo.h"

#include <cstdint>

namespace game {

// The base of the pause and game-over screens: step and beat numbers from the song clock, with
// a tempo change taking effect only once the position has passed it.
class MusicBeatSubstate : public vudizi::VzSubState {
    VZ_CLASS_INFO()
public:
    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;

    MusicBeatSubstate() = default;
    ~MusicBeatSubstate() override = default;
    void construct();

    void update(double elapsed) override;
    void updateCurStep();
    void stepHit();
    virtual void beatHit();
};

} // namespace game
