#pragma once

#include "engine/sprites/VzSprite.h"

namespace game {

// A one-shot effect sprite of the mod stage: it hides itself once its animation has played out.
// Its creator gives it frames and animations.
class VexlinThing : public vudizi::VzSprite {
public:
    VexlinThing() = default;
    ~VexlinThing() override = default;
    void construct(double x, double y);

    void update(double elapsed) override;
};

} // namespace game
