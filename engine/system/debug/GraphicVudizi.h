/*
 * Loads the small logo from an embedded resource and offers a record that makes the icon by name.
 */
#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/system/EmbeddedBitmap.h"

#include <cstdint>

namespace vudizi::system::debug {

// 12 by 12: the engine's logo in small: coloured corners around a green diamond.
class GraphicVudizi : public system::EmbeddedBitmap {
public:
    // This is the dotted name below with underscores for dots, hence the double underscore before
    // VzDebugger.
    static constexpr const char* resourceName =
        "__ASSET__:bitmap_vudizi_system_debug__VzDebugger_GraphicVudizi";

    // The sizes that the record's maker passes in end here: load is not given them.
    void construct(int32_t = 0, int32_t = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) {
        load(resourceName, transparent, fillColor);
    }

    [[nodiscard]] static const graphics::VzBitmapClass& bitmapClass() {
        static const graphics::VzBitmapClass info{
            "vudizi.system.debug._VzDebugger.GraphicVudizi",
            [](int32_t width, int32_t height) -> Ref<platform::BitmapData> {
                return make<GraphicVudizi>(width, height);
            }};
        return info;
    }
};

} // namespace vudizi::system::debug
