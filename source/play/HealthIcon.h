#pragma once

#include "engine/sprites/VzSprite.h"

#include <optional>
#include <string>

namespace game {

// A character's face on the health bar: the cells of the icon grid registered for one name,
// fixed on the screen, optionally kept just right of another sprite.
class HealthIcon : public vudizi::VzSprite {
public:
    HealthIcon() = default;
    ~HealthIcon() override = default;
    // A null name counts as "bf"; a name without icon cells shows cell 0 of the grid.
    void construct(std::optional<std::string> character = "bf", bool isPlayer = false);

    vudizi::Ref<vudizi::VzSprite> sprTracker;

    void update(double elapsed) override;
};

} // namespace game
