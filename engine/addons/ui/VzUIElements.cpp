/*
 * Turns layout elements into widgets, or into changes to widgets made earlier. _loadSub takes one
 * node, unpacks it if it is a load_if container, and otherwise has _loadThing merge in defaults
 * and definitions, test the conditions and build by element kind; it then indexes, tags, adds and
 * positions the result. Align, change and position yield no widget and work on assets already
 * indexed, so their place in the document matters. A name the table doesn't know becomes a request
 * to the owner, _ptr.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/LayoutBudget.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/XmlNode.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/ILabeled.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzStringUtil.h"
#include "kit/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// Several names can share one value. Nothing marks names that this pass skips without spending
// budget, and Other marks names left to the owner.
enum class Element {
    Nothing,
    Align,
    Bar,
    Box,
    Button,
    ButtonToggle,
    Change,
    CheckBox,
    Failure,
    InputText,
    Layout,
    Line,
    NineSlice,
    NumericStepper,
    Position,
    DropDownMenu,
    RadioGroup,
    Region,
    Sprite,
    TabMenu,
    Text,
    TileTest,
    Other,
};

// Every element name the loading pass knows, synonyms included.
constexpr std::array<std::pair<std::string_view, Element>, 35> ELEMENTS{{
    {"align", Element::Align},
    {"bar", Element::Bar},
    {"box", Element::Box},
    {"button", Element::Button},
    {"button_toggle", Element::ButtonToggle},
    {"change", Element::Change},
    {"checkbox", Element::CheckBox},
    {"chrome", Element::NineSlice},
    {"default", Element::Nothing},
    {"dropdown", Element::DropDownMenu},
    {"dropdown_menu", Element::DropDownMenu},
    {"failure", Element::Failure},
    {"group", Element::Nothing},
    {"include", Element::Nothing},
    {"inject", Element::Nothing},
    {"input_text", Element::InputText},
    {"layout", Element::Layout},
    {"line", Element::Line},
    {"load_if", Element::Nothing},
    {"mode", Element::Nothing},
    {"nine_slice", Element::NineSlice},
    {"nine_slice_sprite", Element::NineSlice},
    {"nineslice", Element::NineSlice},
    {"nineslicesprite", Element::NineSlice},
    {"num_stepper", Element::NumericStepper},
    {"numeric_stepper", Element::NumericStepper},
    {"numstepper", Element::NumericStepper},
    {"position", Element::Position},
    {"pulldown", Element::DropDownMenu},
    {"pulldown_menu", Element::DropDownMenu},
    {"radio_group", Element::RadioGroup},
    {"region", Element::Region},
    {"sprite", Element::Sprite},
    {"tab_menu", Element::TabMenu},
    {"text", Element::Text},
}};
// The lookup is a binary search, so an entry added out of order stops the build here instead of
// being missed at run time.
static_assert(std::ranges::is_sorted(ELEMENTS, {}, &std::pair<std::string_view, Element>::first));

// "tile_test" and "ui" sort after the table's last entry and are looked for on their own, so that
// the table above stays the one place where the names are listed alphabetically.
Element elementOf(std::string_view type) {
    if (type == "tile_test") return Element::TileTest;
    if (type == "ui") return Element::Layout;
    // lower_bound gives the first entry not less than the name, which need not be equal: tex lands
    // on text, so the equality test below is what turns it into Other.
    const auto found =
        std::ranges::lower_bound(ELEMENTS, type, {}, &std::pair<std::string_view, Element>::first);
    if (found != ELEMENTS.end() && found->first == type) return found->second;
    return Element::Other;
}

// Any other property measures as zero.
double measureOf(VzSprite& widget, std::string_view property) {
    if (property == "w" || property == "width") return widget.get_width();
    if (property == "h" || property == "height") return widget.get_height();
    return 0;
}

} // namespace

// Non-element nodes such as comments and text are skipped. A load_if that passes loads its
// children as if they stood in its place, and one that fails drops them all. The steps after
// _loadThing read the node as written, not the merged copy used to build the widget.
void VzUI::_loadSub(const pugi::xml_node& node, int32_t iteration) {
    if (node.type() != pugi::node_element) return;
    const std::string name = asciiLower(node.name());
    // Lowercased, so element names match in any case.
    if (name == "load_if") {
        if (!_loadTest(node)) return;
        // A child may leave the document while it loads (a failure test does).
        for (pugi::xml_node child = node.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_element) _loadSub(child, iteration + 1);
            child = next;
        }
        return;
    }
    const std::string id = U::xml_name(node);
    Ref<VzUIGroup> target;
    // If this yields no group, the widget is added to the layout itself.
    if (node.attribute("group")) target = getGroup(U::xml_str(node, "group"));

    const Ref<VzSprite> widget = _loadThing(name, node);
    // Null is a normal result: elements that only act, failed conditions and unanswered requests
    // all end here.
    if (!widget) return;
    _loadGlobals(node, widget);
    if (!id.empty()) {
        // A later widget with the same id replaces the earlier one in the index.
        _asset_index[id] = widget;
        if (auto* named = dynamic_cast<interfaces::IVzUIWidget*>(widget.get())) named->set_name(id);
        const std::string tags = U::xml_str(node, "tags");
        if (!tags.empty()) {
            // The pieces are views into tags, so they are copied into strings of their own before
            // being passed on.
            const std::vector<std::string_view> pieces = util::VzStringUtil::split(tags, ',');
            _addTags(std::vector<std::string>(pieces.begin(), pieces.end()), id);
        }
    }
    _loadTooltip(widget, node);
    if (target)
        target->add(widget);
    else
        add(widget);
    // Comes last, when the widget is already indexed and has its parent.
    _loadPosition(node, widget);
}

// Expects a lowercased type. Spends budget, prepares the node, then either acts on existing assets
// and returns null, or hands the node to the loader of its kind. Unknown kinds go to the owner
// after the switch.
Ref<VzSprite> VzUI::_loadThing(const std::string& type, const pugi::xml_node& data) {
    const Element element = elementOf(type);
    if (element == Element::Nothing) return nullptr;
    // Spent before the conditions are tested, so an element that ends up not loading is counted
    // too.
    layout_budget::spendElements();
    // Kept until the end of the call: node is only a handle into the tree, and a merged copy lives
    // in prepared.document.
    const XmlAccess prepared = _loadThingGetInfo(data);
    const pugi::xml_node node = prepared.node;
    if (!node) return nullptr;
    switch (element) {
    case Element::Align:
        // Align, change and position can all alter the bounds of existing widgets, so each makes
        // this call before its work.
        _boundsMoved();
        _alignThing(node);
        return nullptr;
    case Element::Change:
        _boundsMoved();
        _changeThing(node);
        return nullptr;
    case Element::Position:
        _boundsMoved();
        if (const Ref<VzSprite> thing = getAsset(U::xml_name(node), true)) _loadPosition(node, thing);
        return nullptr;
    case Element::Failure:
        layout_budget::spendDefinitions();
        if (!_failure_checks) _failure_checks.emplace();
        // The check is stored here, not run. Unparenting takes the node out of its tree, which is
        // why _loadSub fetches the next sibling before it loads a child.
        _failure_checks->push_back(U::unparentXML(node));
        return nullptr;
    case Element::Bar: return _loadBar(node);
    case Element::Box: return _loadBox(node);
    case Element::Button: return _loadButton(node);
    case Element::ButtonToggle: return _loadButton(node, true, true);
    case Element::CheckBox: return _loadCheckBox(node);
    case Element::InputText: return _loadInputText(node);
    case Element::Layout: return _loadLayout(node);
    case Element::Line: return _loadLine(node);
    case Element::NineSlice: return _load9SliceSprite(node);
    case Element::NumericStepper: return _loadNumericStepper(node);
    case Element::DropDownMenu: return _loadDropDownMenu(node);
    case Element::RadioGroup: return _loadRadioGroup(node);
    case Element::Region: return _loadRegion(node);
    case Element::Sprite: return _loadSprite(node);
    case Element::TabMenu: return _loadTabMenu(node);
    case Element::Text: return _loadText(node);
    case Element::TileTest: return _loadTileTest(node);
    case Element::Nothing: return nullptr;
    case Element::Other: break;
    }
    // Without an owner an unknown element yields no widget.
    if (!_ptr) return nullptr;
    const Ref<VzUI> self(this);
    // The owner gets both forms of the element: the merged one as the main data and the one as
    // written as an extra. An element named health_meter arrives as the request
    // ui_get:health_meter.
    const Ref<XmlNode> asWritten = make<XmlNode>(XmlAccess{_data.document, data});
    const Dynamic answer = _ptr->getRequest(
        "ui_get:" + type, Dynamic(self),
        Dynamic(make<XmlNode>(prepared.document ? prepared : XmlAccess{_data.document, node})),
        Dynamic::array({Dynamic(asWritten)}));
    return Ref<VzSprite>(answer.getObjectAs<VzSprite>());
}

// Builds the effective node in layers: the default for this element name, then the definition
// named by use_def, then the node's conditionals. use_def is read after the defaults are merged,
// so a default may name a definition. A null document in the result means that the node still
// belongs to this layout's own document.
XmlAccess VzUI::_loadThingGetInfo(const pugi::xml_node& data) {
    XmlAccess current{nullptr, data};
    if (const XmlAccess byDefault = getDefinition("default:" + asciiLower(data.name())); byDefault.node) {
        if (XmlAccess merged = consolidateData(current, byDefault, true); merged.node)
            current = std::move(merged);
    }
    if (const std::string useDef = U::xml_str(current.node, "use_def", true); !useDef.empty()) {
        if (const XmlAccess definition = getDefinition(useDef); definition.node)
            current = consolidateData(current, definition);
    }
    if (XmlAccess resolved = applyNodeConditionals(current.node); resolved.document)
        current = std::move(resolved);
    // Tested on the merged node, so conditions that came from a default or definition count as
    // well. The empty result makes _loadThing return null.
    if (!_loadTest(current.node)) return {};
    return current;
}

// Conditions are joined by and: the first that fails ends the test. For a load_if its own
// attributes come first, and then its childless load_if children, which therefore gate the whole
// container.
bool VzUI::_loadTest(const pugi::xml_node& node) {
    if (asciiLower(node.name()) == "load_if" && !_loadTestSub(node)) return false;
    for (const pugi::xml_node& child : node.children("load_if")) {
        // One with children of its own is a container of elements, not a condition.
        if (child.first_child()) continue;
        if (!_loadTestSub(child)) return false;
    }
    return true;
}

// Each kind of test present on the node must agree with is; kinds that are absent are passed over.
// With is set to false each one is inverted separately, so a node with a resolution and a define
// needs both not to match.
bool VzUI::_loadTestSub(const pugi::xml_node& node) {
    const bool is = U::xml_bool(node, "is", true);

    // A 1280 by 720 game has a ratio of about 1.778. Against a wanted 1.333 the difference is
    // 0.444, so a tolerance of 0.1 gives no match and one of 0.5 does.
    if (const double wanted = U::xml_f(node, "aspect_ratio", -1); wanted != -1) {
        const double ratio = static_cast<double>(VzG::width) / static_cast<double>(VzG::height);
        const double diff = ratio - wanted;
        bool result = true;
        if (node.attribute("tolerance")) {
            result = std::abs(diff) <= U::xml_f(node, "tolerance");
        } else {
            // Used only without a plain tolerance. The two limits bound the ratio above and below
            // the wanted one, and a side with no limit given is open.
            const double plus = U::xml_f(node, "tolerance_plus", -1);
            const double minus = U::xml_f(node, "tolerance_minus", -1);
            if (plus != -1 && diff > plus) result = false;
            if (minus != -1 && -diff > minus) result = false;
        }
        if (result != is) return false;
    }

    // Each axis has its own tolerance; without one the game's size must match exactly.
    if (const Ref<math::VzPoint> resolution = U::xml_pt(node, "resolution")) {
        const Ref<math::VzPoint> tolerance = U::xml_pt(node, "tolerance");
        const double toleranceX = tolerance ? tolerance->x : 0;
        const double toleranceY = tolerance ? tolerance->y : 0;
        const bool result = !(std::abs(resolution->x - VzG::width) > toleranceX) &&
                            !(std::abs(resolution->y - VzG::height) > toleranceY);
        if (result != is) return false;
    }

    if (const std::string define = U::xml_str(node, "define", true); !define.empty()) {
        // Compares the define's state with the value attribute, true by default, so value set to
        // false asks for the define to be off.
        const bool result = U::checkBuildDefine(define) == U::xml_bool(node, "value", true);
        if (result != is) return false;
    }

    if (const std::string expression = U::xml_str(node, "variable"); !expression.empty()) {
        const std::string type = U::xml_str(node, "type", true, "string");
        // Stays true when the expression can't be parsed, so only a parsed comparison can yield
        // false.
        bool result = true;
        if (const std::optional<VarValue> parsed = parseVarValue(expression))
            result = checkVariable(parsed->variable, parsed->value, type, parsed->op, true);
        if (result != is) return false;
    }
    return true;
}

// Returns true when the layout has failed, that is, when the stated comparison holds, and then
// leaves the distance in failed_by. For a target 300 wide, compare > and value 25% on a screen
// 1000 wide, the reference is 250 and failed_by becomes 50. When it returns false, failed_by keeps
// its earlier value. A missing target is no failure.
bool VzUI::_checkFailure(const pugi::xml_node& node) {
    const std::string target = U::xml_str(node, "target", true);
    const std::string property = U::xml_str(node, "property", true);
    const std::string compare = U::xml_str(node, "compare", true);
    const std::string value = U::xml_str(node, "value", true);
    const Ref<VzSprite> thing = getAsset(target, true);
    if (!thing) return false;
    const double measure = measureOf(*thing, property);

    double reference = 0;
    // NaN means that the value isn't a percentage, and it is then tried as a plain number. A
    // percentage is taken of the screen's width or height to suit the property.
    if (const double fraction = U::perc_to_float(value); !std::isnan(fraction)) {
        if (property == "w" || property == "width")
            reference = fraction * screenWidth();
        else if (property == "h" || property == "height")
            reference = fraction * screenHeight();
    } else {
        // A value that is neither a percentage nor a number can't fail the layout.
        if (!U::isStrNum(value)) return false;
        reference = U::xml_f(node, "value");
    }

    if (compare == "<" || compare == "<=") {
        if (!(compare == "<" ? measure < reference : measure <= reference)) return false;
        failed_by = reference - measure;
        return true;
    }
    if (compare == "=" || compare == "==") {
        if (measure != reference) return false;
        failed_by = std::abs(measure - reference);
        return true;
    }
    if (compare == ">" || compare == ">=") {
        if (!(compare == ">" ? measure > reference : measure >= reference)) return false;
        failed_by = measure - reference;
        return true;
    }
    // An unknown comparison is no failure.
    return false;
}

// Changes only what the element's attributes name. Width and height are gathered during the loop
// and applied afterwards in one resize, so their order in the element makes no difference.
void VzUI::_changeThing(const pugi::xml_node& node) {
    const Ref<VzSprite> thing = getAsset(U::xml_name(node), true);
    if (!thing) return;
    std::optional<double> width;
    std::optional<double> height;
    const std::string context = U::xml_str(node, "context", true, "ui");
    const std::string code = U::xml_str(node, "code", true);
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "width") {
            width = _loadWidth(node);
        } else if (name == "height") {
            height = _loadHeight(node);
        } else if (name == "label") {
            // Does nothing for a widget that has no label, and the text attribute below likewise
            // applies only to a text widget.
            if (auto* labeled = dynamic_cast<interfaces::ILabeled*>(thing.get()))
                if (const Ref<VzUIText> label = labeled->getLabel())
                    label->set_text(getText(attribute.value(), context, true, code));
        } else if (name == "text") {
            if (auto* text = dynamic_cast<VzUIText*>(thing.get()))
                text->set_text(getText(attribute.value(), context, true, code));
        }
    }
    // The side that wasn't given keeps its current size: width 200 alone on a widget 80 by 20
    // gives 200 by 20.
    if (auto* resizable = dynamic_cast<interfaces::IResizable*>(thing.get()); resizable && (width || height))
        resizable->resize(width.value_or(resizable->get_width()), height.value_or(resizable->get_height()));
    // Without a param child the old parameters stay, unlike in _changeParamsThing, which sets them
    // regardless.
    if (node.child("param"))
        if (auto* withParams = dynamic_cast<interfaces::IHasParams*>(thing.get()))
            withParams->set_params(getParams(node));
}

void VzUI::_changeParamsThing(const pugi::xml_node& node) {
    const Ref<VzSprite> thing = getAsset(U::xml_name(node), true);
    // If the asset is missing, the cast of a null pointer gives null and nothing happens.
    if (auto* withParams = dynamic_cast<interfaces::IHasParams*>(thing.get()))
        withParams->set_params(getParams(node));
}

// Adds each pair of tag and id once, so an id loaded again isn't listed twice. Ids stand under a
// tag in the order they were first tagged.
void VzUI::_addTags(const std::vector<std::string>& tags, const std::string& id) {
    for (const std::string& tag : tags) {
        // A tag and an id joined by a byte that neither holds as read from a layout.
        if (!_tagged.insert(tag + '\0' + id).second) continue;
        // Without the separator, tag a with id bc and tag ab with id c would both give abc, and
        // the second would be lost.
        _tag_index[tag].push_back(id);
    }
}

// Absent attributes set the defaults: visible, active, ID 0 and full opacity. Whatever the loader
// set for these is therefore overwritten.
void VzUI::_loadGlobals(const pugi::xml_node& node, const Ref<VzSprite>& widget) {
    if (!widget) return;
    widget->set_visible(U::xml_bool(node, "visible", true));
    widget->set_active(U::xml_bool(node, "active", true));
    widget->ID = U::xml_i(node, "num_id", 0);
    widget->set_alpha(U::xml_f(node, "alpha", 1.0));
}

// Uses the first tooltip child only, and gives up quietly if there is no screen or it has no
// tooltip manager.
void VzUI::_loadTooltip(const Ref<VzSprite>& widget, const pugi::xml_node& node) {
    const pugi::xml_node child = node.child("tooltip");
    if (!child || !widget) return;
    const Ref<TooltipData> data = _loadTooltipData(child);
    interfaces::IVzUIState* screen = getLeafUIState();
    if (!screen) return;
    const Ref<VzUITooltipManager> tooltips = screen->get_tooltips();
    if (!tooltips) return;
    // For a check box the tooltip goes on its inner button; if it has none, no tooltip is added.
    if (auto* checkBox = dynamic_cast<VzUICheckBox*>(widget.get())) {
        if (checkBox->button) tooltips->add(checkBox->button, data);
        return;
    }
    tooltips->add(widget, data);
}

// Each list child becomes one entry, in document order. Ids that name no asset are left out, so an
// entry may be shorter than its list, or even empty.
void VzUI::_loadCursor(const pugi::xml_node& node) {
    for (const pugi::xml_node& list : node.children("list")) {
        std::vector<Ref<VzSprite>> widgets;
        // The pieces view the text, which must outlive the loop.
        const std::string ids = U::xml_str(list, "ids");
        for (const std::string_view id : util::VzStringUtil::split(ids, ','))
            if (Ref<VzSprite> widget = getAsset(std::string(id), true)) widgets.push_back(std::move(widget));
        if (!cursorLists) cursorLists.emplace();
        cursorLists->push_back(std::move(widgets));
    }
}

// The position is read from this layout's node and set from outside once the nested layout has
// been built from a copy.
Ref<VzUI> VzUI::_loadLayout(const pugi::xml_node& node) {
    const std::string name = U::xml_str(node, "name", true);
    const double x = _loadX(node);
    const double y = _loadY(node);
    // The nested layout consumes its document as it loads; this one's stays as written.
    Ref<VzUI> nested = createUI(U::copyXml(node));
    nested->set_x(x);
    nested->set_y(y);
    nested->name = name;
    return nested;
}

// Passes on this layout's _ptr_tongue and liveFilePath, so the nested layout works with the same
// ones.
Ref<VzUI> VzUI::createUI(const XmlAccess& data) {
    return make<VzUI>(data, this, this, _ptr_tongue, liveFilePath, nullptr);
}

} // namespace vudizi::addons::ui
