/*
 * Draws a one-pixel graphic stretched to fill each camera's view. construct makes the pixel, and
 * draw goes through the cameras itself, passing over those that are null, hidden or no longer
 * existing.
 */
#include "engine/system/VzBGSprite.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/ClassInfo.h"

namespace vudizi::system {

const ClassInfo& VzBGSprite::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzBGSprite>("vudizi.system.VzBGSprite", &VzSprite::staticClass()).done();
    return info;
}

void VzBGSprite::construct() {
    VzSprite::construct();
    // A key of its own, so that setting the pixel never tints another sprite's graphic.
    if (VzG::bitmap) makeGraphic(1, 1, 0xFFFFFFFF, false, VzG::bitmap->getUniqueKey("bg_graphic_"));
    scrollFactor->set(0, 0);
}

void VzBGSprite::draw() {
    const VzCameraListRef cameraList = get_cameras();
    if (!cameraList) return;
    for (const Ref<VzCamera>& camera : *cameraList) {
        if (!camera || !camera->visible || !camera->exists) continue;
        _matrix.identity();
        // The source is 1 by 1, so the scale equals the size in pixels: a 640 by 480 view gives a
        // 640 by 480 quad.
        _matrix.scale(camera->viewWidth, camera->viewHeight);
        camera->drawPixels(_frame, framePixels, _matrix, &colorTransform);
    }
}

} // namespace vudizi::system
