/*
 * Loads the embedded light image through the base class under its own resource name; width and
 * height go unused, so VzPreloader scales the bitmap itself.
 */
#pragma once

#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system {

// The preloader's light behind the logo.
class GraphicLogoLight : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoLight";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

} // namespace vudizi::system
