/*
 * Draws a sprite through a matrix that adds shear to the usual scale and rotation, or uses the
 * caller's own matrix instead of both. Plain blitting is allowed only while neither is in effect;
 * otherwise drawComplex builds the matrix anew for each draw, so changes to skew show without a
 * further call.
 */
#include "engine/addons/effects/VzSkewedSprite.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/frames/VzFrame.h"

#include <cmath>
#include <numbers>

namespace vudizi::addons::effects {

VzSkewedSprite::VzSkewedSprite() = default;
VzSkewedSprite::~VzSkewedSprite() = default;

void VzSkewedSprite::construct(double newX, double newY, const graphics::VzGraphicAsset& simpleGraphic) {
    skew = math::VzPoint::get();
    transformMatrix = math::VzMatrix();
    matrixExposed = false;
    _skewMatrix = math::VzMatrix();
    VzSprite::construct(newX, newY, simpleGraphic);
}

void VzSkewedSprite::destroy() {
    if (skew) skew->put();
    skew = nullptr;
    _skewMatrix.reset();
    transformMatrix.reset();
    VzSprite::destroy();
}

bool VzSkewedSprite::isSimpleRender(VzCamera* camera) {
    if (!VzG::renderBlit) return false;
    return VzSprite::isSimpleRender(camera) && skew && skew->x == 0 && skew->y == 0 && !matrixExposed;
}

void VzSkewedSprite::updateSkewMatrix() {
    // destroy empties the optional, so it is filled again here; drawComplex dereferences it right
    // after this call.
    if (!_skewMatrix) _skewMatrix = math::VzMatrix();
    _skewMatrix->identity();
    if (!skew || (skew->x == 0 && skew->y == 0)) return;
    _skewMatrix->b = std::tan(skew->y * std::numbers::pi / 180);
    // c adds a share of y to x. A skew x of 45 degrees gives tan = 1, so a point 10 below the
    // origin moves 10 to the right.
    _skewMatrix->c = std::tan(skew->x * std::numbers::pi / 180);
}

void VzSkewedSprite::drawComplex(VzCamera* camera) {
    if (!_frame) return;
    _frame->prepareMatrix(_matrix, graphics::frames::VzFrameAngle::ANGLE_0, checkFlipX(), checkFlipY());
    // The origin is moved to zero first so that scale, rotation and shear leave it in place; it is
    // added back through _point at the end.
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    if (matrixExposed) {
        if (transformMatrix) _matrix.concat(*transformMatrix);
    } else {
        if (bakedRotationAngle <= 0) {
            updateTrig();
            if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
        }
        updateSkewMatrix();
        _matrix.concat(*_skewMatrix);
    }
    _point->add(origin->x, origin->y);
    if (isPixelPerfectRender(camera)) _point->floor();
    _matrix.translate(_point->x, _point->y);
    camera->drawPixels(_frame, framePixels, _matrix, &colorTransform, blend, antialiasing);
}

} // namespace vudizi::addons::effects
