/*
 * Loads the embedded logo through the base class; the two size arguments go unused, so a caller
 * cannot choose the size here.
 */
#pragma once

#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system {

// The engine's 100 by 100 logo image.
class GraphicLogo : public EmbeddedBitmap {
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_vudizi_system_GraphicLogo";
    void construct(int, int, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }
};

} // namespace vudizi::system
