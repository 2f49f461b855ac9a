/*
 * Declares a mouse button as an input that also remembers where and when it was last pressed,
 * which its release needs to build a swipe.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "engine/input/VzInput.h"

#include "platform/display/Event.h"

namespace vudizi::input {

class VzMouseButton : public VzInput, public util::IVzDestroyable {
public:
    // In the default camera's view, in whole pixels.
    Ref<math::VzPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    void construct(int32_t ID);

    void onDown(platform::Event& event);
    void onUp(platform::Event& event);
    void update() override;
    void destroy() override;

    // The facade mouse's button of that ID, or null.
    [[nodiscard]] static Ref<VzMouseButton> getByID(int32_t ID);
};

} // namespace vudizi::input
