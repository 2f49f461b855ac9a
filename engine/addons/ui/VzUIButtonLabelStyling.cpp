/*
 * Formats a button's label from the "text" child of its XML element. The child, merged with a
 * named definition if it has one, is read into a format; the button is then reduced to its label
 * and pointers to its colour and visibility fields, so text buttons, sprite buttons and check
 * boxes share one path. The order matters: the base colour is stored first, "color" children
 * override it look by look, and only then do looks still at 0 borrow a colour from another.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/sprites/VzSpriteGroup.h"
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
    // These point into the button itself and are valid only while it lives. The function below
    // fills them by position, so both orders must match; two swapped entries of one type would
    // still compile.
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

// Looks at the label itself, then at a group's direct members, and returns the first text: a group
// of a sprite and a text gives the text. Groups inside the group are not searched.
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
    // 0 stands for "no colour given", so an explicit colour of 0 is replaced as well.
    if (field && static_cast<int32_t>(*field) == 0) field = from;
}

// The label format a "text" child gives.
struct LabelFormat {
    std::optional<std::string> face;
    int32_t size = 8;
    util::VzColor color = util::VzColor(0);
    // Must be set by the time applyFormat runs, which calls it without a check.
    Ref<BorderDef> border;
    // 0 keeps the label's present width.
    double width = 0;
    std::string align;
};

// The button whose label is formatted and that label. A check box formats its own button, its
// label always on the left.
struct LabelTarget {
    LabelLooks looks;
    // May be null, for a button without a text; its look colours are still stored then.
    Ref<VzUIText> label;
    VzUIButton* textButton = nullptr;
    bool leftAligned = false;
};

std::optional<LabelTarget> labelTargetOf(VzSprite* button) {
    if (auto* checkBox = dynamic_cast<VzUICheckBox*>(button)) {
        VzUIButton* own = checkBox->button.get();
        // A check box without its inner button has nothing to format, and the caller stops before
        // changing any field.
        if (!own) return std::nullopt;
        return LabelTarget{LabelLooks::of(*own), own->label, own, true};
    }
    if (auto* plain = dynamic_cast<VzUIButton*>(button))
        return LabelTarget{LabelLooks::of(*plain), plain->label, plain, false};
    // A sprite button has no setLabelFormat, so textButton stays null and applyFormat goes to the
    // text directly.
    if (auto* sprite = dynamic_cast<VzUISpriteButton*>(button))
        return LabelTarget{LabelLooks::of(*sprite), firstText(sprite->label.get()), nullptr, false};
    return std::nullopt;
}

void applyFormat(const LabelTarget& target, const LabelFormat& format) {
    // The caller checks that there is a label before coming here.
    VzUIText& label = *target.label;
    if (format.width != 0) {
        label.set_width(format.width);
        label.resetHelpers();
    }
    if (target.textButton)
        target.textButton->setLabelFormat(format.face, format.size, format.color,
                                          text::VzTextAlign(format.align));
    else
        label.setFormat(format.face, format.size, format.color, text::VzTextAlign(format.align));
    // Follows the format calls because they carry border values of their own, left at their
    // defaults here, which could otherwise replace this border.
    format.border->apply(&label);
    label.drawFrame(true);
    // Comes last, once the width, font and border that decide the label's size are settled.
    target.looks.autoCenter();
}

// The colour and visibility of the look a "color" child names; none for an id that names no look.
struct LookFields {
    std::optional<util::VzColor>* color;
    bool* visible;
};

std::optional<LookFields> lookFieldsOf(const LabelLooks& looks, const std::string& id, bool toggle) {
    // A child without a name counts as the up look, so a lone "color" child recolours the resting
    // button.
    if (id.empty() || id == "up" || id == "normal" || id == "inactive")
        return toggle ? LookFields{looks.upToggle, looks.upToggleVisible}
                      : LookFields{looks.up, looks.upVisible};
    if (id == "over" || id == "hover" || id == "hilight" || id == "active")
        return toggle ? LookFields{looks.overToggle, looks.overToggleVisible}
                      : LookFields{looks.over, looks.overVisible};
    if (id == "down" || id == "pressed" || id == "pushed")
        return toggle ? LookFields{looks.downToggle, looks.downToggleVisible}
                      : LookFields{looks.down, looks.downVisible};
    // The reader skips such a child and leaves the button's fields alone.
    return std::nullopt;
}

void readLookColors(VzUI& ui, const pugi::xml_node& text, const LabelLooks& looks) {
    // Children apply in document order, so the later of two for the same look wins. One that
    // leaves out "visible" makes its look visible, and one named "down" with "toggle" set writes
    // the toggled down look.
    for (const pugi::xml_node& child : text.children("color")) {
        const std::string id = U::xml_name(child);
        const util::VzColor value = ui._loadColor(child);
        const bool visible = U::xml_bool(child, "visible", true);
        const bool toggle = U::xml_bool(child, "toggle", false);
        const std::optional<LookFields> fields = lookFieldsOf(looks, id, toggle);
        if (!fields) continue;
        *fields->color = value;
        *fields->visible = visible;
    }
}

void fillZeroLooks(const LabelLooks& looks) {
    // Order matters, as each line may read what an earlier one filled. With up white, over red and
    // down 0, down turns red; with over 0 too, over turns white first and down then takes white
    // from it. The toggled looks come after their plain twins for the same reason.
    fillZero(*looks.over, *looks.up);
    fillZero(*looks.down, *looks.over);
    fillZero(*looks.upToggle, *looks.up);
    fillZero(*looks.overToggle, *looks.over);
    fillZero(*looks.downToggle, *looks.down);
}

// The element's "text" child, merged with the definition its "use_def" names when there is one.
XmlAccess textNodeOf(const VzUI& ui, const pugi::xml_node& node) {
    const pugi::xml_node text = node.child("text");
    const std::string useDef = U::xml_str(text, "use_def", true);
    // Without a definition to merge, the element's own node is returned with nothing to keep
    // alive. An unknown definition or a merge that yields no node falls back to the same.
    if (useDef.empty()) return {nullptr, text};
    const XmlAccess definition = ui.getDefinition(useDef);
    if (!definition) return {nullptr, text};
    XmlAccess merged = VzUI::consolidateData(XmlAccess{nullptr, text}, definition);
    if (!merged.node) return {nullptr, text};
    return merged;
}

} // namespace

Ref<VzUIText> VzUI::formatButtonText(const pugi::xml_node& node, const Ref<VzSprite>& button) {
    // Null comes back for a missing node, button or "text" child, for an unsupported kind of
    // button, and for a button without a text label.
    if (!node || !button || !node.child("text")) return nullptr;
    // The merged copy of the text node lives as long as this holds it.
    const XmlAccess textNode = textNodeOf(*this, node);
    const pugi::xml_node text = textNode.node;

    LabelFormat format;
    format.face = _loadFontFace(text);
    // Cut to a whole number, so 12.7 becomes 12; without a "size" it is 8.
    format.size = num::truncInt(_loadHeight(text, 8, "size", "floor"));
    format.color = _loadColor(text);
    format.border = _loadBorder(text);
    format.width = U::xml_f(text, "width", 0);
    format.align = U::xml_str(text, "align", true);

    const std::optional<LabelTarget> target = labelTargetOf(button.get());
    if (!target) return nullptr;
    // Must come before the default below, and it overrides an alignment given in the XML.
    if (target->leftAligned) format.align = "left";
    if (format.align.empty()) format.align = "center";
    // Over and down are cleared to 0 so that colours from an earlier formatting don't survive:
    // unless a "color" child sets them, fillZeroLooks fills them in. The toggled looks are not
    // cleared and keep what they had.
    const LabelLooks& looks = target->looks;

    *looks.up = format.color;
    *looks.down = util::VzColor(0);
    *looks.over = util::VzColor(0);
    if (target->label) applyFormat(*target, format);

    readLookColors(*this, text, looks);
    // Has to wait for the "color" children, or over and down would borrow the base colour before
    // an override of the up look was known.
    fillZeroLooks(looks);

    const Ref<VzUIText>& label = target->label;
    if (label) {
        // The label ends up in the plain up look, even if the button is toggled.
        label->set_visible(*looks.upVisible);
        // Tests whether a colour is set, not its value, so a colour of 0 is applied too.
        if (*looks.up) label->set_color(**looks.up);
    }
    return label;
}

} // namespace vudizi::addons::ui
