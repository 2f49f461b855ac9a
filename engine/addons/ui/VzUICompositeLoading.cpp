/*
 * Builds the widgets made of several parts: numeric steppers, drop-down menus and tab menus. Each
 * loader first makes the parts by calling the simpler loaders, on child elements or on definitions
 * looked up by id, and checks their type with a dynamic_cast. It then hands them to the finished
 * widget's constructor. Optional parts that are absent or of the wrong type are passed on as null.
 * The tab menu goes one level deeper and builds a whole nested VzUI for each group element.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/StrNameLabel.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUINumericStepper.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/text/VzText.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

namespace {

// Works on any sprite: one that is not a widget, or a null one, fails the cast and is left
// unnamed.
void setWidgetName(const Ref<VzSprite>& widget, const std::string& name) {
    if (auto* named = dynamic_cast<interfaces::IVzUIWidget*>(widget.get())) named->set_name(name);
}

} // namespace

Ref<VzSprite> VzUI::_loadNumericStepper(const pugi::xml_node& node, bool withParams) {
    const double step = U::xml_f(node, "step", 1);
    const double value = U::xml_f(node, "value", 0);
    const double min = U::xml_f(node, "min", 0);
    const double max = U::xml_f(node, "max", 10);
    const int32_t decimals = U::xml_i(node, "decimals", 0);
    const bool percent = U::xml_bool(node, "percent");
    std::string stackText = U::xml_str(node, "stack", true);
    // "stacking" is a second spelling, read when "stack" is empty. A value other than the three
    // vertical forms gives horizontal stacking, including no value at all.
    if (stackText.empty()) stackText = U::xml_str(node, "stacking", true);
    const bool vertical = stackText == "v" || stackText == "vert" || stackText == "vertical";
    const int32_t stack =
        vertical ? VzUINumericStepper::STACK_VERTICAL : VzUINumericStepper::STACK_HORIZONTAL;

    // A part of the wrong kind is left out; the stepper makes its own in its place.
    Ref<vudizi::text::VzText> field;
    if (const pugi::xml_node child = node.child("text"))
        field =
            Ref<vudizi::text::VzText>(dynamic_cast<vudizi::text::VzText*>(_loadThing("text", child).get()));
    // Returns null both for a missing child and for a part that is not a usable button, so the
    // stepper's constructor sees a single case. The lambda is used at once, while node is still
    // valid.
    auto button = [this, &node](const char* name) -> Ref<VzSprite> {
        const pugi::xml_node child = node.child(name);
        if (!child) return nullptr;
        Ref<VzSprite> built = _loadThing("button", child);
        return VzUINumericStepper::isButton(built.get()) ? built : nullptr;
    };
    const Ref<VzSprite> plus = button("plus");
    const Ref<VzSprite> minus = button("minus");

    const Ref<VzUINumericStepper> stepper =
        make<VzUINumericStepper>(0, 0, step, value, min, max, decimals, stack, field, plus, minus, percent);
    if (withParams) stepper->set_params(getParams(node));
    return stepper;
}

// Makes background, panel, button and label from their definitions, joins them into a header, then
// collects the choices. "data" elements give names and labels, "asset" elements give ready
// buttons; if a layout has both, "data" wins and the assets are not read.
Ref<VzSprite> VzUI::_loadDropDownMenu(const pugi::xml_node& node) {
    const std::string label = getText(U::xml_str(node, "label"), U::xml_str(node, "context", true, "ui"),
                                      true, U::xml_str(node, "code", true, ""));
    const std::string backDef = U::xml_str(node, "back_def", true);
    const std::string panelDef = U::xml_str(node, "panel_def", true);
    const std::string buttonDef = U::xml_str(node, "button_def", true);
    const std::string labelDef = U::xml_str(node, "label_def", true);

    // A definition id that names nothing leaves its part out, as an empty id does.
    auto definition = [this](const std::string& id) { return id.empty() ? XmlAccess{} : getDefinition(id); };

    Ref<VzSprite> background;
    if (const XmlAccess def = definition(backDef); def.node) background = _loadSprite(def.node);
    Ref<VzUI9SliceSprite> panel;
    if (const XmlAccess def = definition(panelDef); def.node)
        panel = Ref<VzUI9SliceSprite>(dynamic_cast<VzUI9SliceSprite*>(_load9SliceSprite(def.node).get()));
    // The header's button and label may come from definitions that their loaders refuse (such
    // as deprecated forms); the menu is then built without them.
    Ref<VzUISpriteButton> headerButton;
    if (const XmlAccess def = definition(buttonDef); def.node) {
        // If the loader throws, the assignment never happens and headerButton stays null, which is
        // how the header is told that there is none. The label below works the same way.
        try {
            headerButton = Ref<VzUISpriteButton>(
                dynamic_cast<VzUISpriteButton*>(_loadButton(def.node, false, false).get()));
        } catch (const Error&) {
        }
    }
    Ref<VzUIText> headerLabel;
    if (const XmlAccess def = definition(labelDef); def.node) {
        try {
            headerLabel = Ref<VzUIText>(dynamic_cast<VzUIText*>(_loadText(def.node).get()));
        } catch (const Error&) {
        }
    }
    // An empty label leaves the text that came with the definition.
    if (headerLabel && !label.empty()) headerLabel->set_text(label);
    const Ref<VzUIDropDownHeader> header =
        make<VzUIDropDownHeader>(VzUIDropDownHeader::DEFAULT_WIDTH, background, headerLabel, headerButton);

    // The menu's panel stands behind every item at once, in one bitmap; past the largest one the
    // menu would cut it, but a layout asking for that is refused, before its buttons are made.
    const double itemHeight = header->background ? header->background->get_height() : 0;
    // Multiplies one row's height by the number of items: 20 pixels and 500 items make 10000,
    // which a limit of 8192 would refuse. A height equal to the limit passes, and without a
    // background the row height is 0, so no count is refused.
    auto refuseTallerThanABitmap = [itemHeight](std::size_t items) {
        if (const double tall = itemHeight * static_cast<double>(items);
            tall > platform::BitmapData::maxSize())
            throw BudgetError("A drop-down of " + std::to_string(items) + " items stands " +
                              num::toText(tall) + " pixels tall, past the largest bitmap (" +
                              std::to_string(platform::BitmapData::maxSize()) + ")");
    };
    // At most one of these gets a value. With neither kind of child both stay unset, which differs
    // from a list that is present but empty.
    std::optional<std::vector<StrNameLabel>> data;
    std::optional<std::vector<Ref<VzUIButton>>> buttons;
    if (node.child("data")) {
        const auto items = node.children("data");
        // The elements are counted before a single entry is stored, as each of them becomes an
        // item.
        refuseTallerThanABitmap(static_cast<std::size_t>(std::distance(items.begin(), items.end())));
        data.emplace();
        for (const pugi::xml_node& child : items)
            data->emplace_back(U::xml_str(child, "name", true), U::xml_str(child, "label"));
    } else if (node.child("asset")) {
        buttons.emplace();
        for (const pugi::xml_node& child : node.children("asset")) {
            const XmlAccess def = definition(U::xml_str(child, "def", true));
            // A missing definition or one that builds another kind of widget is skipped, so the
            // menu can hold fewer choices than there are asset elements.
            if (!def.node) continue;
            Ref<VzUIButton> choice(dynamic_cast<VzUIButton*>(_loadButton(def.node, false).get()));
            if (!choice) continue;
            // The name comes from the asset element and not from the definition, so two assets may
            // share a definition and still be told apart.
            choice->set_name(U::xml_name(child));
            buttons->push_back(choice);
        }
        // Checked after the loop, because the number of buttons is known only once the skipped
        // entries have dropped out.
        refuseTallerThanABitmap(buttons->size());
    }
    return make<VzUIDropDownMenu>(0, 0, data, nullptr, header, panel, buttons);
}

// Works in four steps: the background, the tab buttons, a default text style for them, and the
// groups. The groups come last because they need both the finished menu and the height of the
// first tab.
Ref<VzSprite> VzUI::_loadTabMenu(const pugi::xml_node& node) {
    const XmlAccess element{nullptr, node};
    XmlAccess back = element;
    // The menu's own element serves as the background's description unless back_def names a
    // definition that exists; an unknown id falls back to the element.
    if (const std::string backDef = U::xml_str(node, "back_def"); !backDef.empty())
        if (XmlAccess def = getDefinition(backDef); def.node) back = std::move(def);
    back = consolidateData(back, element);

    const std::string backType = U::xml_str(node, "back_type", true, "chrome");
    Ref<VzSprite> backSprite;
    if (backType == "region")
        backSprite = make<VzUIRegion>();
    else if (backType == "sprite")
        backSprite = _loadSprite(back.node);
    else
        backSprite = _load9SliceSprite(back.node, "tab_menu");

    bool stretch = U::xml_bool(node, "stretch_tabs");
    // Without a stacking child this is a null node, which pugixml treats as having no attributes,
    // so both defaults apply.
    const pugi::xml_node stacking = node.child("stacking");
    const std::string toggled = U::xml_str(stacking, "toggled", true, VzUITabMenu::STACK_FRONT);
    const std::string untoggled = U::xml_str(stacking, "untoggled", true, VzUITabMenu::STACK_BACK);
    // Left unset when the attribute is absent, so the menu can tell no spacing given from a
    // spacing of 0.
    std::optional<double> spacing;
    if (!U::xml_str(node, "spacing", true).empty()) spacing = _loadWidth(node, 0, "spacing");
    const Ref<math::VzPoint> tabOffset =
        math::VzPoint::get(_loadWidth(node, 0, "tab_x"), _loadHeight(node, 0, "tab_y"));

    // Tabs without a definition of their own are all built like the first.
    std::string useDef;
    // Each non-empty use_def overwrites the one before, so the last one found serves all the tabs:
    // with "a" on the first tab and "b" on the third, "b" is used.
    for (const pugi::xml_node& tab : node.children("tab"))
        if (std::string text = U::xml_str(tab, "use_def"); !text.empty()) useDef = std::move(text);
    XmlAccess tabDefinition;
    if (!useDef.empty())
        tabDefinition = getDefinition(useDef);
    else if (const pugi::xml_node first = node.child("tab"))
        tabDefinition = XmlAccess{nullptr, first};

    std::vector<Ref<VzSprite>> tabs;
    for (const pugi::xml_node& child : node.children("tab")) {
        const std::string id = U::xml_name(child);
        // A tab without a name is left out entirely; it gets neither a button nor a tooltip.
        if (id.empty()) continue;
        const XmlAccess tabElement = consolidateData(XmlAccess{nullptr, child}, tabDefinition);
        const Ref<VzSprite> tab = _loadButton(tabElement.node, true, true, "tab_menu");
        if (!tab) continue;
        setWidgetName(tab, id);
        tabs.push_back(tab);
        // The tooltip is read from the tab's own element, not from the one combined with the
        // definition.
        _loadTooltip(tab, child);
    }

    // Tabs whose definition says nothing about text get white letters with an outline. An id that
    // named no definition counts as saying nothing.
    if (!tabs.empty() && (!tabDefinition.node || !tabDefinition.node.child("text"))) {
        for (const Ref<VzSprite>& tab : tabs) {
            if (auto* text = dynamic_cast<VzUIButton*>(tab.get())) {
                if (!text->label) continue;
                text->label->set_color(util::argb(0xFFFFFFu));
                text->label->setBorderStyle(text::VzTextBorderStyle::OUTLINE, 0, 1, 1);
            } else if (auto* sprite = dynamic_cast<VzUISpriteButton*>(tab.get())) {
                if (!sprite->label) continue;
                sprite->label->set_color(util::argb(0xFFFFFFu));
                // A sprite button's label is not known to be a text, so the outline needs another
                // cast, while the colour can be set on it directly.
                if (auto* label = dynamic_cast<VzUIText*>(sprite->label.get()))
                    label->setBorderStyle(text::VzTextBorderStyle::OUTLINE, 0, 1, 1);
            }
        }
    }
    // Without a width in the definition the tabs are stretched, even if the layout's stretch_tabs
    // says false.
    if (!tabs.empty() && (!tabDefinition.node || !tabDefinition.node.attribute("width"))) stretch = true;

    // The two stacking values go in a fixed order, toggled first and untoggled second.
    const Ref<VzUITabMenu> menu = make<VzUITabMenu>(backSprite, tabs, std::nullopt, tabOffset, stretch,
                                                    spacing, std::vector<std::string>{toggled, untoggled});
    for (const pugi::xml_node& child : node.children("group")) {
        const Ref<VzUI> group =
            make<VzUI>(U::copyXml(child), menu.get(), this, _ptr_tongue, liveFilePath, nullptr);
        // Moves the group below the row of tabs, judged by the first one: a group at y 5 under
        // tabs 20 high ends up at 25.
        if (!tabs.empty()) group->set_y(group->y + tabs.front()->get_height());
        group->name = U::xml_name(child);
        menu->addGroup(group);
    }
    return menu;
}

} // namespace vudizi::addons::ui
