#pragma once

#include "engine/addons/transition/TransitionEffect.h"
#include "engine/addons/transition/VzTransitionSprite.h"
#include "engine/sprites/VzTypedSpriteGroup.h"

#include <cstdint>

namespace vudizi::addons::transition {

// A grid of animated tiles over the region that fill or empty one after another, sweeping in
// the direction of the description.
class TransitionTiles : public TransitionEffect {
public:
    TransitionTiles();
    ~TransitionTiles() override;
    void construct(const Ref<TransitionData>& data);

    void start(int32_t status) override;
    void setStatus(int32_t status) override;
    void update(double elapsed) override;
    void destroy() override;

    // The tiles, in rows from the start corner.
    [[nodiscard]] const Ref<group::VzTypedSpriteGroup<VzTransitionSprite>>& tiles() const noexcept {
        return _grpSprites;
    }

private:
    Ref<group::VzTypedSpriteGroup<VzTransitionSprite>> _grpSprites;
};

} // namespace vudizi::addons::transition
