#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"

namespace platform {

// Implemented by display objects whose own content is a bitmap they keep up to date (text
// fields): renderers and BitmapData::draw draw contentBitmap() through contentMatrix() (from
// the bitmap's pixels to the object's coordinates) before the object's children.
class BitmapContent {
public:
    virtual ~BitmapContent() = default;
    // Null when there is nothing to draw.
    [[nodiscard]] virtual BitmapData* contentBitmap() = 0;
    [[nodiscard]] virtual Matrix contentMatrix() const { return {}; }
    [[nodiscard]] virtual bool contentSmoothing() const { return false; }
};

} // namespace platform
