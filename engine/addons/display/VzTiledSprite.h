#pragma once

#include "engine/sprites/VzSprite.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::addons::display {

// A sprite that stands for an area taller than any texture may be: its hitbox has the full
// height, which it fills by drawing its graphic, one tile, again and again downwards, the last
// copy cut to what is left (its frame stays the tile). Only the copies a camera can see are drawn, so the
// cost of a frame follows the view, not the height. The tiles are drawn unflipped; in the blit render method
// they are copied unscaled and unturned.
class VzTiledSprite : public VzSprite {
public:
    VzTiledSprite();
    ~VzTiledSprite() override;
    // The graphic is the tile, and gives the width; fullHeight is the height it fills (below 1
    // counts as 1).
    void construct(double x, double y, const Ref<graphics::VzGraphic>& tile, int64_t fullHeight);

    [[nodiscard]] int64_t get_fullHeight() const noexcept { return _fullHeight; }
    // Copies of the tile it takes to fill the height.
    [[nodiscard]] int64_t get_tileCount() const noexcept;

    void draw() override;
    [[nodiscard]] bool isOnScreen(VzCamera* camera = nullptr) override;
    void updateHitbox() override;
    void resetHelpers() override;
    // There is no full-size frame bitmap to build: every copy is drawn from the tile itself.
    void calcFrame(bool runOnCpp = false) override;
    void destroy() override;

private:
    void drawTiles(VzCamera* camera);

    int64_t _fullHeight = 1;
    double _tileHeight = 1;
    // The cut copy at the bottom, when the height is no whole number of tiles.
    Frame _lastFrame;
};

} // namespace vudizi::addons::display
