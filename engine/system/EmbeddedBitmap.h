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

class GraphicLogo : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_vudizi_system_GraphicLogo";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

class GraphicLogoLight : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoLight";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

class GraphicLogoCorners : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoCorners";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

class GraphicVirtualInput : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_vudizi_system_GraphicVirtualInput";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

} // namespace vudizi::system
