#pragma once

#include "engine/core/VzMatrix.h"
#include "engine/sprites/VzSprite.h"

namespace vudizi::addons::effects {

// A sprite sheared along x and y about its origin, or drawn through a matrix of its user's in
// place of rotation and shear (scale and flips still apply).
class VzSkewedSprite : public VzSprite {
public:
    Ref<math::VzPoint> skew;
    std::optional<math::VzMatrix> transformMatrix;
    bool matrixExposed = false;

    VzSkewedSprite();
    ~VzSkewedSprite() override;
    void construct(double x = 0, double y = 0, const graphics::VzGraphicAsset& simpleGraphic = {});

    void destroy() override;
    void drawComplex(VzCamera* camera) override;
    [[nodiscard]] bool isSimpleRender(VzCamera* camera = nullptr) override;

    void updateSkewMatrix();

    [[nodiscard]] const std::optional<math::VzMatrix>& get_skewMatrix() const { return _skewMatrix; }

protected:
    std::optional<math::VzMatrix> _skewMatrix;
};

} // namespace vudizi::addons::effects
