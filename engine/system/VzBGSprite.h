#pragma once

#include "engine/sprites/VzSprite.h"

namespace vudizi::system {

// One white pixel stretched over the whole view of each of its cameras, tinted by its own pixel
// or colour: a background that costs one quad per camera in the tile method.
class VzBGSprite : public VzSprite {
    VZ_CLASS_INFO()
public:
    VzBGSprite() = default;
    void construct();

    void draw() override;
};

} // namespace vudizi::system
