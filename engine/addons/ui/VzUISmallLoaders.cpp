/*
 * Reads single settings of a layout node as typed values: text, colours, borders, fonts and tile
 * modes. An empty colour or an unknown tile word falls back to a default, whereas colour text that
 * cannot be parsed throws an Error.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "kit/Error.h"
#include "kit/Numbers.h"

namespace vudizi::addons::ui {

std::string VzUI::_loadString(const pugi::xml_node& node, const std::string& attribute) {
    return getText(U::xml_str(node, attribute), U::xml_str(node, "context", true, "ui"), true,
                   U::xml_str(node, "code", true, ""));
}

util::VzColor VzUI::_loadColor(const pugi::xml_node& node, const std::string& attribute,
                               util::VzColor defaultValue) {
    std::string text = U::xml_str(node, attribute);
    // A node named like the attribute it is asked for may carry the colour in value instead, as a
    // node called color does when color is requested.
    if (text.empty() && attribute == node.name()) text = U::xml_str(node, "value");
    if (text.empty()) return defaultValue;
    const auto color = util::VzColor::fromString(text);
    if (!color) throw Error("U.parseHex() unable to parse hex String " + text);
    return *color;
}

Ref<BorderDef> VzUI::_loadBorder(const pugi::xml_node& node) {
    Ref<BorderDef> border = BorderDef::fromXML(node);
    const Rounding rounding = getRound(node, "floor");
    // Replaces whatever size fromXML set, applying the node's rounding before the cut to a whole
    // number.
    border->size = num::truncInt(doRound(_getDataSize("h", U::xml_str(node, "border_size"), 1), rounding));
    return border;
}

Ref<FontDef> VzUI::_loadFontDef(const pugi::xml_node& node) {
    Ref<FontDef> font = FontDef::fromXML(node);
    // The size goes through _loadHeight, with 8 as its default, and overrides the one fromXML
    // read.
    font->set_size(num::truncInt(_loadHeight(node, 8, "size")));
    return font;
}

std::optional<std::string> VzUI::_loadFontFace(const pugi::xml_node& node) {
    const std::string face = U::xml_str(node, "font");
    if (face.empty()) return std::nullopt;
    return font(face, U::xml_str(node, "style"));
}

int32_t VzUI::_loadTileRule(const pugi::xml_node& node) {
    const std::string tile = U::xml_str(node, "tile", true);
    if (tile == "h" || tile == "horizontal") return VzUI9SliceSprite::TILE_H;
    if (tile == "v" || tile == "vertical") return VzUI9SliceSprite::TILE_V;
    if (tile == "all" || tile == "both" || tile == "hv" || tile == "true" || tile == "vh")
        return VzUI9SliceSprite::TILE_BOTH;
    // Empty or unrecognised text means no tiling.
    return VzUI9SliceSprite::TILE_NONE;
}

} // namespace vudizi::addons::ui
