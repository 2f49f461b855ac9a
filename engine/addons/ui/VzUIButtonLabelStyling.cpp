#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/VzSpriteGroup.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "kit/Numbers.h"

#include <functional>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

namespace {

// The label colour and visibility fields of a button, whatever its label type.
struct LabelLooks {
    using Color = std::optional<util::VzColor>;
    Color *up, *over, *down, *upToggle, *overToggle, *downToggle;
    bool *upVisible, *overVisible, *downVisible, *upToggleVisible, *overToggleVisible, *downToggleVisible;
    std::function<void()> autoCenter;

    template <class T> static LabelLooks of(VzUITypedButton<T>& b) {
        return {&b.up_color,
                &b.over_color,
                &b.down_color,
                &b.up_toggle_color,
                &b.over_toggle_color,
                &b.down_toggle_color,
                &b.up_visible,
                &b.over_visible,
                &b.down_visible,
                &b.up_toggle_visible,
                &b.over_toggle_visible,
                &b.down_toggle_visible,
                [&b] { b.autoCenterLabel(); }};
    }
};

Ref<VzUIText> firstText(VzSprite* label) {
    if (!label) return nullptr;
    if (auto* text = dynamic_cast<VzUIText*>(label)) return Ref<VzUIText>(text);
    if (auto* group = dynamic_cast<group::VzSpriteGroup*>(label))
        for (const Ref<VzSprite>& member : group->get_members())
            if (auto* text = dynamic_cast<VzUIText*>(member.get())) return Ref<VzUIText>(text);
    return nullptr;
}

// Fills a look's colour from another only while it holds 0: one never set stays unset.
void fillZero(std::optional<util::VzColor>& field, const std::optional<util::VzColor>& from) {
    if (field && static_cast<int32_t>(*field) == 0) field = from;
}

} // namespace

Ref<VzUIText> VzUI::formatButtonText(const pugi::xml_node& node, const Ref<VzSprite>& button) {
    if (!node || !button) return nullptr;
    pugi::xml_node text = node.child("text");
    if (!text) return nullptr;
    XmlAccess merged;
    if (const std::string useDef = U::xml_str(text, "use_def", true); !useDef.empty()) {
        if (const XmlAccess definition = getDefinition(useDef)) {
            merged = consolidateData(XmlAccess{nullptr, text}, definition);
            if (merged.node) text = merged.node;
        }
    }

    const std::optional<std::string> face = _loadFontFace(text);
    const int32_t size = num::truncInt(_loadHeight(text, 8, "size", "floor"));
    const util::VzColor color = _loadColor(text);
    const Ref<BorderDef> border = _loadBorder(text);
    const double width = U::xml_f(text, "width", 0);
    std::string align = U::xml_str(text, "align", true);

    std::optional<LabelLooks> looks;
    Ref<VzUIText> label;
    VzUIButton* textButton = nullptr;
    if (auto* checkBox = dynamic_cast<VzUICheckBox*>(button.get())) {
        align = "left";
        if (checkBox->button) {
            textButton = checkBox->button.get();
            looks = LabelLooks::of(*textButton);
        }
    } else if (auto* plain = dynamic_cast<VzUIButton*>(button.get())) {
        textButton = plain;
        looks = LabelLooks::of(*plain);
    } else if (auto* sprite = dynamic_cast<VzUISpriteButton*>(button.get())) {
        looks = LabelLooks::of(*sprite);
        label = firstText(sprite->label.get());
    }
    if (!looks) return nullptr;
    if (textButton) label = textButton->label;
    if (align.empty()) align = "center";

    *looks->up = color;
    *looks->down = util::VzColor(0);
    *looks->over = util::VzColor(0);

    if (label) {
        if (width != 0) {
            label->set_width(width);
            label->resetHelpers();
        }
        if (textButton)
            textButton->setLabelFormat(face, size, color, text::VzTextAlign(align));
        else
            label->setFormat(face, size, color, text::VzTextAlign(align));
        border->apply(label.get());
        label->drawFrame(true);
        looks->autoCenter();
    }

    for (const pugi::xml_node& child : text.children("color")) {
        const std::string id = U::xml_name(child);
        const util::VzColor value = _loadColor(child);
        const bool visible = U::xml_bool(child, "visible", true);
        const bool toggle = U::xml_bool(child, "toggle", false);
        std::optional<util::VzColor>* field = nullptr;
        bool* shown = nullptr;
        if (id.empty() || id == "up" || id == "normal" || id == "inactive") {
            field = toggle ? looks->upToggle : looks->up;
            shown = toggle ? looks->upToggleVisible : looks->upVisible;
        } else if (id == "over" || id == "hover" || id == "hilight" || id == "active") {
            field = toggle ? looks->overToggle : looks->over;
            shown = toggle ? looks->overToggleVisible : looks->overVisible;
        } else if (id == "down" || id == "pressed" || id == "pushed") {
            field = toggle ? looks->downToggle : looks->down;
            shown = toggle ? looks->downToggleVisible : looks->downVisible;
        } else {
            continue;
        }
        *field = value;
        *shown = visible;
    }

    fillZero(*looks->over, *looks->up);
    fillZero(*looks->down, *looks->over);
    fillZero(*looks->upToggle, *looks->up);
    fillZero(*looks->overToggle, *looks->over);
    fillZero(*looks->downToggle, *looks->down);

    if (label) {
        label->set_visible(*looks->upVisible);
        if (*looks->up) label->set_color(**looks->up);
    }
    return label;
}

} // namespace vudizi::addons::ui
