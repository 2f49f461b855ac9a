#include "engine/addons/ui/VzUIMouse.h"

#include "platform/display/Sprite.h"

namespace vudizi::addons::ui {

VzUIMouse::VzUIMouse() = default;
VzUIMouse::~VzUIMouse() = default;

void VzUIMouse::construct(const Ref<platform::Sprite>& container) {
    updateGlobalScreenPosition = true;
    VzMouse::construct(container);
}

// Only the global screen position is held: the positions derived from the real pointer stay
// until the next recomputation, which the parking cursor does itself every held step.
void VzUIMouse::update() {
    const int32_t heldX = _globalScreenX;
    const int32_t heldY = _globalScreenY;
    VzMouse::update();
    if (!updateGlobalScreenPosition) {
        _globalScreenX = heldX;
        _globalScreenY = heldY;
    }
}

} // namespace vudizi::addons::ui
