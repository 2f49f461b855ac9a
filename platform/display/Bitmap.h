#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// A display object showing a BitmapData at its origin, one bitmap pixel per unit.
class Bitmap : public DisplayObject {
public:
    Bitmap() = default;
    ~Bitmap() override = default;
    void construct(vudizi::Ref<BitmapData> data = nullptr, bool smooth = false) {
        bitmapData = std::move(data);
        smoothing = smooth;
    }

    vudizi::Ref<BitmapData> bitmapData;
    bool smoothing = false;

    [[nodiscard]] Rectangle getContentBounds() const override {
        return bitmapData ? bitmapData->rect() : Rectangle();
    }
    [[nodiscard]] bool hitTestContent(double x, double y) const override {
        return getContentBounds().contains(x, y);
    }
};

} // namespace platform
