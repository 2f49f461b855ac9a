/*
 * Loads the arrow's picture from an embedded resource and offers a record that makes the icon by
 * name.
 */
#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system::debug {

// 11 by 11: a solid triangle pointing right.
class GraphicArrowRight : public system::EmbeddedBitmap {
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_vudizi_system_debug_GraphicArrowRight";

    // The two sizes are accepted but unused: load gets only the resource name, the transparency
    // and the fill colour.
    void construct(int32_t = 0, int32_t = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }

    // DebugIcons keeps this record's address, so it must stay a static.
    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass() {
        static const graphics::VzBitmapClass info{
            "vudizi.system.debug.GraphicArrowRight",
            [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                return make<GraphicArrowRight>(width, height);
            }};
        return info;
    }
};

} // namespace vudizi::system::debug
