#pragma once

#include "engine/core/Ref.h"
#include "engine/core/VzBasic.h"
#include "engine/sprites/VzColor.h"

#include <cstdint>

namespace vudizi::system::frontEnds {

// The camera list of the game and the per-frame camera loops, in the order the frame loop
// needs them: update after the state, lock before anything is drawn, render after the state,
// unlock last.
class CameraFrontEnd : public RefCounted {
public:
    CameraFrontEnd() = default;
    void construct();

    VzCameraList list;
    // Shared with VzCamera's default camera list.
    VzCameraListRef defaults;

    Ref<VzCamera> add(const Ref<VzCamera>& camera, bool defaultDrawTarget = true);
    void remove(const Ref<VzCamera>& camera, bool destroy = true);
    void reset(Ref<VzCamera> newCamera = nullptr);
    void update(double elapsed);
    void lock();
    void render();
    void unlock();
    void resize();

    [[nodiscard]] util::VzColor get_bgColor() const;
    util::VzColor set_bgColor(util::VzColor color);
};

} // namespace vudizi::system::frontEnds
