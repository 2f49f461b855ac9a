#pragma once

#include "engine/sprites/VzSprite.h"

namespace game {

// The crowd of girls on the pixel school stage, alternating a left and a right dance on beats.
class BackgroundGirls : public vudizi::VzSprite {
public:
    BackgroundGirls() = default;
    ~BackgroundGirls() override = default;
    void construct(double x, double y);

    // Which dance plays next: the right one when it turns true.
    bool danceDir = false;

    // Both dances take the dissuaded crowd's frames; the alternation carries on from where it was.
    void getScared();
    void dance();
};

} // namespace game
