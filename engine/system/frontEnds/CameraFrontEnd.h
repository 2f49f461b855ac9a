#pragma once

#include "engine/core/VzAxes.h"
#include "engine/core/VzBasic.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzTypedSignal.h"
#include "kit/Ref.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vudizi::system::frontEnds {

// The camera list of the game and the per-frame camera loops, in the order the frame loop
// needs them: update after the state, lock before anything is drawn, render after the state,
// unlock last. It also fans effects and the background colour out to every camera.
class CameraFrontEnd : public RefCounted {
public:
    using CameraSignal = util::VzTypedSignal<void(const Ref<VzCamera>&)>;
    using Callback = std::function<void()>;

    CameraFrontEnd() = default;
    void construct();

    VzCameraList list;
    // Shared with VzCamera's default camera list.
    VzCameraListRef defaults;
    Ref<CameraSignal> cameraAdded;
    Ref<CameraSignal> cameraRemoved;
    Ref<CameraSignal> cameraResized;
    bool useBufferLocking = false;
    platform::Rectangle _cameraRect;

    Ref<VzCamera> add(const Ref<VzCamera>& camera, bool defaultDrawTarget = true);
    void remove(const Ref<VzCamera>& camera, bool destroy = true);
    void setDefaultDrawTarget(const Ref<VzCamera>& camera, bool value);
    void reset(Ref<VzCamera> newCamera = nullptr);
    void flash(util::VzColor color = util::VzColor::WHITE, double duration = 1,
               const Callback& onComplete = nullptr, bool force = false);
    void fade(util::VzColor color = util::VzColor::BLACK, double duration = 1, bool fadeIn = false,
              const Callback& onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, const Callback& onComplete = nullptr,
               bool force = true, std::optional<util::VzAxes> axes = std::nullopt);
    void lock();
    void render();
    void unlock();
    void update(double elapsed);
    void resize();

    [[nodiscard]] util::VzColor get_bgColor() const;
    util::VzColor set_bgColor(util::VzColor color);
};

} // namespace vudizi::system::frontEnds
