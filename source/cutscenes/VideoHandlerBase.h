#pragma once

#include "kit/Ref.h"

#include <optional>
#include <string>

namespace game {

// What the cut-scene screen asks of a video handler, whichever kind GlobalVideo holds: the
// playback calls and the flags the player's events raise.
class VideoHandlerBase : public vudizi::RefCounted {
public:
    ~VideoHandlerBase() override = default;

    bool stopped = false;
    bool restarted = false;
    bool played = false;
    bool ended = false;
    bool paused = false;

    virtual void source(const std::optional<std::string>& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void restart() = 0;
    virtual void update(double elapsed) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void togglePause() = 0;
    virtual void clearPause() = 0;
    virtual void alpha() = 0;
    virtual void unalpha() = 0;
    virtual void hide() = 0;
    virtual void show() = 0;
};

} // namespace game
