/*
 * Fills in the description a transition effect is built from, replacing absent values with
 * defaults, and releases its parts again. A fade reads the direction, region and tween options
 * through their pointers, so it must be built and started before destroy clears them.
 */
#include "engine/addons/transition/TransitionData.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"

namespace vudizi::addons::transition {

TransitionData::TransitionData() = default;
TransitionData::~TransitionData() = default;

void TransitionData::construct(std::optional<std::string> newType, util::VzColor newColor, double newDuration,
                               Ref<math::VzPoint> newDirection, std::optional<TransitionTileData> newTileData,
                               Ref<math::VzRect> newRegion) {
    type = newType ? std::move(*newType) : "fade";
    tileData = std::move(newTileData);
    color = newColor;
    duration = newDuration;
    // The default direction of (0, 0) makes a fade change its alpha instead of sliding.
    direction = newDirection ? std::move(newDirection) : make<math::VzPoint>(0, 0);
    // Created here because TransitionFade::start writes its completion into the options without
    // checking for null.
    tweenOptions = std::make_unique<tweens::TweenOptions>();
    region = newRegion ? std::move(newRegion) : make<math::VzRect>(0, 0, VzG::width, VzG::height);
}

// Safe twice: the options are looked at only while they are still there.
void TransitionData::destroy() {
    tileData.reset();
    direction = nullptr;
    if (tweenOptions) {
        tweenOptions->onComplete = nullptr;
        tweenOptions->ease = nullptr;
    }
    tweenOptions.reset();
    region = nullptr;
}

} // namespace vudizi::addons::transition
