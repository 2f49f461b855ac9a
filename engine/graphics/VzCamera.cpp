#include "engine/graphics/VzCamera.h"

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"

namespace vudizi {

double VzCamera::defaultZoom = 1.0;
VzCameraListRef VzCamera::_defaultCameras;

const VzCameraListRef& VzCamera::get_defaultCameras() { return _defaultCameras; }

const VzCameraListRef& VzCamera::set_defaultCameras(VzCameraListRef cameras) {
    _defaultCameras = std::move(cameras);
    return _defaultCameras;
}

void VzCamera::construct(double newX, double newY, int32_t newWidth, int32_t newHeight, double newZoom) {
    scroll = math::VzPoint::get();
    x = newX;
    y = newY;
    width = newWidth >= 1 ? newWidth : VzG::width;
    height = newHeight >= 1 ? newHeight : VzG::height;
    pixelPerfectRender = VzG::renderBlit;
    initialZoom = newZoom == 0 ? defaultZoom : newZoom;
    zoom = initialZoom;
    setScale(zoom, zoom);
    bgColor = VzG::cameras ? VzG::cameras->get_bgColor() : util::VzColor::BLACK;
}

void VzCamera::setScale(double newX, double newY) {
    scaleX = newX;
    scaleY = newY;
    calcOffsets();
}

void VzCamera::calcOffsets() {
    viewOffsetX = scaleX != 0 ? 0.5 * width * (scaleX - initialZoom) / scaleX : 0;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
    viewOffsetY = scaleY != 0 ? 0.5 * height * (scaleY - initialZoom) / scaleY : 0;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

void VzCamera::update(double) {}

void VzCamera::destroy() {
    if (scroll) scroll->put();
    scroll = nullptr;
    VzBasic::destroy();
}

void VzCamera::checkResize() {}
void VzCamera::clearDrawStack() {}
void VzCamera::fill(util::VzColor, bool, double) {}
void VzCamera::render() {}
void VzCamera::drawFX() {}
void VzCamera::onResize() {}

} // namespace vudizi
