#pragma once

#include "engine/addons/effects/chainable/IVzEffect.h"
#include "engine/sprites/VzSprite.h"

#include <optional>
#include <vector>

namespace vudizi::addons::effects::chainable {

// Shows another sprite's current frame after running it through a chain of bitmap effects. The
// target need not be updated or drawn itself; this sprite advances its animation.
class VzEffectSprite : public VzSprite {
public:
    using Effects = std::vector<Ref<IVzEffect>>;

    bool effectsEnabled = true;
    Ref<VzSprite> target;
    bool updateTargetAnimation = true;
    Effects effects;

    VzEffectSprite();
    ~VzEffectSprite() override;
    void construct(const Ref<VzSprite>& target, std::optional<Effects> effects = std::nullopt);

    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    Ref<math::VzPoint> getScreenPosition(Ref<math::VzPoint> point = nullptr,
                                         VzCamera* camera = nullptr) override;

    [[nodiscard]] const Ref<math::VzPoint>& get_effectOffset() const { return _effectOffset; }

private:
    Ref<math::VzPoint> _effectOffset;
};

} // namespace vudizi::addons::effects::chainable
