#pragma once

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/core/VzColor.h"
#include "kit/Ref.h"

#include <optional>
#include <string>

namespace vudizi::text {
class VzText;
}

namespace vudizi::addons::ui {

// How a button's label looks in one of its looks: a font, a border, a colour and an alignment,
// each optional.
class ButtonLabelStyle : public RefCounted {
public:
    Ref<FontDef> font;
    Ref<BorderDef> border;
    std::optional<util::VzColor> color;
    // "left", "center", "right" or "justify".
    std::optional<std::string> align;

    explicit ButtonLabelStyle(Ref<FontDef> font = nullptr, std::optional<std::string> align = std::nullopt,
                              std::optional<util::VzColor> color = std::nullopt,
                              Ref<BorderDef> border = nullptr);
    ~ButtonLabelStyle() override;

    // The font, then the border, the colour and the alignment, each only when the style has it.
    void apply(vudizi::text::VzText* text) const;
};

} // namespace vudizi::addons::ui
