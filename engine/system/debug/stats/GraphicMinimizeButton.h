/*
 * Supplies a small embedded bitmap that is loaded by resource name, together with a descriptor
 * whose factory builds a new instance on each call, so code that takes a bitmap class can create
 * the picture without naming its type.
 */
#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system::debug::stats {

// 10 by 10: four small arrows pointing inward.
class GraphicMinimizeButton : public system::EmbeddedBitmap {
public:
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system_debug_stats__Stats_GraphicMinimizeButton";

    // The two sizes are unnamed and unused: load gets only the resource name, the transparency and
    // the fill colour.
    void construct(int32_t = 0, int32_t = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass() {
        static const graphics::VzBitmapClass info{
            "vudizi.system.debug.stats._Stats.GraphicMinimizeButton",
            [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                return make<GraphicMinimizeButton>(width, height);
            }};
        return info;
    }
};

} // namespace vudizi::system::debug::stats
