/*
 * Maintains the game's cameras in list, whose order the per-frame loops follow, and in defaults
 * the ones drawn to by default, a list shared with VzCamera. construct has to run first, because
 * add and remove use defaults without a check. In a frame, lock clears and fills the drawable
 * cameras, render draws them in tile mode, and unlock adds their effects. add and remove also keep
 * the flash sprites in the game's display list and announce the change through signals.
 */
#include "engine/system/frontEnds/CameraFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/VzSprite.h"
#include "platform/display/Sprite.h"

#include <algorithm>

namespace vudizi::system::frontEnds {

namespace {
bool drawable(const Ref<VzCamera>& camera) { return camera && camera->exists && camera->visible; }
} // namespace

void CameraFrontEnd::construct() {
    _cameraRect = platform::Rectangle();
    useBufferLocking = false;
    cameraAdded = make<CameraSignal>();
    cameraRemoved = make<CameraSignal>();
    cameraResized = make<CameraSignal>();
    defaults = std::make_shared<VzCameraList>();
    list.clear();
    VzCamera::set_defaultCameras(defaults);
}

Ref<VzCamera> CameraFrontEnd::add(const Ref<VzCamera>& camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    if (VzG::game && camera->flashSprite) {
        VzGame& game = *VzG::game;
        // Inserting at the input container's own index pushes the container up by one, so the
        // flash covers the game but stays beneath the input layer. Without a container the sprite
        // goes on top.
        const int32_t below = game._inputContainer ? game.getChildIndex(game._inputContainer.get()) : -1;
        if (below >= 0)
            game.addChildAt(camera->flashSprite, below);
        else
            game.addChild(camera->flashSprite);
    }
    list.push_back(camera);
    if (defaultDrawTarget) defaults->push_back(camera);
    // The ID is the position in list, so the third camera gets 2.
    camera->ID = static_cast<int32_t>(list.size()) - 1;
    if (cameraAdded) cameraAdded->dispatch1(camera);
    return camera;
}

void CameraFrontEnd::remove(const Ref<VzCamera>& camera, bool destroy) {
    if (!camera) return;
    const auto it = std::find(list.begin(), list.end(), camera);
    // A camera that is not in the list is neither destroyed nor announced.
    if (it == list.end()) return;
    // Held here: the lists may hold the last other reference.
    const Ref<VzCamera> removed = camera;
    if (VzG::game && removed->flashSprite && VzG::game->contains(removed->flashSprite.get()))
        VzG::game->removeChild(removed->flashSprite);
    list.erase(it);
    defaults->erase(std::remove(defaults->begin(), defaults->end(), removed), defaults->end());
    // In tile mode the IDs follow the list again: after the camera at 1 of three leaves, the one
    // with ID 2 becomes 1. In other modes the remaining IDs stay as they were.
    if (VzG::renderTile)
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->ID = static_cast<int32_t>(i);
    // Destruction comes before the signal, so listeners receive a camera that is already destroyed
    // unless destroy was false.
    if (destroy) removed->destroy();
    if (cameraRemoved) cameraRemoved->dispatch1(removed);
}

void CameraFrontEnd::setDefaultDrawTarget(const Ref<VzCamera>& camera, bool value) {
    if (!camera || std::find(list.begin(), list.end(), camera) == list.end()) return;
    // Searching first keeps a camera from being entered twice and makes a repeated call harmless.
    const auto at = std::find(defaults->begin(), defaults->end(), camera);
    if (value && at == defaults->end())
        defaults->push_back(camera);
    else if (!value && at != defaults->end())
        defaults->erase(at);
}

void CameraFrontEnd::reset(Ref<VzCamera> newCamera) {
    while (!list.empty()) remove(Ref<VzCamera>(list.front()));
    if (!newCamera) newCamera = make<VzCamera>(0, 0, VzG::width, VzG::height);
    add(newCamera);
    // Set after add, so cameraAdded listeners still see the previous VzG::camera.
    VzG::camera = newCamera;
    newCamera->ID = 0;
    VzCamera::set_defaultCameras(defaults);
}

void CameraFrontEnd::flash(util::VzColor color, double duration, const Callback& onComplete, bool force) {
    // The size is read on every pass and the camera is held by a reference, so an effect that
    // changes the list does not leave a dangling iterator. onComplete goes to each camera and may
    // thus run more than once.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const Ref<VzCamera> camera = list[i]) camera->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(util::VzColor color, double duration, bool fadeIn, const Callback& onComplete,
                          bool force) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const Ref<VzCamera> camera = list[i]) camera->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(double intensity, double duration, const Callback& onComplete, bool force,
                           std::optional<util::VzAxes> axes) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const Ref<VzCamera> camera = list[i])
            camera->shake(intensity, duration, onComplete, force, axes.value_or(util::VzAxes::XY));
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
        if (!drawable(camera)) continue;
        if (VzG::renderBlit) {
            camera->checkResize();
        } else {
            // Last frame's draw stack and canvas are emptied before the background is filled in,
            // or old drawing would remain beneath the new.
            camera->clearDrawStack();
            if (camera->canvas) camera->canvas->graphics->clear();
        }
        if (VzG::renderBlit) {
            camera->fill(camera->bgColor, camera->useBgAlphaBlending);
            if (camera->screen) camera->screen->dirty = true;
        } else
            camera->fill(camera->bgColor.to24Bit(), camera->useBgAlphaBlending,
                         camera->bgColor.get_alphaFloat());
    }
}

void CameraFrontEnd::render() {
    // Outside tile mode there is nothing to do here.
    if (!VzG::renderTile) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (drawable(camera)) camera->render();
    }
}

void CameraFrontEnd::unlock() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzCamera> camera = list[i];
        if (!drawable(camera)) continue;
        // Effects are drawn after render so that they lie over the frame's contents; in blit mode
        // the screen is then marked dirty again.
        camera->drawFX();
        if (VzG::renderBlit && camera->screen) camera->screen->dirty = true;
    }
}

void CameraFrontEnd::resize() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->onResize();
}

util::VzColor CameraFrontEnd::get_bgColor() const {
    // Reads only the main camera, although set_bgColor writes to every camera in the list; black
    // stands in when there is no main camera.
    return VzG::camera ? VzG::camera->bgColor : util::VzColor::BLACK;
}

util::VzColor CameraFrontEnd::set_bgColor(util::VzColor color) {
    for (const Ref<VzCamera>& camera : list)
        if (camera) camera->bgColor = color;
    return color;
}

} // namespace vudizi::system::frontEnds
