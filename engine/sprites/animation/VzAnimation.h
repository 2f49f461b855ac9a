#pragma once

#include "engine/sprites/animation/VzBaseAnimation.h"

#include <memory>
#include <vector>

namespace vudizi::animation {

// Frame positions shared between an animation and whoever built it: appending to the list of an
// animation grows the caller's list too.
using VzFrameList = std::shared_ptr<std::vector<int32_t>>;

// A timed sequence of frame positions with looping, reversing, pausing and its own flips.
class VzAnimation : public VzBaseAnimation {
public:
    void construct(VzAnimationController* parent, std::optional<std::string> name, VzFrameList frames,
                   double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);

    double frameRate = 0;
    int32_t curFrame = 0;
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    VzFrameList frames;

    [[nodiscard]] int32_t get_numFrames() const noexcept {
        return frames ? static_cast<int32_t>(frames->size()) : 0;
    }
    double set_frameRate(double value);
    int32_t set_curFrame(int32_t frame);

    void play(bool force = false, bool reversed = false, int32_t frame = 0);
    void restart();
    void stop();
    void reset();
    void finish();
    void pause() { paused = true; }
    void resume() { paused = false; }
    void reverse();

    void update(double elapsed) override;
    Ref<VzBaseAnimation> clone(VzAnimationController* parent) override;
    void destroy() override;

private:
    double _frameTimer = 0;
};

} // namespace vudizi::animation
