/*
 * Shows a full-screen picture with two buttons and leaves the play state through whichever one is
 * taken. create stops the music, builds the sprites and makes the first choice through
 * changeThing; after that update reads the player's keys each frame and hands them to respond,
 * which moves the choice or switches state. The flag replaySelect is the single record of the
 * choice, and the buttons' frames are set from it.
 */
#include "source/play/LutemirPause.h"

#include "engine/core/VzG.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"

#include <string>
#include <utility>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

namespace {

// A pack may lack the screen's atlases or hold them damaged: the screen goes on without them.
void setAtlas(VzSprite& sprite, const char* key) {
    try {
        sprite.setFrames(Paths::getSparrowAtlas(key));
    } catch (const vudizi::Error& e) {
        vudizi::trace(std::string("images/") + key + " cannot be read: " + e.what());
    }
}

// A sprite whose animation the atlas has no frames for is not drawn: its first frame, whatever
// the atlas holds there, would stand in for it.
void playOrHide(VzSprite& sprite, const char* atlas, const char* name, const char* prefix) {
    if (sprite.animation->getByName(name)) {
        sprite.animation->play(name);
        return;
    }
    vudizi::trace(std::string("images/") + atlas + " has no frames named \"" + prefix +
                  "\": the screen is drawn without them");
    sprite.set_visible(false);
}

Ref<VzSprite> button(double x, double y, const char* plain, const char* lit) {
    Ref<VzSprite> sprite = make<VzSprite>(x, y);
    setAtlas(*sprite, "pauseAlt/pauseUI");
    // Frame rate 0 keeps the animation still: the plain picture comes first and the lit one is
    // appended after it, so changeThing can pick the look by frame number, 0 for plain and 1 for
    // lit.
    sprite->animation->addByPrefix("selected", plain, 0, false);
    sprite->animation->appendByPrefix("selected", lit);
    playOrHide(*sprite, "pauseAlt/pauseUI", "selected", plain);
    return sprite;
}

} // namespace

void LutemirPause::create() {
    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();

    Ref<VzSprite> bg = make<VzSprite>();
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    add(bg);

    Ref<VzSprite> bf = make<VzSprite>(0, 30);
    setAtlas(*bf, "pauseAlt/bfLol");
    bf->animation->addByPrefix("lol", "funnyThing", 13, true);
    playOrHide(*bf, "pauseAlt/bfLol", "lol", "funnyThing");
    add(bf);
    bf->screenCenter(vudizi::util::VzAxes::X);

    replayButton = button(VzG::width * 0.28, VzG::height * 0.7, "bluereplay", "yellowreplay");
    add(replayButton);
    cancelButton = button(VzG::width * 0.58, replayButton->y, "bluecancel", "cancelyellow");
    add(cancelButton);

    // The flag starts false, so this first flip makes replay the initial choice and lights its
    // button.
    changeThing();
    MusicBeatState::create();
}

void LutemirPause::changeThing() {
    replaySelect = !replaySelect;
    // With replaySelect true, cancel gets frame 0 and replay frame 1. A button whose atlas gave no
    // frames has no current animation and is passed over, but the choice itself still moves.
    for (const auto& [sprite, frame] : {std::pair{cancelButton.get(), replaySelect ? 0 : 1},
                                        std::pair{replayButton.get(), replaySelect ? 1 : 0}})
        if (const auto& current = sprite->animation->get_curAnim()) current->set_curFrame(frame);
}

void LutemirPause::update(double elapsed) {
    Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    if (controls) {
        const bool left = controls->get_LEFT_P();
        const bool right = controls->get_RIGHT_P();
        respond(left || right, controls->get_ACCEPT());
    }
    MusicBeatState::update(elapsed);
}

void LutemirPause::respond(bool toggle, bool accepted) {
    // The toggle comes before the accept, so pressing a direction and accept in the same frame
    // takes the newly chosen button.
    if (toggle) changeThing();
    if (!accepted) return;
    if (replaySelect) {
        VzG::switchState(make<PlayState>());
        return;
    }
    // Leaving a watched replay for the menus gives the player their own settings back, as the
    // pause menu's exit does.
    if (PlayState::loadRep) PlayState::giveBackReplaySettings();
    PlayState::loadRep = false;
    VzG::switchState(PlayStateLinks::mainMenuState());
}

void LutemirPause::destroy() {
    // The buttons are also members of the state; these extra references are dropped before the
    // base class tears down its members.
    replayButton = nullptr;
    cancelButton = nullptr;
    MusicBeatState::destroy();
}

} // namespace game
