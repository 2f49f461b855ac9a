/*
 * Runs the death sequence: construct places the player sprite and plays the loss sound, update
 * reads the keys and moves camera and music along with the animation, and respond turns the keys
 * into a retry or an exit. The suffix chosen at the start is shared by every sound and track
 * played later. Once a retry has begun, isEnding blocks a second one.
 */
#include "source/play/GameOverSubstate.h"

#include "engine/core/VzG.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

void GameOverSubstate::construct(double x, double y) {
    isEnding = false;
    stageSuffix.clear();
    // With no song loaded, or player1 unset, this is false and the plain sprite and sound names
    // are used.
    const bool pixel = PlayState::SONG && PlayState::SONG->player1 == std::optional<std::string>("bf-pixel");
    if (pixel) stageSuffix = "-pixel";
    MusicBeatSubstate::construct();

    Conductor::songPosition = 0;

    bf = make<Boyfriend>(x, y, pixel ? "bf-pixel-dead" : "bf");
    add(bf);

    const Ref<vudizi::math::VzPoint> mid = bf->getGraphicMidpoint();
    camFollow = make<vudizi::VzObject>(mid->x, mid->y, 1, 1);
    add(camFollow);

    if (VzG::sound) VzG::sound->play(Paths::sound("qtw_loss_sfx" + stageSuffix));
    Conductor::changeBPM(100);

    VzG::camera->scroll->set(0, 0);
    // With no target the camera rests at the origin until update starts the follow at frame 12.
    VzG::camera->target = nullptr;

    bf->playAnim("firstDeath");
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);

    Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    if (controls) {
        // Both keys are read before either is acted on; the local fixes the order, which C++
        // leaves open for call arguments.
        const bool accepted = controls->get_ACCEPT();
        respond(accepted, controls->get_BACK());
    }

    if (!bf) return;
    const auto& anim = bf->animation->get_curAnim();
    const bool firstDeath = anim && bf->animation->get_name() == std::optional<std::string>("firstDeath");
    if (firstDeath && anim->curFrame == 12)
        VzG::camera->follow(camFollow, vudizi::VzCameraFollowStyle::LOCKON, 0.01);
    if (firstDeath && anim->finished && VzG::sound)
        VzG::sound->playMusic(Paths::music("gameOver" + stageSuffix));

    const Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    // While no music plays, songPosition keeps its last value, at first the 0 set in construct.
    if (music && music->get_playing()) Conductor::songPosition = music->get_time();
}

void GameOverSubstate::respond(bool accepted, bool back) {
    if (accepted) endBullshit();
    if (back) {
        if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();
        VzG::switchState(PlayState::isStoryMode ? PlayStateLinks::storyMenuState()
                                                : PlayStateLinks::freeplayState());
        // The flag must be cleared after this test, or the replay settings would not be given
        // back.
        if (PlayState::loadRep) PlayState::giveBackReplaySettings();
        PlayState::loadRep = false;
    }
}

void GameOverSubstate::endBullshit() {
    // A second confirm would otherwise replay the pose and sound and queue another timer and state
    // switch.
    if (isEnding) return;
    isEnding = true;
    bf->playAnim("deathConfirm", true);
    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();
    if (VzG::sound) VzG::sound->play(Paths::music("gameOverEnd" + stageSuffix));
    auto timer = make<vudizi::util::VzTimer>();
    // The fade of 2 follows the 0.7 wait, so the switch comes about 2.7 after confirm. Neither
    // callback captures this substate.
    timer->start(0.7, [](vudizi::util::VzTimer&) {
        VzG::camera->fade(vudizi::util::VzColor(0xFF000000u), 2, false,
                          [] { VzG::switchState(PlayStateLinks::getNextState(make<PlayState>(), false)); });
    });
}

void GameOverSubstate::destroy() {
    bf = nullptr;
    camFollow = nullptr;
    MusicBeatSubstate::destroy();
}

} // namespace game
