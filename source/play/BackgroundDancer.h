#pragma once

#include "engine/sprites/VzSprite.h"

namespace game {

// One of the dancers on the limo stage, alternating a left and a right dance on beats.
class BackgroundDancer : public vudizi::VzSprite {
public:
    BackgroundDancer() = default;
    ~BackgroundDancer() override = default;
    void construct(double x, double y);

    // Which dance plays next: the right one when it turns true.
    bool danceDir = false;

    void dance();
};

} // namespace game
