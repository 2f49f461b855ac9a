/*
 * Steps a position through a list of frame numbers as time passes. update turns elapsed time into
 * single steps, and set_curFrame takes each step, detects the end, looks up the frame number and
 * passes it to set_curIndex. Either of finished and paused halts update, and the end of a run is
 * reported to the parent by name.
 */
#include "engine/sprites/animation/VzAnimation.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/sprites/animation/VzAnimationController.h"

namespace vudizi::animation {

namespace {
int32_t randomPosition(int32_t last) {
    if (last <= 0 || !VzG::random) return 0;
    return VzG::random->int_(0, last);
}
} // namespace

void VzAnimation::construct(VzAnimationController* newParent, std::optional<std::string> newName,
                            VzFrameList newFrames, double newFrameRate, bool newLooped, bool newFlipX,
                            bool newFlipY) {
    VzBaseAnimation::construct(newParent, std::move(newName));
    set_frameRate(newFrameRate);
    looped = newLooped;
    flipX = newFlipX;
    frames = std::move(newFrames);
    flipY = newFlipY;
}

double VzAnimation::set_frameRate(double value) {
    // A rate of zero or less leaves delay at 0, which update takes as standing still and play as
    // finished at once.
    delay = 0;
    frameRate = value;
    if (value > 0) delay = 1.0 / value;
    return value;
}

void VzAnimation::play(bool force, bool newReversed, int32_t frame) {
    paused = false;
    // paused is already cleared, so playing a running animation again in the same direction merely
    // resumes it.
    if (!force && !finished && newReversed == reversed) return;
    reversed = newReversed;
    _frameTimer = 0;
    finished = delay == 0;
    const int32_t last = get_numFrames() - 1;
    if (frame < 0) {
        curFrame = randomPosition(last);
    } else {
        if (frame > last) frame = last;
        if (reversed) frame = last - frame;
        set_curFrame(frame);
    }
    if (finished && parent) parent->fireFinishCallback(name);
}

int32_t VzAnimation::set_curFrame(int32_t frame) {
    const int32_t last = get_numFrames() - 1;
    // t counts in the playing direction: with 4 frames in reverse, frame -1 gives 3 + 1 = 4, which
    // is past the end, so an unlooped run finishes on position 0.
    const int32_t t = reversed ? last - frame : frame;
    if (t < 0) {
        curFrame = randomPosition(last);
    } else if (!looped && t > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = frame;
    }
    // Positions outside the list read as frame 0.
    const int32_t index =
        frames && curFrame >= 0 && curFrame < static_cast<int32_t>(frames->size()) ? (*frames)[curFrame] : 0;
    set_curIndex(index);
    if (finished && parent) parent->fireFinishCallback(name);
    return frame;
}

void VzAnimation::restart() { play(true, reversed); }

void VzAnimation::stop() {
    finished = true;
    paused = true;
}

void VzAnimation::reset() {
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void VzAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void VzAnimation::reverse() {
    reversed = !reversed;
    if (finished) play(false, reversed);
}

void VzAnimation::update(double elapsed) {
    if (delay == 0 || finished || paused) return;
    _frameTimer += elapsed;
    // Catches up after a long step: with delay 0.1 and 0.25 elapsed, two frames pass and 0.05
    // stays in the timer.
    while (_frameTimer > delay && !finished) {
        _frameTimer -= delay;
        if (reversed) {
            set_curFrame(looped && curFrame == 0 ? get_numFrames() - 1 : curFrame - 1);
        } else {
            set_curFrame(looped && curFrame == get_numFrames() - 1 ? 0 : curFrame + 1);
        }
    }
}

Ref<VzBaseAnimation> VzAnimation::clone(VzAnimationController* newParent) {
    // The clone shares the frame list, so appending to one grows both.
    return make<VzAnimation>(newParent, name, frames, frameRate, looped, flipX, flipY);
}

void VzAnimation::destroy() {
    frames = nullptr;
    name = std::nullopt;
    VzBaseAnimation::destroy();
}

} // namespace vudizi::animation
