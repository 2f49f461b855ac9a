#include "engine/addons/ui/VzUITooltipManager.h"

namespace vudizi::addons::ui {

VzUITooltipManager::VzUITooltipManager() = default;
VzUITooltipManager::~VzUITooltipManager() = default;

void VzUITooltipManager::construct(VzUIState* owner, VzSubState* ownerSubState) {
    current = -1;
    delay = 0.1;
    if (owner)
        state = owner;
    else
        subState = ownerSubState;
}

// With no tooltip registered there is no style to complete and nothing to show.
void VzUITooltipManager::init() {}

void VzUITooltipManager::update(double) {}

void VzUITooltipManager::destroy() {
    current = -1;
    state = nullptr;
    subState = nullptr;
}

} // namespace vudizi::addons::ui
