#pragma once

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzPoint.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// How one tooltip looks, as its layout node gives it. Every field starts unset (null, or -1 for
// the numbers), and an unset field takes the tooltip manager's default when the tooltip first
// shows, so a layout only writes what it wants to change.
class TooltipStyle : public RefCounted {
public:
    Ref<FontDef> titleFormat;
    Ref<FontDef> bodyFormat;
    Ref<BorderDef> titleBorder;
    Ref<BorderDef> bodyBorder;
    Ref<math::VzPoint> titleOffset;
    Ref<math::VzPoint> bodyOffset;
    int32_t titleWidth = -1;
    int32_t bodyWidth = -1;
    std::optional<util::VzColor> background;
    int32_t borderSize = -1;
    std::optional<util::VzColor> borderColor;
    // An image path; empty when the layout asked for no arrow image, unset for the default arrow.
    std::optional<std::string> arrow;
    std::optional<bool> autoSizeVertical;
    std::optional<bool> autoSizeHorizontal;
    int32_t leftPadding = -1;
    int32_t rightPadding = -1;
    int32_t topPadding = -1;
    int32_t bottomPadding = -1;
};

} // namespace vudizi::addons::ui
