/*
 * Applies named modes to a layout and resolves the conditions its XML carries. A mode is a list of
 * steps: setMode finds it here or in an enclosing layout, rewrites each step for the current
 * locale, build defines and window size, tests it, then shows, hides, changes, places or aligns
 * widgets. The rewriting works on copies, so the stored mode can be resolved afresh at the next
 * switch. Variable lookups fall back outward as mode lookups do, the layout's own entry winning.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "engine/core/VzStringUtil.h"
#include "kit/AsciiCase.h"

#include <array>
#include <string_view>

namespace vudizi::addons::ui {

namespace {

// Tri-state: absent or empty leaves the widget's activity alone.
std::optional<bool> activeOf(const pugi::xml_node& node) {
    const pugi::xml_attribute attribute = node.attribute("active");
    if (!attribute || !*attribute.value()) return std::nullopt;
    return U::xml_bool(node, "active");
}

} // namespace

const std::string& VzUI::set_currMode(const std::string& value) {
    setMode(value);
    return _curr_mode;
}

void VzUI::setMode(const std::string& mode_id, const std::string& target_id) {
    if (mode_id == _curr_mode) return;
    // Held: a step of the mode may load or drop layouts.
    const XmlAccess mode = getMode(mode_id, true);
    // Recorded before the lookup result is examined, so an id that no layout defines still becomes
    // the current mode, and asking for it again returns at once.
    _curr_mode = mode_id;
    // A mode shows, hides, places and sizes widgets that are counted already.
    _boundsMoved();
    if (!target_id.empty()) {
        // The nested layout looks the mode up itself and can still find one defined out here,
        // since its search goes outward.
        if (const Ref<VzUI> nested = refCast<VzUI>(getAsset(target_id, true))) nested->setMode(mode_id);
        return;
    }
    if (!mode.node) return;
    // Keeps this layout alive until the loop ends, even if a step drops the last outside reference
    // to it.
    const Ref<VzUI> self(this);
    for (const pugi::xml_node& child : mode.node.children()) {
        if (child.type() != pugi::node_element) continue;
        // Resolved before the activity and the test are read, because a conditional may rewrite
        // those very attributes. The local also owns the copy that node points into.
        const XmlAccess resolved = applyNodeConditionals(child);
        const pugi::xml_node node = resolved.node;
        const std::optional<bool> active = activeOf(node);
        if (!_loadTest(node)) continue;
        const std::string_view name = node.name();
        if (name == "show" || name == "hide") {
            showThing(U::xml_name(node), name == "show", active);
        } else if (name == "change") {
            _changeThing(node);
        } else if (name == "position") {
            if (const Ref<VzSprite> widget = getAsset(U::xml_name(node), true)) _loadPosition(node, widget);
        } else if (name == "align") {
            _alignThing(node);
        }
    }
}

XmlAccess VzUI::getMode(const std::string& key, bool recursive) const {
    if (const auto found = _mode_index.find(key); found != _mode_index.end()) return found->second;
    return recursive && _superIndexUI ? _superIndexUI->getMode(key, true) : XmlAccess{};
}

// A widget hides a group of the same name; groups are tried only when no widget answers. The star
// stands for every asset only when it is the whole key: in "a,*" it is looked up as a plain name.
void VzUI::showThing(const std::string& key, bool visible, std::optional<bool> active) {
    const auto one = [&](const std::string& part) {
        Ref<VzSprite> widget;
        if (const auto found = _asset_index.find(part); found != _asset_index.end())
            widget = found->second;
        else if (_superIndexUI)
            widget = _superIndexUI->getAsset(part, true);
        if (widget) {
            widget->set_visible(visible);
            if (active) widget->set_active(*active);
            return;
        }
        if (const Ref<VzUIGroup> holder = getGroup(part, true)) {
            holder->set_visible(visible);
            if (active) holder->set_active(*active);
        }
    };
    if (key.find(',') != std::string::npos) {
        for (const std::string_view part : util::VzStringUtil::split(key, ',')) one(std::string(part));
    } else if (key == "*") {
        // An asset whose own id is the star would enter this branch again without end, hence the
        // test.
        for (const std::string& id : getAssetKeys())
            if (id != "*") showThing(id, visible, active);
    } else {
        one(key);
    }
}

XmlAccess VzUI::applyNodeConditionals(const pugi::xml_node& info) {
    // With nothing to resolve, the result has no document and merely points at the caller's node,
    // which must outlive it. _loadModes relies on that null to tell the two cases apart.
    if (!info.child("locale") && !info.child("define") && !info.child("window")) return {nullptr, info};
    XmlAccess copy = U::copyXml(info);
    // The order decides conflicts: when a locale and a window block both set "x", the window's
    // value stays.
    for (const char* kind : {"locale", "define", "window"})
        if (copy.node.child(kind)) applyNodeChanges(copy.node, kind);
    return copy;
}

pugi::xml_node VzUI::applyNodeChanges(pugi::xml_node data, const std::string& nodeName) {
    std::string target;
    if (nodeName == "locale") {
        if (!_ptr_tongue) return data;
        target = asciiLower(_ptr_tongue->get_locale());
    } else if (nodeName == "window") {
        // Both sides must match exactly: at 800 by 600 only a block named "800,600" applies.
        target = std::to_string(VzG::width) + "," + std::to_string(VzG::height);
    }
    const bool define = nodeName == "define";
    for (const pugi::xml_node& child : data.children(nodeName.c_str())) {
        const std::string id = U::xml_name(child);
        // A define is compared with itself when the build has it and with an empty string
        // otherwise, so a named one that is not set fails the next test.
        const std::string& wanted = define ? (U::checkBuildDefine(id) ? id : std::string()) : target;
        if (id != wanted) continue;
        for (const pugi::xml_node& change : child.children("change")) {
            for (const pugi::xml_attribute& attribute : change.attributes()) {
                pugi::xml_attribute written = data.attribute(attribute.name());
                if (!written) written = data.append_attribute(attribute.name());
                written.set_value(attribute.value());
            }
        }
    }
    return data;
}

bool VzUI::checkVariable(const std::string& key, const std::string& value, const std::string& type,
                         const std::string& op, bool recursive) const {
    std::optional<std::string> current;
    if (_variable_index)
        if (const auto found = _variable_index->find(key); found != _variable_index->end())
            current = found->second;
    if (!current && recursive && _superIndexUI) current = _superIndexUI->getVariable(key);
    // A variable set nowhere compares as an empty string.
    return U::compareStringVars(current.value_or(std::string()), value, type, op);
}

std::optional<VzUI::VarValue> VzUI::parseVarValue(const std::string& varString) {
    // A longer operator before the shorter ones inside it.
    static constexpr std::array<std::string_view, 8> OPERATORS{"!==", "==", "!=", "<=", ">=", "=", "<", ">"};
    for (const std::string_view op : OPERATORS) {
        if (varString.find(op) == std::string::npos) continue;
        const std::vector<std::string_view> parts = util::VzStringUtil::split(varString, op);
        if (parts.size() == 2) return VarValue{std::string(parts[0]), std::string(parts[1]), std::string(op)};
    }
    return std::nullopt;
}

} // namespace vudizi::addons::ui
