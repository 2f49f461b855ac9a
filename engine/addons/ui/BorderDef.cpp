/*
 * Carries the four border settings of a text from a layout node to the text object. fromXML()
 * accepts either a named style or a shorthand attribute, and apply() pushes the result through the
 * text's setters.
 */
#include "engine/addons/ui/BorderDef.h"

#include "engine/addons/ui/U.h"
#include "engine/sprites/text/VzText.h"
#include "kit/Numbers.h"

namespace vudizi::addons::ui {

using vudizi::text::VzTextBorderStyle;

BorderDef::BorderDef(VzTextBorderStyle style_, util::VzColor color_, double size_, double quality_)
    : style(style_), color(color_), size(size_), quality(quality_) {}

// A null text is handed straight back, so the call can be chained without a check.
vudizi::text::VzText* BorderDef::apply(vudizi::text::VzText* text) const {
    if (!text) return text;
    text->set_borderStyle(style);
    text->set_borderColor(color);
    text->set_borderSize(size);
    text->set_borderQuality(quality);
    return text;
}

Ref<BorderDef> BorderDef::clone() const { return make<BorderDef>(style, color, size, quality); }

// The colour is printed as a signed decimal, so 0xFFFF0000 reads -65536.
std::string BorderDef::toString() const {
    return "{style:" + vudizi::text::toString(style) + ",color:" + num::toText(static_cast<int32_t>(color)) +
           ",size:" + num::toText(size) + ",quality:" + num::toText(quality) + "}";
}

Ref<BorderDef> BorderDef::fromXML(const pugi::xml_node& node) {
    // Size and quality are read once here and hold for both ways of naming the style; the colour
    // may still be replaced by a shorthand.
    const Ref<BorderDef> border =
        make<BorderDef>(VzTextBorderStyle::NONE, U::xml_color(node, "border_color", true, 0).value_or(0),
                        U::xml_f(node, "border_size", 1), U::xml_f(node, "border_quality", 0));
    const std::string kind = U::xml_str(node, "border");
    if (!kind.empty()) {
        if (kind == "outline")
            border->style = VzTextBorderStyle::OUTLINE;
        else if (kind == "outline_fast")
            border->style = VzTextBorderStyle::OUTLINE_FAST;
        else if (kind == "shadow")
            border->style = VzTextBorderStyle::SHADOW;
        // Any "border" value ends the search, even one that names no style: border="none" with
        // shadow="red" stays without a border.
        return border;
    }
    struct Shorthand {
        const char* attribute;
        bool lowerCase;
        VzTextBorderStyle style;
    };
    // The order is the priority, since the loop stops at the first attribute that counts. With
    // shadow="none" and outline="red" the shadow is passed over, and the outline gives the style
    // and its value the colour, whatever "border_color" said.
    static constexpr Shorthand shorthands[] = {{"shadow", true, VzTextBorderStyle::SHADOW},
                                               {"outline", true, VzTextBorderStyle::OUTLINE},
                                               {"outline_fast", false, VzTextBorderStyle::OUTLINE_FAST}};
    for (const Shorthand& shorthand : shorthands) {
        const std::string value = U::xml_str(node, shorthand.attribute, shorthand.lowerCase);
        if (value.empty() || value == "false" || value == "none") continue;
        border->style = shorthand.style;
        border->color = util::VzColor::fromString(value).value_or(0);
        break;
    }
    return border;
}

} // namespace vudizi::addons::ui
