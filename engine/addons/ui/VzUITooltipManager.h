#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

namespace vudizi {
class VzSubState;
}

namespace vudizi::addons::ui {

class VzUIState;

// The tooltips of one screen: it is made before the screen's layout loads, set up once the
// layout is there, updated every frame and destroyed with its screen.
class VzUITooltipManager : public RefCounted, public util::IVzDestroyable {
public:
    double delay = 0.1;
    int32_t current = -1;
    // The owner; not owned, it owns this manager.
    VzUIState* state = nullptr;
    VzSubState* subState = nullptr;

    VzUITooltipManager();
    ~VzUITooltipManager() override;
    // The sub-state is kept only when no state is given.
    void construct(VzUIState* state = nullptr, VzSubState* subState = nullptr);

    void init();
    void update(double elapsed);
    [[nodiscard]] bool isVisible() const noexcept { return current != -1; }
    void destroy() override;
};

} // namespace vudizi::addons::ui
