/*
 * Runs a video cut-scene from set-up to the switch to the next screen. create mutes the music,
 * starts the companion sound and then the video, and leaves at once if the video fails. Each
 * update then matches the sound to the rendered frames, acts on the handler's event flags, counts
 * how long a key is held, and clears the flags. Both ways out go through finish, which undoes what
 * create did to the music.
 */
#include "source/cutscenes/VideoState.h"

#include "engine/core/VzG.h"
#include "engine/input/VzKeyboard.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/cutscenes/VideoHandlerBase.h"
#include "source/cutscenes/WebmHandler.h"

#include <algorithm>
#include <exception>

namespace game {

using vudizi::VzG;
using vudizi::text::VzText;
using vudizi::text::VzTextAlign;

const vudizi::ClassInfo& VideoState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<VideoState>("VideoState", &MusicBeatState::staticClass()).done();
    return info;
}

// The frame skip limit is accepted but ignored; a missing autopause counts as false.
void VideoState::construct(const std::string& source, const vudizi::Ref<vudizi::VzState>& toTrans,
                           std::optional<int32_t>, std::optional<bool> autopause) {
    MusicBeatState::construct();
    leSource = source;
    transClass = toTrans;
    autoPause = autopause.value_or(false);
}

// Swaps the first ".webm" for ext, so "a/b.webm" with ".ogg" gives "a/b.ogg". A path without it
// comes back unchanged, which startCompanionSound takes to mean that there is no companion.
std::string VideoState::companion(const std::string& path, const std::string& ext) {
    const std::size_t at = path.find(".webm");
    if (at == std::string::npos) return path;
    std::string out = path;
    out.replace(at, 5, ext);
    return out;
}

void VideoState::create() {
    MusicBeatState::create();
    VzG::autoPause = false;
    doShit = false;

    if (GlobalVideo::isWebm) readFrameCount();

    const vudizi::Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    if (music) {
        // The volume must be read before the music is muted, or finish would restore silence.
        fuckingVolume = music->get_volume();
        music->set_volume(0);
    }

    makeTexts();
    if (GlobalVideo::isWebm) startCompanionSound();

    // Without a player, or with a file it cannot play, the cut-scene is skipped.
    if (!startVideo()) {
        // The sound was started before the video was tried, so a failed video has to silence it
        // here.
        if (vidSound) vidSound->stop();
        useSound = false;
        finish();
        add(skipTxt);
        return;
    }

    // The video's progress is still 1 here; seeking the sound to its very end would finish and
    // free it before the first update brings it back to the start.
    if (vidSound && soundMultiplier < 1) vidSound->set_time(vidSound->get_length() * soundMultiplier);

    doShit = true;
    // Only music that was playing is paused and marked, so finish never resumes music that was
    // already still.
    if (autoPause && music && music->get_playing()) {
        musicPaused = true;
        music->pause();
    }
    add(skipTxt);
}

void VideoState::readFrameCount() {
    const std::optional<std::string> count = platform::Assets::getText(companion(leSource, ".txt"));
    // A missing or unreadable count becomes 0, which update treats as unknown progress.
    videoFrames = count ? vudizi::num::parseInt(*count).value_or(0) : 0;
}

void VideoState::makeTexts() {
    auto black = vudizi::make<vudizi::VzSprite>();
    black->makeGraphic(VzG::width, VzG::height, static_cast<int32_t>(0xFF000000u));
    add(black);

    defaultText =
        "If Your On HTML5\nTap Anything...\nThe Bottom Text Indicates If You\nAre Using HTML5...\n\n"
        "You Are Not Using HTML5...\nThe Video Didnt Load!";
    txt = vudizi::make<VzText>(0, 0, VzG::width, defaultText, 32);
    txt->setFormat(std::string("VCR OSD Mono"), 32, static_cast<int32_t>(0xFFFFFFFFu), VzTextAlign::CENTER);
    txt->screenCenter();
    add(txt);

    skipTxt =
        vudizi::make<VzText>(VzG::width / 1.5, VzG::height - 50, VzG::width, "hold ANY KEY to skip", 32);
    skipTxt->setFormat(std::string("VCR OSD Mono"), 32, static_cast<int32_t>(0xFFFFFFFFu), VzTextAlign::LEFT);
}

void VideoState::startCompanionSound() {
    const std::string ogg = companion(leSource, ".ogg");
    const bool found = ogg != leSource && (platform::Assets::exists(ogg, platform::AssetType::MUSIC) ||
                                           platform::Assets::exists(ogg, platform::AssetType::SOUND));
    if (found && VzG::sound) {
        vidSound = VzG::sound->play(ogg);
        useSound = vidSound != nullptr;
    }
}

bool VideoState::startVideo() {
    _handler = GlobalVideo::get();
    if (!_handler) {
        vudizi::trace("Skipping the video " + leSource + ": there is no video player");
        return false;
    }
    // The path must be set before updatePlayer, which opens it and throws if the file is missing.
    // updatePlayer belongs to WebmHandler alone, hence the cast. Any exception on the way hides
    // the picture and is reported as false, so create can skip the scene.
    try {
        _handler->source(leSource);
        _handler->clearPause();
        if (GlobalVideo::isWebm) {
            if (auto* webm = dynamic_cast<WebmHandler*>(_handler.get())) webm->updatePlayer();
        }
        _handler->show();
        if (GlobalVideo::isWebm)
            _handler->restart();
        else
            _handler->play();
    } catch (const std::exception& error) {
        vudizi::trace(std::string("Skipping the video: ") + error.what());
        _handler->hide();
        return false;
    }
    return true;
}

void VideoState::finish() {
    // Cleared so that a further update does not mute the music whose volume is restored below.
    notDone = false;
    const vudizi::Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    if (music) music->set_volume(fuckingVolume);
    if (txt) txt->set_text(pauseText);
    if (musicPaused) {
        musicPaused = false;
        if (music) music->resume();
    }
    // Set to true whatever it was before create turned it off.
    VzG::autoPause = true;
    VzG::switchState(transClass);
}

void VideoState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    if (!_handler) return;
    auto* webm = dynamic_cast<WebmHandler*>(_handler.get());
    const video::WebmPlayer* player = webm ? webm->webm.get() : nullptr;

    // Without a frame count the picture's progress is unknown, and the sound plays on its own.
    if (useSound && vidSound && player && videoFrames > 0) {
        const bool wasHitOnce = player->wasHitOnce;
        // Progress is the share of frames rendered: 150 of 300 gives 0.5, which puts a 20000 ms
        // sound at 10000 ms. The clamp holds it at 1 if more frames are rendered than the count
        // file states.
        soundMultiplier = std::clamp(double(player->renderedCount) / double(videoFrames), 0.0, 1.0);
        if (doShit) {
            const double target = soundMultiplier * vidSound->get_length();
            const double time = vidSound->get_time();
            // Drift under 100 ms is tolerated, so the sound is not sought on every step. With a
            // target of 10000, a time of 9950 stays and 9900 is corrected.
            if (time >= target + 100 || time <= target - 100) vidSound->set_time(target);
        }
        if (wasHitOnce) {
            // Progress falling to 0 means the picture is back at its start: the sound waits there,
            // rewound, until a frame is rendered and the next branch resumes it. As
            // prevSoundMultiplier starts at 1, a first reading of 0 also counts as a fall.
            if (soundMultiplier == 0 && prevSoundMultiplier != 0) {
                vidSound->pause();
                vidSound->set_time(0);
            }
            if (soundMultiplier != 0 && prevSoundMultiplier == 0) {
                vidSound->resume();
                vidSound->set_time(vidSound->get_length() * soundMultiplier);
            }
            prevSoundMultiplier = soundMultiplier;
        }
    }

    const vudizi::Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    // Repeated every step, so a volume change made during the video does not bring the music back.
    if (notDone && music) music->set_volume(0);

    _handler->update(elapsed);

    // A stop alone only hides the picture and texts; it takes ended, further down, to leave the
    // screen.
    if (_handler->ended || _handler->stopped) {
        txt->set_visible(false);
        skipTxt->set_visible(false);
        _handler->hide();
        _handler->stop();
    }

    if (crashMoment > 0) --crashMoment;

    const bool anyKey = VzG::keys && VzG::keys->pressed->get_ANY();
    // The first held step needs crashMoment at 0; itsTooLate then lets the following steps count
    // although each one resets the cool-down to 16. After a release, a new hold counts from the
    // 16th step after the last held one.
    if ((anyKey && crashMoment <= 0) || (itsTooLate && anyKey)) {
        ++holdTimer;
        crashMoment = HOLD_COOL_DOWN;
        itsTooLate = true;
        _handler->alpha();
        txt->set_visible(false);
        // The skip comes on the 101st counted step in a row, as the test is strictly greater than
        // 100.
        if (holdTimer > SKIP_HOLD_STEPS) {
            skipTxt->set_visible(false);
            _handler->hide();
            _handler->stop();
            finish();
        }
    } else if (!_handler->paused) {
        _handler->unalpha();
        holdTimer = 0;
        itsTooLate = false;
    }

    if (_handler->ended) finish();

    if (_handler->played || _handler->restarted) _handler->show();

    // The flags are cleared last, so each event is acted on in one step only, including a stop
    // that the calls above raise at once.
    _handler->restarted = false;
    _handler->played = false;
    _handler->stopped = false;
    _handler->ended = false;
}

} // namespace game
