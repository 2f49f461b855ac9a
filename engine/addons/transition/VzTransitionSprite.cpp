/*
 * Runs one tile as a small state machine driven by a countdown and by the end of its animation.
 * start() stores the wanted status, update() counts up to the delay, and onTime() hands the status
 * to setStatus(), which plays the matching animation. When a moving animation ends, onFinishAnim()
 * settles the tile into the matching resting status.
 */
#include "engine/addons/transition/VzTransitionSprite.h"

#include "engine/addons/transition/GraphicTransTileDiamond.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimationController.h"

#include <vector>

namespace vudizi::addons::transition {

VzTransitionSprite::VzTransitionSprite() = default;
VzTransitionSprite::~VzTransitionSprite() = default;

void VzTransitionSprite::construct(double x, double y, double delay, const graphics::VzGraphicAsset& graphic,
                                   int32_t frameWidth, int32_t frameHeight, int32_t frameRate) {
    // The countdown is already armed here with UNSET pending, so a tile updated past its delay
    // without a start() turns to the "empty" animation.
    _newStatus = EffectStatus::UNSET;
    status = EffectStatus::IN;
    _starting = true;
    _finished = false;
    VzSprite::construct(x, y);

    graphics::VzGraphicAsset sheet = graphic;
    if (sheet.isNull()) {
        sheet = graphics::VzGraphic::fromClass(GraphicTransTileDiamond::bitmapClass());
        frameWidth = 32;
        frameHeight = 32;
    }
    _delay = delay;
    loadGraphic(sheet, true, frameWidth, frameHeight);
    if (this->graphic) {
        // Kept across state switches: the next state's entering tiles use the same sheet.
        this->graphic->persist = true;
        this->graphic->set_destroyOnNoUse(false);
    }

    // Frame 0 is empty, the last frame is full and those between are the movement: 10 frames give
    // 1 to 8 for "in" and 8 to 1 for "out". A sheet of two frames or fewer leaves both movements
    // without frames.
    const int32_t n = numFrames;
    std::vector<int32_t> growing;
    for (int32_t i = 1; i <= n - 2; ++i) growing.push_back(i);
    const std::vector<int32_t> shrinking(growing.rbegin(), growing.rend());
    animation->add("empty", std::vector<int32_t>{0}, 0, false);
    animation->add("in", growing, frameRate, false);
    animation->add("full", std::vector<int32_t>{n - 1}, 0, false);
    animation->add("out", shrinking, frameRate, false);

    animation->play(std::string("full"));
    animation->finishCallback = [this](const std::optional<std::string>& name) { onFinishAnim(name); };
    status = EffectStatus::FULL;
}

// The current status and animation stay as they are until the delay is over. The delay itself is
// kept, so the same tile can be started again.
void VzTransitionSprite::start(int32_t newStatus) {
    _starting = true;
    _finished = false;
    _count = 0;
    _newStatus = newStatus;
}

void VzTransitionSprite::startStatus(int32_t newStatus) { setStatus(newStatus); }

// Takes effect at once and leaves a running countdown alone, so a status given to start() still
// replaces this one later.
void VzTransitionSprite::setStatus(int32_t newStatus) {
    std::optional<std::string> name;
    switch (newStatus) {
    case EffectStatus::IN: name = "in"; break;
    case EffectStatus::OUT: name = "out"; break;
    case EffectStatus::EMPTY:
    case EffectStatus::UNSET: name = "empty"; break;
    case EffectStatus::FULL: name = "full"; break;
    default: break;
    }
    animation->play(name);
    animation->finishCallback = [this](const std::optional<std::string>& finished) {
        onFinishAnim(finished);
    };
    status = newStatus;
}

void VzTransitionSprite::onFinishAnim(const std::optional<std::string>&) {
    // Settling plays another animation, whose own end may call back here; the flag lets one end
    // through for each start().
    if (_finished) return;
    _finished = true;
    if (status == EffectStatus::IN)
        setStatus(EffectStatus::FULL);
    else if (status == EffectStatus::OUT)
        setStatus(EffectStatus::EMPTY);
}

void VzTransitionSprite::update(double elapsed) {
    VzSprite::update(elapsed);
    if (!_starting) return;
    _count += elapsed;
    // With a delay of 0.25 s and updates of 0.1 s this fires on the third update; a delay of 0
    // fires on the first.
    if (_count >= _delay) onTime();
}

void VzTransitionSprite::onTime() {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = EffectStatus::UNSET;
}

} // namespace vudizi::addons::transition
