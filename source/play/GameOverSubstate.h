#pragma once

#include "engine/core/VzObject.h"
#include "kit/Ref.h"
#include "source/play/Boyfriend.h"
#include "source/rhythm/MusicBeatSubstate.h"

#include <string>

namespace game {

// The death screen over the play screen: the player's death animation, the loss sound, then
// the game-over music until confirm retries the song or back leaves it.
class GameOverSubstate : public MusicBeatSubstate {
public:
    vudizi::Ref<Boyfriend> bf;
    vudizi::Ref<vudizi::VzObject> camFollow;
    std::string stageSuffix;
    bool isEnding = false;

    GameOverSubstate() = default;
    ~GameOverSubstate() override = default;
    void construct(double x, double y);

    void update(double elapsed) override;
    // Confirms the retry: plays the confirm pose and sound, then fades out to the song again.
    void endBullshit();
    // One frame's keys: confirm retries, back leaves.
    void respond(bool accepted, bool back);
    void destroy() override;
};

} // namespace game
