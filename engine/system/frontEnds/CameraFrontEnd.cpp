#include "engine/system/frontEnds/CameraFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"

#include <algorithm>

namespace vudizi::system::frontEnds {

void CameraFrontEnd::construct() {
    defaults = std::make_shared<VzCameraList>();
    VzCamera::set_defaultCameras(defaults);
}

Ref<VzCamera> CameraFrontEnd::add(const Ref<VzCamera>& camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    list.push_back(camera);
    if (defaultDrawTarget) defaults->push_back(camera);
    camera->ID = static_cast<int32_t>(list.size()) - 1;
    return camera;
}

void CameraFrontEnd::remove(const Ref<VzCamera>& camera, bool destroy) {
    const auto it = std::find(list.begin(), list.end(), camera);
    if (!camera || it == list.end()) return;
    list.erase(it);
    defaults->erase(std::remove(defaults->begin(), defaults->end(), camera), defaults->end());
    if (VzG::renderTile)
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->ID = static_cast<int32_t>(i);
    if (destroy) camera->destroy();
}

void CameraFrontEnd::reset(Ref<VzCamera> newCamera) {
    while (!list.empty()) remove(list.front());
    if (!newCamera) newCamera = make<VzCamera>(0, 0, VzG::width, VzG::height);
    add(newCamera);
    VzG::camera = newCamera;
    newCamera->ID = 0;
    VzCamera::set_defaultCameras(defaults);
}

void CameraFrontEnd::update(double elapsed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (camera && camera->exists && camera->active) camera->update(elapsed);
    }
}

void CameraFrontEnd::lock() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (!camera || !camera->exists || !camera->visible) continue;
        if (VzG::renderBlit) {
            camera->checkResize();
            camera->fill(camera->bgColor, camera->useBgAlphaBlending);
        } else {
            camera->clearDrawStack();
            const auto argb = static_cast<uint32_t>(static_cast<int32_t>(camera->bgColor));
            camera->fill(static_cast<int32_t>(argb & 0xFFFFFFu), camera->useBgAlphaBlending,
                         (argb >> 24) / 255.0);
        }
    }
}

void CameraFrontEnd::render() {
    if (!VzG::renderTile) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (camera && camera->exists && camera->visible) camera->render();
    }
}

void CameraFrontEnd::unlock() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (camera && camera->exists && camera->visible) camera->drawFX();
    }
}

void CameraFrontEnd::resize() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->onResize();
}

util::VzColor CameraFrontEnd::get_bgColor() const {
    return VzG::camera ? VzG::camera->bgColor : util::VzColor::BLACK;
}

util::VzColor CameraFrontEnd::set_bgColor(util::VzColor color) {
    for (const Ref<VzCamera>& camera : list)
        if (camera) camera->bgColor = color;
    return color;
}

} // namespace vudizi::system::frontEnds
