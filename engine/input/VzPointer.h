#pragma once

#include "engine/core/VzPoint.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace vudizi {
class VzBasic;
class VzCamera;
} // namespace vudizi

namespace vudizi::input {

// A point on the screen seen in game-area pixels, in a camera's view and in the world.
// RefCounted is a virtual base so the mouse can also be an input manager.
class VzPointer : public virtual RefCounted {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t _globalScreenX = 0;
    int32_t _globalScreenY = 0;

    // Scratch space of the conversions; main thread only, not re-entrant.
    [[nodiscard]] static math::VzPoint& _cachedPoint();

    Ref<math::VzPoint> getPosition(Ref<math::VzPoint> point = nullptr) const;
    Ref<math::VzPoint> getScreenPosition(Ref<VzCamera> camera = nullptr,
                                         Ref<math::VzPoint> point = nullptr) const;
    Ref<math::VzPoint> getWorldPosition(Ref<VzCamera> camera = nullptr,
                                        Ref<math::VzPoint> point = nullptr) const;
    Ref<math::VzPoint> getPositionInCameraView(Ref<VzCamera> camera = nullptr,
                                               Ref<math::VzPoint> point = nullptr) const;
    [[nodiscard]] bool overlaps(VzBasic* objectOrGroup, Ref<VzCamera> camera = nullptr);
    void setGlobalScreenPositionUnsafe(double newX, double newY);
    void updatePositions();

    [[nodiscard]] std::string toString() const override;

private:
    void screenPositionInto(const VzCamera& camera, math::VzPoint& point) const;
};

} // namespace vudizi::input
