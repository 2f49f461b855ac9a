#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Dynamic.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Replay.h"
#include "tests/source/play/PlayStateHarness.h"

namespace gametest {

// The player's botplay off, scroll speed 2.3 and downscroll on; the replay about to be watched
// scrolls up at 3.1.
inline void watchAReplay(PlayStateHarness& harness) {
    using vudizi::Dynamic;
    harness.setSave("botplay", Dynamic(false));
    harness.setSave("scrollSpeed", Dynamic(2.3));
    harness.setSave("downscroll", Dynamic(true));
    game::PlayState::rep = vudizi::make<game::Replay>("watched");
    game::PlayState::rep->replay.getRecord()->set("noteSpeed", Dynamic(3.1));
    game::PlayState::rep->replay.getRecord()->set("isDownscroll", Dynamic(false));
    game::PlayState::loadRep = true;
}

} // namespace gametest
