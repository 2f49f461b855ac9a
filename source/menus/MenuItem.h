#pragma once

#include "engine/sprites/VzSprite.h"
#include "engine/sprites/VzTypedSpriteGroup.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>

namespace game {

// One week's title picture in the story menu: glides each step towards the slot of its targetY
// (0 = the selected week) and, once chosen, flashes.
class MenuItem : public vudizi::group::VzTypedSpriteGroup<vudizi::VzSprite> {
public:
    double targetY = 0;
    vudizi::Ref<vudizi::VzSprite> week;
    int32_t flashingInt = 0;
    bool isFlashing = false;
    int32_t fakeFramerate = 12;

    MenuItem() = default;
    ~MenuItem() override = default;
    void construct(double x, double y, std::optional<int32_t> weekNum = 0);

    void startFlashing() { isFlashing = true; }
    void update(double elapsed) override;
    void destroy() override;

    // The share of the remaining distance covered in one step at a frame-rate cap; a cap of 0 or
    // less (or none at all) counts as 60.
    [[nodiscard]] static double glideFraction(double fpsCap);
};

} // namespace game
