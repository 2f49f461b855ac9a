/*
 * Wraps the diagonal scaling cursor as an embedded bitmap, together with a descriptor that creates
 * it by width and height.
 */
#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system::debug::interaction::tools {

// 10 by 10: a diagonal double arrow.
class GraphicTransformCursorScaleXY : public system::EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY";

    // Width and height are accepted but ignored; only the transparency flag and the fill colour
    // reach load, so passing 0, 0 is fine.
    void construct(int32_t = 0, int32_t = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass() {
        // One descriptor is built on the first call, and later calls return the same reference.
        static const graphics::VzBitmapClass info{
            "vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY",
            [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                return make<GraphicTransformCursorScaleXY>(width, height);
            }};
        return info;
    }
};

} // namespace vudizi::system::debug::interaction::tools
