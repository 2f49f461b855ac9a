/*
 * Builds button label styles from layout XML, combining font, alignment, colour and border.
 * getLabelStyleFromDefinition looks up a definition by id and hands its node to
 * getLabelStyleFromData; an id without a definition gives null.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/ButtonLabelStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/U.h"

namespace vudizi::addons::ui {

Ref<ButtonLabelStyle> VzUI::getLabelStyleFromData(const pugi::xml_node& node) {
    const Ref<FontDef> fontDef = _loadFontDef(node);
    const std::string align = U::xml_str(node, "align");
    // An absent alignment travels as nullopt, not as an empty string, so the style can tell that
    // none was set.
    const std::optional<std::string> alignment = align.empty() ? std::nullopt : std::optional(align);
    const util::VzColor color = _loadColor(node);
    const Ref<BorderDef> border = _loadBorder(node);
    return make<ButtonLabelStyle>(fontDef, alignment, color, border);
}

Ref<ButtonLabelStyle> VzUI::getLabelStyleFromDefinition(const std::string& id, bool recursive) {
    const XmlAccess definition = getDefinition(id, recursive);
    if (!definition) return nullptr;
    return getLabelStyleFromData(definition.node);
}

} // namespace vudizi::addons::ui
