#pragma once

#include "engine/graphics/frames/VzFrameAngle.h"

#include <optional>
#include <string>

namespace vudizi::graphics::frames {

// One picture of a sprite-sheet description as read from the text, before it becomes a frame:
// the rectangle as it lies in the sheet, the upright picture's size and where the stored content
// is drawn inside it.
struct VzAtlasEntry {
    std::optional<std::string> name;
    double x = 0, y = 0, width = 0, height = 0;
    double sourceWidth = 0, sourceHeight = 0;
    double offsetX = 0, offsetY = 0;
    VzFrameAngle angle = VzFrameAngle::ANGLE_0;
    bool flipX = false;
    bool flipY = false;

    bool operator==(const VzAtlasEntry&) const = default;
};

} // namespace vudizi::graphics::frames
