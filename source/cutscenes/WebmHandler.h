#pragma once

#include "kit/Ref.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "source/cutscenes/VideoHandlerBase.h"
#include "video/WebmIo.h"
#include "video/WebmPlayer.h"

#include <optional>
#include <string>

namespace game {

// The video handler in use: it owns the one WebM player bitmap, points it at each new file,
// forwards playback calls and turns the player's events into flags for the cut-scene screen.
class WebmHandler : public VideoHandlerBase {
public:
    static constexpr const char* STARTUP_VIDEO =
        "assets/videos/DO NOT DELETE OR GAME WILL CRASH/dontDelete.webm";

    WebmHandler() = default;
    ~WebmHandler() override = default;

    vudizi::Ref<video::WebmPlayer> webm;
    std::string vidPath;
    vudizi::Ref<video::WebmIo> io;
    bool initialized = false;

    // Builds the handler of the start-up video, registers it with GlobalVideo and returns its
    // player for the program root. A start-up video that is missing or does not open leaves the
    // program without a player (null): cut-scenes then go straight to what follows them.
    [[nodiscard]] static vudizi::Ref<platform::DisplayObject> primeMainPlayer();

    void source(const std::optional<std::string>& path) override;
    // Both open vidPath (an asset id under the asset root); a file that is missing or is no
    // playable video is an Error, and makePlayer then leaves no player behind.
    void makePlayer();
    void updatePlayer();
    void play() override;
    void stop() override;
    void restart() override;
    void update(double elapsed) override;
    void pause() override;
    void resume() override;
    void togglePause() override;
    void clearPause() override;
    void onStop(platform::Event& event);
    void onRestart(platform::Event& event);
    void onPlay(platform::Event& event);
    void onEnd(platform::Event& event);
    void alpha() override;
    void unalpha() override;
    void hide() override;
    void show() override;

    // Stops listening to the player and lets go of it and its file.
    void destroy();

private:
    [[nodiscard]] vudizi::Ref<video::WebmIo> openFile() const;
};

} // namespace game
