#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/system/VzSound.h"
#include "engine/system/VzSoundAsset.h"
#include "engine/system/VzSoundGroup.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Sound;
}

namespace vudizi::util {
class VzSave;
}

namespace vudizi::system::frontEnds {

// The engine's sound service behind VzG::sound: the one music track, a recyclable list of
// effects, the default groups, the global volume and mute with their keys, and the tray.
class SoundFrontEnd : public RefCounted {
public:
    using Callback = VzSound::Callback;

    SoundFrontEnd();
    ~SoundFrontEnd() override;
    void construct();

    Ref<VzSound> music;
    bool muted = false;
    std::function<void(double)> volumeHandler;
    std::vector<int32_t> volumeUpKeys;
    std::vector<int32_t> volumeDownKeys;
    std::vector<int32_t> muteKeys;
    bool soundTrayEnabled = true;
    Ref<VzSoundGroup> defaultMusicGroup;
    Ref<VzSoundGroup> defaultSoundGroup;
    Ref<group::VzTypedGroup<VzSound>> list;
    // Write through set_volume.
    double volume = 1.0;

    void playMusic(const VzSoundAsset& music, double volume = 1.0, bool looped = true,
                   const Ref<VzSoundGroup>& group = nullptr);
    Ref<VzSound> load(const VzSoundAsset& embeddedSound = nullptr, double volume = 1.0, bool looped = false,
                      const Ref<VzSoundGroup>& group = nullptr, bool autoDestroy = false,
                      bool autoPlay = false, const std::string* url = nullptr, Callback onComplete = nullptr,
                      Callback onLoad = nullptr);
    Ref<VzSound> loadHelper(const Ref<VzSound>& sound, double volume, const Ref<VzSoundGroup>& group,
                            bool autoPlay = false);
    [[nodiscard]] Ref<platform::Sound> cache(const std::string& embeddedSound);
    void cacheAll();
    Ref<VzSound> play(const VzSoundAsset& embeddedSound, double volume = 1.0, bool looped = false,
                      const Ref<VzSoundGroup>& group = nullptr, bool autoDestroy = true,
                      Callback onComplete = nullptr);
    Ref<VzSound> stream(const std::string* url, double volume = 1.0, bool looped = false,
                        const Ref<VzSoundGroup>& group = nullptr, bool autoDestroy = true,
                        Callback onComplete = nullptr, Callback onLoad = nullptr);
    void pause();
    void resume();
    void destroy(bool forceDestroy = false);
    void destroySound(const Ref<VzSound>& sound);
    void toggleMuted();
    void changeVolume(double amount);
    void showSoundTray();
    void update(double elapsed);
    void onFocusLost();
    void onFocus();
    void loadSavedPrefs();
    double set_volume(double value);
    [[nodiscard]] double get_volume() const { return volume; }

    // Where the tray keeps "volume" and "mute": the engine's own "vudizi" slot, which is where
    // loadSavedPrefs reads them at the next start, whichever slot the game has bound since.
    [[nodiscard]] Ref<util::VzSave> prefsSave();
    // Writes the volume and mute into the engine's slot and flushes it.
    void savePrefs();

private:
    Ref<util::VzSave> _prefsSave;
};

} // namespace vudizi::system::frontEnds
