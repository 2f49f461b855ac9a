#pragma once

#include "engine/addons/transition/TransitionTileData.h"
#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzColor.h"
#include "engine/tweens/TweenOptions.h"
#include "kit/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vudizi::math {
class VzPoint;
class VzRect;
} // namespace vudizi::math

namespace vudizi::addons::transition {

// One screen transition: its kind ("fade", "tiles" or "none"), colour, duration, direction, tile
// sheet, tween options and the screen region it covers.
class TransitionData : public RefCounted, public util::IVzDestroyable {
public:
    std::string type = "fade";
    std::optional<TransitionTileData> tileData;
    util::VzColor color = util::VzColor::WHITE;
    double duration = 1.0;
    Ref<math::VzPoint> direction;
    // The fade writes its own onComplete into these, so descriptions shared by several states
    // hand the latest fade its completion.
    std::unique_ptr<tweens::TweenOptions> tweenOptions;
    Ref<math::VzRect> region;

    TransitionData();
    ~TransitionData() override;
    // A null region is the whole game area as it is at construction.
    void construct(std::optional<std::string> type = std::nullopt, util::VzColor color = util::VzColor::WHITE,
                   double duration = 1.0, Ref<math::VzPoint> direction = nullptr,
                   std::optional<TransitionTileData> tileData = std::nullopt,
                   Ref<math::VzRect> region = nullptr);

    void destroy() override;
};

} // namespace vudizi::addons::transition
