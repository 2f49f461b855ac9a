#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

// The basic container that programs derive their own display objects from. It draws its
// `graphics` below its children.
class Sprite : public DisplayObjectContainer {
public:
    ~Sprite() override = default;

    const vudizi::Ref<Graphics> graphics = vudizi::make<Graphics>();

    [[nodiscard]] Rectangle getContentBounds() const override { return graphics->bounds(Matrix()); }
    [[nodiscard]] bool hitTestContent(double x, double y) const override {
        return graphics->bounds(Matrix()).contains(x, y);
    }
};

} // namespace platform
