/*
 * Wraps the mover icon as an embedded bitmap and offers a descriptor through which a button can
 * create it without knowing the type.
 */
#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system::debug::interaction::tools {

// 11 by 11: a four-way arrow cross.
class GraphicMoverTool : public system::EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Mover_GraphicMoverTool";

    // The two size arguments are unnamed and ignored, so make<GraphicMoverTool>(0, 0) still loads
    // the resource.
    void construct(int32_t = 0, int32_t = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass() {
        // Built on the first call and shared by later ones.
        static const graphics::VzBitmapClass info{
            "vudizi.system.debug.interaction.tools._Mover.GraphicMoverTool",
            [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                return make<GraphicMoverTool>(width, height);
            }};
        return info;
    }
};

} // namespace vudizi::system::debug::interaction::tools
