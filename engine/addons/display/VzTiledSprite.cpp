/*
 * Draws one tile graphic repeatedly downwards so that a sprite can cover a height no single bitmap
 * has to hold. Construction fixes the full height and cuts a shorter frame for the bottom copy if
 * one is needed; the size methods then report the full height instead of the frame's. For each
 * camera, draw tests the whole area, puts the screen position into _point and lets drawTiles work
 * out which copies fall inside the view. Blitting copies them straight, while the other path
 * places them through a matrix.
 */
#include "engine/addons/display/VzTiledSprite.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzImageFrame.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::display {

using graphics::frames::VzFrameAngle;
using graphics::frames::VzFrameType;
using graphics::frames::VzImageFrame;

VzTiledSprite::VzTiledSprite() = default;
VzTiledSprite::~VzTiledSprite() = default;

void VzTiledSprite::construct(double x_, double y_, const Ref<graphics::VzGraphic>& tile,
                              int64_t fullHeight) {
    VzSprite::construct(x_, y_);
    _fullHeight = std::max<int64_t>(1, fullHeight);
    if (!tile || tile->width <= 0 || tile->height <= 0) return;
    _tileHeight = tile->height;
    // A height of 100 with a tile of 40 leaves a rest of 20, so the bottom copy shows the tile's
    // top 20 rows. With no rest, _lastFrame stays null and the bottom copy is a full tile.
    const int64_t rest = _fullHeight % tile->height;
    if (rest != 0) {
        const Ref<VzImageFrame> cut =
            VzImageFrame::fromGraphic(tile, math::VzRect::get(0, 0, tile->width, static_cast<double>(rest)));
        // The tile's graphic keeps the cut among its frames, found again by the next sprite.
        if (cut) _lastFrame = cut->get_frame();
    }
    set_frames(tile->get_imageFrame());
}

int64_t VzTiledSprite::get_tileCount() const noexcept {
    // Rounds up: a height of 100 with a tile of 40 gives 139 / 40 = 3 copies.
    const auto tile = static_cast<int64_t>(_tileHeight);
    return tile > 0 ? (_fullHeight + tile - 1) / tile : 0;
}

void VzTiledSprite::resetHelpers() {
    resetFrameSize();
    set_width(frameWidth);
    set_height(static_cast<double>(_fullHeight));
    origin->set(frameWidth * 0.5, static_cast<double>(_fullHeight) * 0.5);
}

void VzTiledSprite::updateHitbox() {
    const auto full = static_cast<double>(_fullHeight);
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * full);
    // The offset makes up for scaling about the centre. With a full height of 100 and scale 2, the
    // hitbox is 200 high and offset y is -50: the unscaled area starts at y + 50, its centre is at
    // y + 100, and the scaled picture runs from y to y + 200, the same as the hitbox.
    offset->set(-(width - frameWidth) * 0.5, -(height - full) * 0.5);
    origin->set(frameWidth * 0.5, full * 0.5);
}

void VzTiledSprite::calcFrame(bool) {}

void VzTiledSprite::destroy() {
    _lastFrame = nullptr;
    VzSprite::destroy();
}

bool VzTiledSprite::isOnScreen(VzCamera* camera) {
    if (!camera) camera = VzG::camera.get();
    if (!camera) return false;
    const double minX = x - offset->x - camera->scroll->x * scrollFactor->x;
    const double minY = y - offset->y - camera->scroll->y * scrollFactor->y;
    const auto full = static_cast<double>(_fullHeight);
    double boxX = minX, boxY = minY, boxWidth = frameWidth, boxHeight = full;
    // With baked rotation the angle is not applied when drawing, so the plain box still holds. For
    // an area of 40 by 100 turned about its centre, the radius is hypot(20, 50), about 53.9, and
    // the box is a square of about 107.7. It may be larger than the picture, which costs a
    // needless draw but hides nothing.
    if (!((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1)) {
        // Turned or scaled about the origin: the circle that holds the area in any turn.
        const double radiusX =
            std::max(std::abs(frameWidth - origin->x), std::abs(origin->x)) * std::abs(scale->x);
        const double radiusY = std::max(std::abs(full - origin->y), std::abs(origin->y)) * std::abs(scale->y);
        const double radius = std::hypot(radiusX, radiusY);
        boxX = minX + origin->x - radius;
        boxY = minY + origin->y - radius;
        boxWidth = boxHeight = radius * 2;
    }
    _point->set(boxX, boxY);
    return boxX + boxWidth > camera->viewOffsetX && boxX < camera->viewOffsetWidth &&
           boxY + boxHeight > camera->viewOffsetY && boxY < camera->viewOffsetHeight;
}

void VzTiledSprite::draw() {
    checkEmptyFrame();
    if (!_frame || alpha == 0 || _frame->type == VzFrameType::EMPTY) return;
    const VzCameraListRef& cameraList = _cameras ? _cameras : VzCamera::get_defaultCameras();
    if (!cameraList) return;
    for (const Ref<VzCamera>& ref : *cameraList) {
        VzCamera* camera = ref.get();
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        // This has to follow isOnScreen, which overwrites _point; drawTiles reads the position
        // from there.
        getScreenPosition(_point, camera)->subtract(offset->x, offset->y);
        drawTiles(camera);
    }
}

void VzTiledSprite::drawTiles(VzCamera* camera) {
    const int64_t count = get_tileCount();
    if (count <= 0) return;
    const double tile = _tileHeight;
    const bool pixelPerfect = isPixelPerfectRender(camera);

    if (VzG::renderBlit) {
        // Copied as they are: the copies the view's rows can see, from the tile's own pixels.
        const double top = pixelPerfect ? std::floor(_point->y) : _point->y;
        const double left = pixelPerfect ? std::floor(_point->x) : _point->x;
        // With a tile of 40, the top at -50 and a view from 0 to 60, first is floor(50 / 40) = 1
        // and last is floor(110 / 40) = 2.
        const double first = std::floor((camera->viewOffsetY - top) / tile);
        const double last = std::floor((camera->viewOffsetHeight - top) / tile);
        // The bounds are limited before the cast, as a double outside the int64_t range has no
        // defined conversion. A view below the sprite gives from = count and a view above it gives
        // to = -1; in both cases the loop does not run.
        const int64_t from = first <= 0 ? 0 : static_cast<int64_t>(std::min(first, double(count)));
        const int64_t to = last >= double(count - 1) ? count - 1 : static_cast<int64_t>(std::max(last, -1.0));
        for (int64_t k = from; k <= to; ++k) {
            const Frame& piece = (k == count - 1 && _lastFrame) ? _lastFrame : _frame;
            _flashPoint.x = left;
            _flashPoint.y = top + static_cast<double>(k) * tile;
            camera->copyPixels(piece, nullptr, nullptr, _flashPoint, &colorTransform, blend, antialiasing);
        }
        return;
    }

    // The sprite's own placement, as any sprite's: about its origin, scaled, turned, then moved.
    math::VzMatrix placement;
    placement.translate(-origin->x, -origin->y);
    placement.scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) placement.rotateWithTrig(_cosAngle, _sinAngle);
    }
    placement.translate(_point->x + origin->x, _point->y + origin->y);

    // Which copies the view can see: its corners taken back into the sprite's own space.
    math::VzMatrix back = placement;
    back.invert();
    // Once the sprite is turned, any of the four corners can be the highest or lowest in its
    // space, so all of them are measured.
    const double corners[4][2] = {{camera->viewOffsetX, camera->viewOffsetY},
                                  {camera->viewOffsetWidth, camera->viewOffsetY},
                                  {camera->viewOffsetX, camera->viewOffsetHeight},
                                  {camera->viewOffsetWidth, camera->viewOffsetHeight}};
    double low = back.transformY(corners[0][0], corners[0][1]);
    double high = low;
    for (const auto& corner : corners) {
        const double local = back.transformY(corner[0], corner[1]);
        low = std::min(low, local);
        high = std::max(high, local);
    }
    // A placement that cannot be turned back into finite numbers gives no usable range, and
    // casting such values to an index would be undefined.
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    const double first = std::floor(low / tile);
    const double last = std::floor(high / tile);
    if (last < 0 || first >= double(count)) return;
    const int64_t from = first <= 0 ? 0 : static_cast<int64_t>(first);
    const int64_t to = last >= double(count - 1) ? count - 1 : static_cast<int64_t>(last);

    for (int64_t k = from; k <= to; ++k) {
        const Frame& piece = (k == count - 1 && _lastFrame) ? _lastFrame : _frame;
        piece->prepareMatrix(_matrix, VzFrameAngle::ANGLE_0, false, false);
        // The step down is made in the tile's unscaled space, before the placement, so that scale
        // and rotation act on the spacing too. At scale 2 the third copy of a 40 high tile moves
        // by 80 here and ends up 160 down. Moved after the placement, the copies would overlap or
        // leave the turned column.
        _matrix.translate(0, static_cast<double>(k) * tile);
        _matrix.concat(placement);
        if (pixelPerfect) {
            _matrix.tx = std::floor(_matrix.tx);
            _matrix.ty = std::floor(_matrix.ty);
        }
        camera->drawPixels(piece, framePixels, _matrix, &colorTransform, blend, antialiasing, shader);
    }
}

} // namespace vudizi::addons::display
