#pragma once

#include "engine/graphics/VzGraphicAsset.h"

#include <cstdint>
#include <optional>

namespace vudizi::addons::transition {

// The tile sheet of a tile transition: a graphic (a null one means the diamond sheet), the size
// of one tile and, optionally, the rate of its animations.
struct TransitionTileData {
    graphics::VzGraphicAsset asset;
    int32_t width = 32;
    int32_t height = 32;
    std::optional<int32_t> frameRate;
};

} // namespace vudizi::addons::transition
