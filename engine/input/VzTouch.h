/*
 * Declares a touch that joins a pointer's positions with an input held as a member, through which
 * all press queries are answered.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "engine/input/IVzInput.h"
#include "engine/input/VzInput.h"
#include "engine/input/VzPointer.h"

#include "platform/display/Point.h"

#include <cstdint>

namespace vudizi::input {

// One finger on the screen: a pointer with its own input state.
class VzTouch : public VzPointer, public IVzInput, public util::IVzDestroyable {
public:
    // Null after destroy. Each query below then gives false, get_released included, so a false
    // there does not mean that the finger is down.
    Ref<VzInput> input;
    // Last position in game coordinates, before the scale mode is divided out.
    platform::Point flashPoint;
    Ref<math::VzPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    void construct(int32_t x = 0, int32_t y = 0, int32_t pointID = 0);

    // Gives 0 without an input, which is also the default point ID.
    [[nodiscard]] int32_t get_touchPointID() const { return input ? input->ID : 0; }
    [[nodiscard]] bool get_justReleased() const override {
        return input && input->current == VzInputState::JUST_RELEASED;
    }
    [[nodiscard]] bool get_released() const override { return input && VzInput::isUp(input->current); }
    [[nodiscard]] bool get_pressed() const override { return input && VzInput::isDown(input->current); }
    [[nodiscard]] bool get_justPressed() const override {
        return input && input->current == VzInputState::JUST_PRESSED;
    }

    void setXY(int32_t x, int32_t y);
    void recycle(int32_t x, int32_t y, int32_t pointID);
    void update();
    void destroy() override;
};

} // namespace vudizi::input
