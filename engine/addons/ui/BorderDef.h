#pragma once

#include "engine/core/VzColor.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "kit/Ref.h"

#include <pugixml.hpp>

#include <string>

namespace vudizi::text {
class VzText;
}

namespace vudizi::addons::ui {

// The outline or shadow drawn around a text's glyphs, as a layout describes it.
class BorderDef : public RefCounted {
public:
    vudizi::text::VzTextBorderStyle style = vudizi::text::VzTextBorderStyle::NONE;
    util::VzColor color = 0;
    double size = 1;
    double quality = 1;

    explicit BorderDef(vudizi::text::VzTextBorderStyle style = vudizi::text::VzTextBorderStyle::NONE,
                       util::VzColor color = 0, double size = 1, double quality = 1);

    // Style, colour, size and quality, in that order; the text itself.
    vudizi::text::VzText* apply(vudizi::text::VzText* text) const;
    [[nodiscard]] Ref<BorderDef> clone() const;
    [[nodiscard]] std::string toString() const;

    // "border" names the style ("outline", "outline_fast", "shadow"; "none", "false" or any other
    // word none) with "border_color" its colour. Without "border", the first of "shadow",
    // "outline" and "outline_fast" that is set to something other than "none" or "false" gives
    // the style, and its value the colour: a value that is no colour (such as "true") gives 0
    // rather than an error. "border_quality" defaults to 0, unlike a border made in code.
    // Throws as U::xml_color does for a "border_color" that is no colour.
    [[nodiscard]] static Ref<BorderDef> fromXML(const pugi::xml_node& node);
};

} // namespace vudizi::addons::ui
