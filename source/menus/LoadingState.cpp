/*
 * Switches to a target screen, either at once or after a loading screen has gathered what a song
 * needs. The static entry points set the asset level, optionally stop the music and pass the
 * target straight through. As a screen, create() opens the songs library, onSongsLibrary()
 * registers one named completion per pending item on a shared MultiCallback, and onLoad() makes
 * the switch. If the songs library cannot be opened, create() skips the waiting and goes to
 * onLoad() directly.
 */
#include "source/menus/LoadingState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Song.h"

#include <filesystem>
#include <system_error>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

const vudizi::ClassInfo& LoadingState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<LoadingState>("LoadingState", &MusicBeatState::staticClass()).done();
    return info;
}

namespace {

void stopMenuMusic() {
    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();
}

} // namespace

void LoadingState::loadAndSwitchState(const Ref<vudizi::VzState>& target, bool stopMusic) {
    VzG::switchState(getNextState(target, stopMusic));
}

// Sets the level before the target is handed back, so paths looked up afterwards resolve against
// the current week; storyWeek 3 gives "week3".
Ref<vudizi::VzState> LoadingState::getNextState(const Ref<vudizi::VzState>& target, bool stopMusic) {
    Paths::setCurrentLevel("week" + std::to_string(PlayState::storyWeek));
    if (stopMusic) stopMenuMusic();
    return target;
}

std::string LoadingState::getSongPath() { return Paths::inst(PlayState::songTitle()); }

std::string LoadingState::getVocalPath() { return Paths::voices(PlayState::songTitle()); }

// Returns an already registered library first. Otherwise the manifest must exist on disk before a
// load is tried, and each way of failing yields its own message instead of an exception. Only
// vudizi::Error is turned into a message; other exceptions pass through.
LoadingState::SongsLibrary LoadingState::initSongsManifest() {
    const std::string id = "songs";
    if (auto library = platform::Assets::getLibrary(id)) return library;
    // The error_code overload keeps a file system failure from throwing; it then counts as no
    // manifest.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(platform::Assets::root() / "manifest" / (id + ".json"), ec))
        return std::string("There is no asset library with an ID of \"" + id + "\"");
    try {
        if (auto library = platform::Assets::loadLibrary(id)) return library;
        return std::string("Cannot open library \"" + id + "\"");
    } catch (const vudizi::Error&) {
        return std::string("Cannot parse asset manifest for library \"" + id + "\"");
    }
}

void LoadingState::construct(const Ref<vudizi::VzState>& newTarget, bool newStopMusic) {
    MusicBeatState::construct();
    target = newTarget;
    stopMusic = newStopMusic;
}

void LoadingState::create() {
    auto loading = make<vudizi::VzSprite>(0, 0, Paths::image("vexlin/loading", "shared"));
    loading->scrollFactor->set(0, 0);
    add(loading);
    const SongsLibrary songs = initSongsManifest();
    if (const auto* why = std::get_if<std::string>(&songs)) {
        // Waiting on a library that will never open would leave the player on this screen.
        vudizi::trace("Loading screen: " + *why + "; going on without it");
        completeNextStep([this] { onLoad(); });
    } else {
        completeNextStep([this] { onSongsLibrary(); });
    }
    MusicBeatState::create();
}

void LoadingState::onSongsLibrary() {
    callbacks = make<MultiCallback>([this] { onLoad(); });
    // Registered before the checks and completed by the timer below, so a completion is
    // outstanding however quickly the assets are ready.
    const auto introComplete = callbacks->add("introComplete");
    checkLoadSong(getSongPath());
    if (PlayState::SONG && PlayState::SONG->needsVoices) checkLoadSong(getVocalPath());
    checkLibrary("shared");
    checkLibrary(PlayState::storyWeek > 0 ? "week" + std::to_string(PlayState::storyWeek) : "tutorial");
    if (VzG::camera) VzG::camera->fade(VzG::camera->bgColor, 0.5, true);
    // The 0.5 matches the fade's duration, so the screen lasts 0.5 + 1.0 = 1.5 seconds at the
    // least.
    startTimer(0.5 + MIN_TIME, introComplete);
}

void LoadingState::completeNextStep(std::function<void()> fire) { startTimer(0, std::move(fire)); }

void LoadingState::checkLoadSong(const std::string& path) {
    if (!callbacks) return;
    // Sounds are read when played, so a sound that is there is ready at once.
    const auto done = callbacks->add("song:" + path);
    completeNextStep(done);
}

// A library that is already loaded registers nothing and returns at once. One without a manifest
// throws, unlike the songs library, whose absence is only traced.
void LoadingState::checkLibrary(const std::string& library) {
    vudizi::trace(std::string(platform::Assets::hasLibrary(library) ? "true" : "false"));
    if (platform::Assets::getLibrary(library)) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(platform::Assets::root() / "manifest" / (library + ".json"), ec))
        throw vudizi::Error("Missing library: " + library);
    if (!callbacks) return;
    const auto done = callbacks->add("library:" + library);
    (void)platform::Assets::loadLibrary(library);
    completeNextStep(done);
}

void LoadingState::onLoad() {
    if (stopMusic) stopMenuMusic();
    // With a null target the screen stays where it is.
    if (target) VzG::switchState(target);
}

void LoadingState::destroy() {
    MusicBeatState::destroy();
    callbacks = nullptr;
}

} // namespace game
