#pragma once

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string_view>

namespace vudizi::input {

// The engine's default cursor image: a 24 by 32 pointer with alpha. The size arguments are
// accepted for the bitmap constructor's sake and ignored.
class GraphicCursor : public platform::BitmapData {
public:
    static constexpr std::string_view resourceName =
        "__ASSET__:bitmap_vudizi_input_mouse__VzMouse_GraphicCursor";
    static constexpr int WIDTH = 24;
    static constexpr int HEIGHT = 32;

    void construct(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};

} // namespace vudizi::input
