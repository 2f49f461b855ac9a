#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/menus/MultiCallback.h"
#include "source/rhythm/MusicBeatState.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class AssetLibrary;
}

namespace game {

// The door every screen goes through into or out of a song: it sets the asset level of the story
// week, stops the music when asked and hands back the target itself. As a screen it waits for
// the song's sounds and the week's libraries, and for a minimum time, before switching on.
class LoadingState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    static constexpr double MIN_TIME = 1.0;

    // The songs library, or why it could not be opened.
    using SongsLibrary = std::variant<vudizi::Ref<platform::AssetLibrary>, std::string>;

    vudizi::Ref<vudizi::VzState> target;
    bool stopMusic = false;
    vudizi::Ref<MultiCallback> callbacks;

    static void loadAndSwitchState(const vudizi::Ref<vudizi::VzState>& target, bool stopMusic = false);
    [[nodiscard]] static vudizi::Ref<vudizi::VzState> getNextState(const vudizi::Ref<vudizi::VzState>& target,
                                                                   bool stopMusic = false);
    [[nodiscard]] static std::string getSongPath();
    [[nodiscard]] static std::string getVocalPath();
    [[nodiscard]] static SongsLibrary initSongsManifest();

    LoadingState() = default;
    ~LoadingState() override = default;
    void construct(const vudizi::Ref<vudizi::VzState>& target, bool stopMusic);

    void create() override;
    void beatHit() override {}
    void destroy() override;

    void checkLoadSong(const std::string& path);
    void checkLibrary(const std::string& library);
    void onLoad();

private:
    void onSongsLibrary();
    // The platform loads synchronously; completions are handed over on the next step so the
    // countdown behaves as it would with loads that finish later.
    void completeNextStep(std::function<void()> fire);
};

} // namespace game
