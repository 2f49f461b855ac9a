#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

// A display object without children or pointer interaction that draws its `graphics`.
class Shape : public DisplayObject {
public:
    ~Shape() override = default;

    const vudizi::Ref<Graphics> graphics = vudizi::make<Graphics>();

    [[nodiscard]] Rectangle getContentBounds() const override { return graphics->bounds(Matrix()); }
    [[nodiscard]] bool hitTestContent(double x, double y) const override {
        return graphics->bounds(Matrix()).contains(x, y);
    }
};

} // namespace platform
