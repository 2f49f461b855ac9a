#pragma once

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/TooltipStyle.h"
#include "kit/Ref.h"

#include <optional>
#include <string>

namespace vudizi::addons::ui {

// One widget's tooltip: its texts, where it sits against the widget, and its look. The tooltip
// manager reads the fields by name; the three unset ones are its own to fill.
class TooltipData : public RefCounted {
public:
    Ref<TooltipStyle> style = make<TooltipStyle>();
    std::string title;
    std::string body;
    Ref<Anchor> anchor;
    // Seconds of hover before the tooltip shows; -1 for none.
    std::optional<double> delay;
    // Whether the tooltip follows its widget while it shows.
    std::optional<bool> moving;
    // Whether the style has been completed with the manager's defaults.
    std::optional<bool> init;
};

} // namespace vudizi::addons::ui
