#pragma once

#include "engine/system/EmbeddedResources.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"

#include <cstdint>

namespace vudizi::system {

// A bitmap class whose pixels are a named embedded PNG resource; the size given to the
// constructor is ignored.
class EmbeddedBitmap : public platform::BitmapData {
public:
    EmbeddedBitmap() = default;

protected:
    void load(const char* resourceName, bool transparent, uint32_t fillColor) {
        const auto decoded = EmbeddedResources::getBitmapData(resourceName);
        BitmapData::construct(decoded->width(), decoded->height(), transparent, fillColor);
        copyPixels(*decoded, decoded->rect(), platform::Point());
    }
};

} // namespace vudizi::system
