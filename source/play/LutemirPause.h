#pragma once

#include "engine/sprites/VzSprite.h"
#include "kit/Ref.h"
#include "source/rhythm/MusicBeatState.h"

namespace game {

// The rare full-screen pause: a picture and two buttons, replay the song or leave it.
class LutemirPause : public MusicBeatState {
public:
    vudizi::Ref<vudizi::VzSprite> replayButton;
    vudizi::Ref<vudizi::VzSprite> cancelButton;
    bool replaySelect = false;

    LutemirPause() = default;
    ~LutemirPause() override = default;

    void create() override;
    void update(double elapsed) override;
    void changeThing();
    // One frame's keys: left or right toggles the choice once, accept takes it.
    void respond(bool toggle, bool accepted);
    void destroy() override;
};

} // namespace game
