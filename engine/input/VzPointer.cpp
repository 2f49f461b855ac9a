/*
 * Converts one pointer position between the game area, a camera's view and the world. The game
 * position is the source; updatePositions derives the view and world fields from it for the
 * default camera, while the getters compute for a camera of the caller's choice. Several
 * conversions share one scratch point, so its content must be used before the next of them runs.
 */
#include "engine/input/VzPointer.h"

#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzBasic.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzStringUtil.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "kit/Numbers.h"

#include <cmath>

namespace vudizi::input {

using math::VzPoint;

namespace {

int32_t truncToInt(double v) { return num::truncInt(v); }

} // namespace

VzPoint& VzPointer::_cachedPoint() {
    static const Ref<VzPoint> point = make<VzPoint>();
    return *point;
}

Ref<VzPoint> VzPointer::getPosition(Ref<VzPoint> point) const {
    if (!point) point = VzPoint::get();
    point->set(x, y);
    return point;
}

// Undoes the camera's position and its zoom about the centre. With zoom 2, initialZoom 1, width
// 640 and camera.x 0, a pointer at 100 gives (320 + 100) / 2 = 210, while the centre at 320 stays
// at 320. When zoom equals initialZoom the first term is zero.
void VzPointer::screenPositionInto(const VzCamera& camera, VzPoint& point) const {
    point.set(((camera.zoom - camera.initialZoom) * (camera.width * 0.5) + (_globalScreenX - camera.x)) /
                  camera.zoom,
              ((camera.zoom - camera.initialZoom) * (camera.height * 0.5) + (_globalScreenY - camera.y)) /
                  camera.zoom);
}

// With no camera given and no default one, the point is returned as it came.
Ref<VzPoint> VzPointer::getScreenPosition(Ref<VzCamera> camera, Ref<VzPoint> point) const {
    if (!camera) camera = VzG::camera;
    if (!point) point = VzPoint::get();
    if (camera) screenPositionInto(*camera, *point);
    return point;
}

// Adds the camera scroll to the unrounded view position, so the result can hold fractions that the
// fields x and y drop.
Ref<VzPoint> VzPointer::getWorldPosition(Ref<VzCamera> camera, Ref<VzPoint> point) const {
    if (!camera) camera = VzG::camera;
    if (!point) point = VzPoint::get();
    if (!camera) return point;
    VzPoint& cached = _cachedPoint();
    screenPositionInto(*camera, cached);
    point->set(cached.x + camera->scroll->x, cached.y + camera->scroll->y);
    return point;
}

// Shifts by the view offset in place of the centre term used in screenPositionInto.
Ref<VzPoint> VzPointer::getPositionInCameraView(Ref<VzCamera> camera, Ref<VzPoint> point) const {
    if (!camera) camera = VzG::camera;
    if (!point) point = VzPoint::get();
    if (!camera) return point;
    point->set((_globalScreenX - camera->x) / camera->zoom + camera->viewOffsetX,
               (_globalScreenY - camera->y) / camera->zoom + camera->viewOffsetY);
    return point;
}

// Groups are searched recursively, skipping members that do not exist; that test is not made for
// the object passed in. Anything that is neither group nor object gives false.
bool VzPointer::overlaps(VzBasic* objectOrGroup, Ref<VzCamera> camera) {
    if (!objectOrGroup) return false;
    bool result = false;
    if (auto* group = group::VzBaseGroup::resolveGroup(objectOrGroup)) {
        // Every member is visited, also after a hit.
        for (int32_t i = 0; i < group->length; ++i) {
            VzBasic* member = group->basicMemberAt(i);
            if (member && member->exists && overlaps(member, camera)) result = true;
        }
        return result;
    }
    auto* object = dynamic_cast<VzObject*>(objectOrGroup);
    if (!object) return false;
    VzPoint& cached = _cachedPoint();
    cached.set(x, y);
    // The static reference in _cachedPoint keeps its own count, so this temporary one does not
    // free the point.
    return object->overlapsPoint(Ref<VzPoint>(&cached), true, camera.get());
}

// Divides out the scale mode before truncating: 301 at scale 2 is 150.5 and becomes 150. Without a
// scale mode the factor is 1.
void VzPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    const auto& mode = VzG::scaleMode;
    const double sx = mode ? mode->scale->x : 1.0;
    const double sy = mode ? mode->scale->y : 1.0;
    _globalScreenX = truncToInt(newX / sx);
    _globalScreenY = truncToInt(newY / sy);
    updatePositions();
}

void VzPointer::updatePositions() {
    const Ref<VzCamera> camera = VzG::camera;
    // Without a camera the view and world fields keep their former values.
    if (!camera) return;
    VzPoint& cached = _cachedPoint();
    screenPositionInto(*camera, cached);
    screenX = truncToInt(cached.x);
    screenY = truncToInt(cached.y);
    // Scroll is added before truncation: a view position of 10.6 with scroll 0.6 gives 11, where
    // adding to the truncated 10 would give 10.
    cached.set(cached.x + camera->scroll->x, cached.y + camera->scroll->y);
    x = truncToInt(cached.x);
    y = truncToInt(cached.y);
}

std::string VzPointer::toString() const {
    return util::VzStringUtil::getDebugString(
        {util::LabelValuePair::weak("x", x), util::LabelValuePair::weak("y", y)});
}

} // namespace vudizi::input
