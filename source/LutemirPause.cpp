/*
 * Runs a pause screen with two buttons, replay and cancel, of which one is lit at a time. The
 * create method builds the sprites, update turns key presses into calls to respond, and
 * replaySelect decides both which button is lit and where accepting leads.
 */
#include "source/LutemirPause.h"

#include "engine/core/VzG.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "source/Controls.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayStateLinks.h"
#include "source/PlayerSettings.h"

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

namespace {

// Both looks share one animation, plain frames first and lit ones appended, so changeThing can
// pick a look by frame index. The rate of 0 keeps it from advancing by itself.
Ref<VzSprite> button(double x, double y, const char* plain, const char* lit) {
    Ref<VzSprite> sprite = make<VzSprite>(x, y);
    sprite->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    sprite->animation->addByPrefix("selected", plain, 0, false);
    sprite->animation->appendByPrefix("selected", lit);
    sprite->animation->play("selected");
    return sprite;
}

} // namespace

void LutemirPause::create() {
    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();

    Ref<VzSprite> bg = make<VzSprite>();
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    add(bg);

    Ref<VzSprite> bf = make<VzSprite>(0, 30);
    bf->setFrames(Paths::getSparrowAtlas("pauseAlt/bfLol"));
    bf->animation->addByPrefix("lol", "funnyThing", 13, true);
    bf->animation->play("lol");
    add(bf);
    // Centring replaces the x of 0 given above and needs the frames already set, since it depends
    // on the sprite's width; y stays 30.
    bf->screenCenter(vudizi::util::VzAxes::X);

    replayButton = button(VzG::width * 0.28, VzG::height * 0.7, "bluereplay", "yellowreplay");
    add(replayButton);
    cancelButton = button(VzG::width * 0.58, replayButton->y, "bluecancel", "cancelyellow");
    add(cancelButton);

    // Needs both buttons to exist. It also flips replaySelect, so the screen opens on the opposite
    // of the value held before.
    changeThing();
    MusicBeatState::create();
}

void LutemirPause::changeThing() {
    replaySelect = !replaySelect;
    cancelButton->animation->get_curAnim()->set_curFrame(replaySelect ? 0 : 1);
    replayButton->animation->get_curAnim()->set_curFrame(replaySelect ? 1 : 0);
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

// The toggle comes first, so accepting in the same update uses the new choice: with replay
// selected, left plus accept goes to the main menu.
void LutemirPause::respond(bool toggle, bool accepted) {
    if (toggle) changeThing();
    if (accepted)
        VzG::switchState(replaySelect ? Ref<vudizi::VzState>(make<PlayState>())
                                      : PlayStateLinks::mainMenuState());
}

void LutemirPause::destroy() {
    replayButton = nullptr;
    cancelButton = nullptr;
    MusicBeatState::destroy();
}

} // namespace game
