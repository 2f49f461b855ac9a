/*
 * Plays one music track and a recycled list of effects, and turns key presses into changes of the
 * global volume. Music lives outside the list, so each pass over the sounds handles it separately.
 * Effects from load, play and stream take a slot from the list and pass through loadHelper for
 * volume and group. The global volume reaches the output through volumeHandler, which gets 0 while
 * muted, and the level and mute flag are read from a save in construct and written by savePrefs.
 */
#include "engine/system/frontEnds/SoundFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzSave.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/VzAssets.h"
#include "engine/system/ui/VzSoundTray.h"
#include "platform/display/Sound.h"

#include <algorithm>
#include <cmath>

namespace vudizi::system::frontEnds {

namespace {
constexpr std::string_view ENGINE_SLOT = "vudizi";

Ref<VzSound> makeSound() { return make<VzSound>(); }
} // namespace

SoundFrontEnd::SoundFrontEnd() = default;
SoundFrontEnd::~SoundFrontEnd() = default;

void SoundFrontEnd::construct() {
    volume = 1.0;
    list = make<group::VzTypedGroup<VzSound>>();
    defaultSoundGroup = make<VzSoundGroup>(1.0);
    defaultMusicGroup = make<VzSoundGroup>(1.0);
    soundTrayEnabled = true;
    muteKeys = {input::VzKey::ZERO, input::VzKey::NUMPADZERO};
    volumeDownKeys = {input::VzKey::MINUS, input::VzKey::NUMPADMINUS};
    volumeUpKeys = {input::VzKey::PLUS, input::VzKey::NUMPADPLUS};
    muted = false;
    // Must come last, as the saved volume and mute replace the defaults set above.
    loadSavedPrefs();
}

void SoundFrontEnd::playMusic(const VzSoundAsset& asset, double volume, bool looped,
                              const Ref<VzSoundGroup>& group) {
    if (!music)
        music = make<VzSound>();
    else if (music->active)
        music->stop();
    // The same object serves one track after another, so a playing track is stopped first and
    // autoDestroy is off.
    music->loadEmbedded(asset, looped, false, nullptr);
    music->set_volume(volume);
    // Lets the music outlive a plain destroy(); only destroy(true) or a direct destroySound ends
    // it.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup);
    music->play();
}

Ref<VzSound> SoundFrontEnd::load(const VzSoundAsset& embeddedSound, double volume, bool looped,
                                 const Ref<VzSoundGroup>& group, bool autoDestroy, bool autoPlay,
                                 const std::string* url, Callback onComplete, Callback onLoad) {
    // With neither source there is nothing to load, so no slot is taken. When both are given, the
    // embedded sound wins and the url is ignored.
    if (embeddedSound.isNull() && !url) return nullptr;
    const Ref<VzSound> sound = list->recycle(&VzSound::staticClass(), makeSound);
    if (!embeddedSound.isNull()) {
        sound->loadEmbedded(embeddedSound, looped, autoDestroy, std::move(onComplete));
        loadHelper(sound, volume, group, autoPlay);
        // No stream is awaited on this path, so onLoad runs before load returns, and only if the
        // sound object holds data.
        if (onLoad && sound->sound()) onLoad();
    } else {
        Callback loadCallback = onLoad;
        if (autoPlay) {
            // A plain pointer is captured so that a sound storing this callback does not own
            // itself. The Ref made inside keeps it alive while play and onLoad run.
            VzSound* target = sound.get();
            loadCallback = [target, onLoad] {
                const Ref<VzSound> held(target);
                held->play();
                if (onLoad) onLoad();
            };
        }
        sound->loadStream(*url, looped, autoDestroy, std::move(onComplete), std::move(loadCallback));
        // autoPlay is left out here, because a stream starts from its load callback rather than at
        // once.
        loadHelper(sound, volume, group);
    }
    return sound;
}

Ref<VzSound> SoundFrontEnd::loadHelper(const Ref<VzSound>& sound, double volume,
                                       const Ref<VzSoundGroup>& group, bool autoPlay) {
    sound->set_volume(volume);
    if (autoPlay) sound->play();
    // Without a group an effect joins the default sound group, whereas playMusic falls back to the
    // music group.
    sound->set_group(group ? group : defaultSoundGroup);
    return sound;
}

Ref<platform::Sound> SoundFrontEnd::cache(const std::string& embeddedSound) {
    if (!VzAssets::soundAssetExists(embeddedSound)) return nullptr;
    return VzAssets::librarySound(embeddedSound);
}

void SoundFrontEnd::cacheAll() {
    // The listing function may be unset, in which case nothing is preloaded.
    if (!VzAssets::soundLibrary.list) return;
    for (const std::string& id : VzAssets::soundLibrary.list("SOUND"))
        if (VzAssets::soundAssetExists(id)) (void)VzAssets::librarySound(id);
}

Ref<VzSound> SoundFrontEnd::play(const VzSoundAsset& embeddedSound, double volume, bool looped,
                                 const Ref<VzSoundGroup>& group, bool autoDestroy, Callback onComplete) {
    // An id that names no sound still takes a slot and plays nothing.
    VzSoundAsset asset = embeddedSound;
    // An id is resolved through cache first, which gives null for an unknown one; other kinds of
    // asset go on unchanged.
    if (const std::string* id = embeddedSound.id()) asset = VzSoundAsset(cache(*id));
    const Ref<VzSound> sound = list->recycle(&VzSound::staticClass(), makeSound);
    sound->loadEmbedded(asset, looped, autoDestroy, std::move(onComplete));
    return loadHelper(sound, volume, group, true);
}

Ref<VzSound> SoundFrontEnd::stream(const std::string* url, double volume, bool looped,
                                   const Ref<VzSoundGroup>& group, bool autoDestroy, Callback onComplete,
                                   Callback onLoad) {
    if (!url) return nullptr;
    // The null asset sends load down its url branch, and the true makes the stream play once
    // loaded.
    return load(nullptr, volume, looped, group, autoDestroy, true, url, std::move(onComplete),
                std::move(onLoad));
}

void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    // Indexing with a fresh size and a held Ref keeps the pass valid if a call changes the group.
    for (std::size_t i = 0; i < list->members.size(); ++i) {
        const Ref<VzSound> sound = list->members[i];
        if (sound && sound->exists && sound->active) sound->pause();
    }
}

void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (std::size_t i = 0; i < list->members.size(); ++i) {
        const Ref<VzSound> sound = list->members[i];
        if (sound && sound->exists) sound->resume();
    }
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    // Dropping the Ref as well makes the next playMusic create a new object.
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music);
        music = nullptr;
    }
    for (std::size_t i = 0; i < list->members.size(); ++i) {
        const Ref<VzSound> sound = list->members[i];
        // Effects are destroyed but not taken out of the list here.
        if (sound && (forceDestroy || !sound->persist)) destroySound(sound);
    }
}

void SoundFrontEnd::destroySound(const Ref<VzSound>& sound) {
    if (!sound) return;
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    // The stored volume is untouched, so muting at 0.6 sends 0 and unmuting sends 0.6 again.
    if (volumeHandler) volumeHandler(muted ? 0.0 : volume);
    showSoundTray();
}

void SoundFrontEnd::changeVolume(double amount) {
    // Cleared before set_volume, which would otherwise send 0. Muted at 0.5, one press of volume
    // up sends 0.6 and the sound is back.
    muted = false;
    set_volume(volume + amount);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    if (VzG::game && VzG::game->soundTray && soundTrayEnabled) VzG::game->soundTray->show();
}

void SoundFrontEnd::update(double elapsed) {
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);
    if (!VzG::keys) return;
    using input::VzInputState;
    // The chain allows one action per update, with mute first, then up, then down. Acting on
    // release means that a held key counts once.
    if (VzG::keys->checkKeyArrayState(&muteKeys, VzInputState::JUST_RELEASED))
        toggleMuted();
    else if (VzG::keys->checkKeyArrayState(&volumeUpKeys, VzInputState::JUST_RELEASED))
        changeVolume(0.1);
    else if (VzG::keys->checkKeyArrayState(&volumeDownKeys, VzInputState::JUST_RELEASED))
        changeVolume(-0.1);
}

void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (std::size_t i = 0; i < list->members.size(); ++i) {
        const Ref<VzSound> sound = list->members[i];
        if (sound) sound->onFocusLost();
    }
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (std::size_t i = 0; i < list->members.size(); ++i) {
        const Ref<VzSound> sound = list->members[i];
        if (sound) sound->onFocus();
    }
}

void SoundFrontEnd::loadSavedPrefs() {
    if (!VzG::save) return;
    const Dynamic& data = VzG::save->data;
    // The slot is a player's file: only a finite number and a boolean are taken.
    const Dynamic& savedVolume = data["volume"];
    // Going through set_volume clamps the saved number, so a stored 7 becomes 1.0.
    if (savedVolume.isNumber() && std::isfinite(savedVolume.asFloat())) set_volume(savedVolume.asFloat());
    const Dynamic& savedMute = data["mute"];
    if (savedMute.isBool()) muted = savedMute.asBool();
}

double SoundFrontEnd::set_volume(double value) {
    // NaN is turned into 0 first, as clamp would let it through. A step from 0.95 by 0.1 gives
    // 1.05 and is held at 1.0.
    value = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
    if (volumeHandler) volumeHandler(muted ? 0.0 : value);
    volume = value;
    return value;
}

Ref<util::VzSave> SoundFrontEnd::prefsSave() {
    // When the game's save is already bound to the engine's slot without a path, it is used
    // directly, so two objects do not write the same slot.
    if (VzG::save && VzG::save->name && *VzG::save->name == ENGINE_SLOT && !VzG::save->path) return VzG::save;
    // The private save is kept between calls and made anew once its binding no longer holds.
    if (!_prefsSave || !_prefsSave->checkBinding()) {
        _prefsSave = make<util::VzSave>();
        // A failed bind returns null, and savePrefs then writes nothing.
        if (!_prefsSave->bind(std::string(ENGINE_SLOT))) return nullptr;
    }
    return _prefsSave;
}

void SoundFrontEnd::savePrefs() {
    const Ref<util::VzSave> slot = prefsSave();
    if (!slot) return;
    if (DynamicRecord* record = slot->data.getRecord()) {
        record->set("mute", Dynamic(muted));
        // The level itself is stored even while muted, so a later unmute can return to it.
        record->set("volume", Dynamic(volume));
    }
    slot->flush();
}

} // namespace vudizi::system::frontEnds
