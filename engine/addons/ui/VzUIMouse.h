#pragma once

#include "engine/input/VzMouse.h"

namespace vudizi::addons::ui {

// The engine mouse with a position that can be frozen: while updateGlobalScreenPosition is off,
// the per-step update keeps the global screen position written into it instead of the real
// pointer's, so that the focus cursor can park the mouse on a widget for a simulated click.
class VzUIMouse : public input::VzMouse {
public:
    bool updateGlobalScreenPosition = true;

    VzUIMouse();
    ~VzUIMouse() override;
    void construct(const Ref<platform::Sprite>& cursorContainer);

    void update() override;
};

} // namespace vudizi::addons::ui
