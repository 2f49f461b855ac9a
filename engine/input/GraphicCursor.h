#pragma once

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string_view>

namespace vudizi::input {

// The engine's default cursor image, decoded from the engine's embedded pointer picture. The
// size arguments are accepted for the bitmap constructor's sake and ignored: the image decides.
class GraphicCursor : public platform::BitmapData {
public:
    static constexpr std::string_view resourceName =
        "__ASSET__:bitmap_vudizi_input_mouse__VzMouse_GraphicCursor";

    void construct(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};

} // namespace vudizi::input
