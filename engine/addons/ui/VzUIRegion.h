#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/sprites/VzSprite.h"

namespace vudizi::addons::ui {

// An invisible sized area: one transparent pixel with a hit box of the wanted size.
class VzUIRegion : public VzUIWidgetBase<VzSprite, interfaces::IResizable> {
public:
    VzUIRegion() = default;
    ~VzUIRegion() override = default;
    // At least 1 by 1 when made; resize sets any size.
    void construct(double x = 0, double y = 0, double width = 16, double height = 16);

    void resize(double width, double height) override;
};

} // namespace vudizi::addons::ui
