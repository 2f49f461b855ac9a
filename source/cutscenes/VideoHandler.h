#pragma once

#include "kit/Ref.h"
#include "platform/display/Sprite.h"
#include "source/cutscenes/VideoHandlerBase.h"

#include <optional>
#include <string>

namespace game {

// A handler over a network-stream video. This platform has no such stream: the handler keeps
// its flags and its display object but plays nothing, and nothing in the game registers it.
class VideoHandler : public VideoHandlerBase {
public:
    VideoHandler() = default;
    ~VideoHandler() override = default;

    // Stands for the kit's video display object.
    vudizi::Ref<platform::Sprite> video;
    bool isReady = false;
    bool addOverlay = false;
    std::string vidPath;
    // Ignores the player's stop events: a stop then does not mark the video stopped.
    bool ignoreShit = false;

    void source(const std::optional<std::string>& path) override;
    void init1();
    void init2();
    void play() override;
    void stop() override;
    void restart() override;
    void update(double elapsed) override;
    void pause() override;
    void resume() override;
    void togglePause() override;
    void clearPause() override;
    void onPlay(const std::string& code);
    void onEnd(const std::string& code);
    void onRestart();
    void onStop();
    void alpha() override;
    void unalpha() override;
    void hide() override;
    void show() override;
};

} // namespace game
