// What the object model asks of a camera: which cameras a basic draws on, where an object lies on
// a camera's screen, whether it is in view, and the default list a group lends its members while
// it draws. The core declares these; they read the camera's own members, so they are defined here,
// beside the camera, and the core includes nothing of the folders above it.
#include "engine/core/DefaultCamerasScope.h"
#include "engine/core/VzBasic.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzCamera.h"

#include <memory>
#include <utility>

namespace vudizi {

using math::VzPoint;
using math::VzRect;

VzCameraListRef onlyCamera(const Ref<VzCamera>& camera) { return std::make_shared<VzCameraList>(1, camera); }

Ref<VzCamera> VzBasic::get_camera() const {
    if (_cameras && !_cameras->empty()) return _cameras->front();
    const VzCameraListRef& defaults = VzCamera::get_defaultCameras();
    return defaults && !defaults->empty() ? defaults->front() : Ref<VzCamera>();
}

Ref<VzCamera> VzBasic::set_camera(const Ref<VzCamera>& camera) {
    if (!_cameras)
        _cameras = std::make_shared<VzCameraList>(1, camera);
    else if (_cameras->empty())
        _cameras->push_back(camera);
    else
        _cameras->front() = camera;
    return camera;
}

VzCameraListRef VzBasic::get_cameras() const { return _cameras ? _cameras : VzCamera::get_defaultCameras(); }

DefaultCamerasScope::DefaultCamerasScope(VzCameraListRef cameras)
    : _previous(VzCamera::get_defaultCameras()) {
    VzCamera::set_defaultCameras(std::move(cameras));
}

DefaultCamerasScope::~DefaultCamerasScope() { VzCamera::set_defaultCameras(std::move(_previous)); }

Ref<VzPoint> VzObject::getScreenPosition(Ref<VzPoint> point, VzCamera* camera) {
    if (!point) point = VzPoint::get();
    if (!camera) camera = VzG::camera.get();
    point->set(x, y);
    if (pixelPerfectPosition) point->floor();
    if (camera && scrollFactor)
        point->subtract(camera->scroll->x * scrollFactor->x, camera->scroll->y * scrollFactor->y);
    return point;
}

bool VzObject::isOnScreen(VzCamera* camera) {
    if (!camera) camera = VzG::camera.get();
    if (!camera) return false;
    getScreenPosition(_point, camera);
    const double w = get_width();
    const double h = get_height();
    return _point->x + w > camera->viewOffsetX && camera->viewOffsetWidth > _point->x &&
           _point->y + h > camera->viewOffsetY && camera->viewOffsetHeight > _point->y;
}

bool VzObject::isPixelPerfectRender(VzCamera* camera) const {
    if (pixelPerfectRender) return *pixelPerfectRender;
    if (!camera) camera = VzG::camera.get();
    return camera && camera->pixelPerfectRender;
}

const Ref<VzRect>& VzObject::getBoundingBox(VzCamera* camera) {
    getScreenPosition(_point, camera);
    _rect->set(_point->x, _point->y, get_width(), get_height());
    if (camera) camera->transformRect(_rect);
    if (isPixelPerfectRender(camera)) _rect->floor();
    return _rect;
}

bool VzObject::overlapsPoint(const Ref<VzPoint>& point, bool inScreenSpace, VzCamera* camera) {
    if (!point) return false;
    double px = point->x;
    double py = point->y;
    double ox = x;
    double oy = y;
    if (inScreenSpace) {
        if (!camera) camera = VzG::camera.get();
        if (camera) {
            px -= camera->scroll->x;
            py -= camera->scroll->y;
        }
        getScreenPosition(_point, camera);
        ox = _point->x;
        oy = _point->y;
    }
    point->putWeak();
    return px >= ox && px < ox + get_width() && py >= oy && py < oy + get_height();
}

} // namespace vudizi
