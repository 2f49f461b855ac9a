/*
 * Keeps a layout's widgets, groups, tags, definitions and variables in indexes by name, and
 * carries events between widgets and the screen that owns the layout. Several lookups that miss
 * here go on to the super index, another layout linked at construction. Events and requests sent
 * to a layout go to its owner, while the static routing calls go to the innermost open sub-state.
 * Focus on a drop-down menu suppresses the other clickable widgets until the focus moves on. After
 * destroy the indexes are empty and the owner is gone, so late events and requests do nothing.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// The leaf of the state chain, held so that a screen closed by its own event handler lives until
// the handler returns.
Ref<VzState> leafState() {
    Ref<VzState> leaf = VzG::get_state();
    while (leaf && leaf->subState) leaf = leaf->subState;
    return leaf;
}

// Attributes of from win over those of the same name in to; attributes that only to has stay as
// they are.
void copyAttributes(const pugi::xml_node& from, pugi::xml_node& to) {
    for (const pugi::xml_attribute& attribute : from.attributes()) {
        pugi::xml_attribute target = to.attribute(attribute.name());
        if (!target) target = to.append_attribute(attribute.name());
        target.set_value(attribute.value());
    }
}

std::size_t countChildren(const pugi::xml_node& node, const char* name) {
    std::size_t count = 0;
    for (const pugi::xml_node& child : node.children(name))
        if (child.type() == pugi::node_element) ++count;
    return count;
}

void requireElementOrDocument(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element && node.type() != pugi::node_document)
        throw Error("VzUI.consolidateData(): a layout node must be an element or a document");
}

} // namespace

VzUI::VzUI() = default;
VzUI::~VzUI() = default;

// Loading comes last so that the owner, tongue, super index and variables are in place when it
// starts. The variables are copied, so later changes to the caller's map do not reach this layout.
// A null superIndex or uiVars leaves the current value alone.
void VzUI::construct(const XmlAccess& data, interfaces::IEventGetter* ptr, VzUI* superIndex,
                     const Ref<interfaces::IFireTongue>& tongue, const std::string& newLiveFilePath,
                     const Variables* uiVars) {
    do_safe_input_delay = true;
    safe_input_delay_time = 0.01;
    failed = false;
    failed_by = 0;
    liveFilePath = newLiveFilePath;
    _assetsToCleanUp.emplace();
    _scaledAssets.emplace();
    VzUIGroup::construct(0, 0);
    _ptr_tongue = tongue;
    _ptr = ptr;
    if (superIndex) _superIndexUI = superIndex;
    if (uiVars) _variable_index = *uiVars;
    if (data) load(data);
}

// Removes the bitmaps registered through addToCleanup. This has to run before destroy, which drops
// the key list without removing any bitmap. Afterwards both lists are gone, so addToCleanup and
// addToScaledAssets ignore further keys until construct makes new ones.
void VzUI::cleanup() {
    if (_assetsToCleanUp && VzG::bitmap)
        for (const std::string& key : *_assetsToCleanUp) VzG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

void VzUI::addToCleanup(const std::string& key) {
    if (!_assetsToCleanUp) return;
    if (std::find(_assetsToCleanUp->begin(), _assetsToCleanUp->end(), key) == _assetsToCleanUp->end())
        _assetsToCleanUp->push_back(key);
}

void VzUI::addToScaledAssets(const std::string& key) {
    if (!_scaledAssets) return;
    if (std::find(_scaledAssets->begin(), _scaledAssets->end(), key) == _scaledAssets->end())
        _scaledAssets->push_back(key);
}

void VzUI::setVariable(const std::string& key, const std::string& value) {
    if (!_variable_index) _variable_index.emplace();
    (*_variable_index)[key] = value;
}

// A variable set here hides one of the same name in the super index, even when its value is an
// empty string.
std::optional<std::string> VzUI::getVariable(const std::string& key) const {
    if (_variable_index) {
        if (const auto found = _variable_index->find(key); found != _variable_index->end())
            return found->second;
    }
    return _superIndexUI ? _superIndexUI->getVariable(key) : std::nullopt;
}

// --- Registry and lookups

bool VzUI::addAsset(const Ref<VzSprite>& asset, const std::string& key, const std::string& group_id,
                    bool recursive) {
    // Keys are unique within this layout only; a key that the super index also uses is accepted
    // and hides that asset from lookups made here.
    if (_asset_index.contains(key)) return false;
    if (const Ref<VzUIGroup> target = getGroup(group_id, recursive))
        target->add(asset);
    else
        add(asset);
    _asset_index[key] = asset;
    return true;
}

Ref<VzSprite> VzUI::getAsset(const std::string& key, bool recursive) const {
    // A key registered with a null asset ends the search here with null, without asking the super
    // index.
    if (const auto found = _asset_index.find(key); found != _asset_index.end()) return found->second;
    return recursive && _superIndexUI ? _superIndexUI->getAsset(key, true) : nullptr;
}

Ref<VzUIText> VzUI::getVzText(const std::string& key, bool recursive) const {
    return refCast<VzUIText>(getAsset(key, recursive));
}

bool VzUI::hasAsset(const std::string& key, bool recursive) const {
    if (_asset_index.contains(key)) return true;
    return recursive && _superIndexUI && _superIndexUI->hasAsset(key, true);
}

std::vector<Ref<VzSprite>> VzUI::getAllAssets() const {
    std::vector<Ref<VzSprite>> all;
    all.reserve(_asset_index.size());
    for (const auto& [key, asset] : _asset_index) all.push_back(asset);
    return all;
}

std::vector<std::string> VzUI::getAssetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_asset_index.size());
    for (const auto& [key, asset] : _asset_index) keys.push_back(key);
    return keys;
}

// Tags store asset ids, and each id is resolved through the super index too. An id that no longer
// finds an asset is skipped, so a known tag can give an empty list, whereas an unknown tag or one
// without ids gives none.
std::optional<std::vector<Ref<VzSprite>>> VzUI::getAssetsWithTag(const std::string& tag) const {
    const auto found = _tag_index.find(tag);
    if (found == _tag_index.end() || found->second.empty()) return std::nullopt;
    std::vector<Ref<VzSprite>> tagged;
    for (const std::string& id : found->second)
        if (Ref<VzSprite> asset = getAsset(id, true)) tagged.push_back(std::move(asset));
    return tagged;
}

Ref<VzUIGroup> VzUI::getGroup(const std::string& key, bool recursive) const {
    // Unlike getAsset, a null entry counts as missing here, so the search goes on to the super
    // index.
    if (const auto found = _group_index.find(key); found != _group_index.end() && found->second)
        return found->second;
    return recursive && _superIndexUI ? _superIndexUI->getGroup(key, true) : nullptr;
}

// A given thing takes precedence and the key is then ignored. The key is looked up through the
// super index as well, but only this layout's own groups are searched for the holder.
Ref<VzUIGroup> VzUI::getAssetGroup(const std::optional<std::string>& key, Ref<VzSprite> thing) const {
    if (!thing && (!key || key->empty())) return nullptr;
    if (!thing) thing = getAsset(*key, true);
    if (!thing) return nullptr;
    for (const auto& [id, candidate] : _group_index)
        if (candidate && candidate->hasThis(thing)) return candidate;
    return nullptr;
}

XmlAccess VzUI::getDefinition(const std::string& key, bool recursive) const {
    for (const VzUI* layout = this; layout; layout = recursive ? layout->_superIndexUI : nullptr) {
        if (const auto found = layout->_definition_index.find(key); found != layout->_definition_index.end())
            return found->second;
    }
    // The plain key is tried through the whole chain before the prefixed one: "button" in the
    // super index wins over "include:button" in this layout. The retry's key contains the prefix,
    // so it cannot retry again.
    if (key.find("include:") == std::string::npos) return getDefinition("include:" + key, recursive);
    return {};
}

// Lays data over a copy of definition, leaving both inputs unchanged. When one side is missing the
// other is returned as it is, not copied, so editing that result edits the source document.
XmlAccess VzUI::consolidateData(const XmlAccess& data, const XmlAccess& definition,
                                bool combineUniqueChildren) {
    if (!data.node) return definition;
    if (!definition.node) return data;
    requireElementOrDocument(data.node);
    requireElementOrDocument(definition.node);

    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node result;
    if (definition.node.type() == pugi::node_document) {
        for (const pugi::xml_node& child : definition.node.children()) document->append_copy(child);
        result = *document;
    } else {
        result = document->append_copy(definition.node);
    }
    const bool element = result.type() == pugi::node_element;
    // A document node has no attributes or name of its own, so only an element result takes them
    // over from data.
    if (element) {
        copyAttributes(data.node, result);
        result.set_name(data.node.type() == pugi::node_document ? "Document" : data.node.name());
        pugi::xml_attribute name = result.attribute("name");
        if (!name) name = result.append_attribute("name");
        name.set_value(U::xml_name(data.node).c_str());
    }
    for (const pugi::xml_node& child : data.node.children()) {
        if (child.type() != pugi::node_element) continue;
        // A child merges only when its name occurs once on each side. With one "size" in both, the
        // definition's "size" stays in place and takes the attributes of data's; with two in
        // either, data's child is added instead.
        if (combineUniqueChildren && countChildren(data.node, child.name()) == 1 &&
            countChildren(result, child.name()) == 1) {
            pugi::xml_node target = result.child(child.name());
            copyAttributes(child, target);
            continue;
        }
        // Each added child goes to the very front, so data children A then B over a definition
        // holding C give B, A, C.
        result.prepend_copy(child);
    }
    return {std::move(document), result};
}

// Works on this layout's own assets only. Returns the old asset when it is kept, and null when the
// key is unknown or the old asset was destroyed. Passing a null replace leaves the key registered
// with null, so hasAsset still finds it.
Ref<VzSprite> VzUI::replaceAsset(const std::string& key, const Ref<VzSprite>& replace, bool center_x,
                                 bool center_y, bool destroy_old) {
    const Ref<VzSprite> old = getAsset(key, false);
    if (!old) return nullptr;
    if (replace) {
        // Centring shifts by half the difference in size: an old asset at x 10 and 100 wide,
        // replaced by one 60 wide, puts the new one at 10 + 40 * 0.5 = 30.
        replace->set_x(center_x ? old->x + (old->get_width() - replace->get_width()) * 0.5 : old->x);
        replace->set_y(center_y ? old->y + (old->get_height() - replace->get_height()) * 0.5 : old->y);
    }
    replaceInGroup(old, replace);
    _asset_index[key] = replace;
    // Destroying waits until the group and the index have let go of the old asset, so neither is
    // left pointing at a destroyed sprite.
    if (destroy_old) {
        old->destroy();
        return nullptr;
    }
    return old;
}

// Swaps the first place where old is found, trying the named groups before the layout's own
// members. The splice flag matters only without a replacement: with it the slot is removed and
// later members move down, without it a null slot stays and the other positions hold.
void VzUI::replaceInGroup(const Ref<VzSprite>& old, const Ref<VzSprite>& replace, bool splice) {
    const auto replaceIn = [&](VzUIGroup& holder) {
        if (!holder.group) return false;
        std::vector<Ref<VzSprite>>& members = holder.group->members;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i] != old) continue;
            if (!replace && splice)
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
            else
                members[i] = replace;
            return true;
        }
        return false;
    };
    for (const auto& [id, holder] : _group_index)
        if (holder && replaceIn(*holder)) return;
    replaceIn(*this);
}

// --- Showing and hiding

void VzUI::showAsset(const std::string& id, bool visible, std::optional<bool> active) {
    const auto found = _asset_index.find(id);
    if (found == _asset_index.end() || !found->second) return;
    found->second->set_visible(visible);
    // Active follows visible unless given, so showAsset(id, true, false) shows a widget but leaves
    // it inactive.
    found->second->set_active(active.value_or(visible));
}

void VzUI::showGroup(const std::string& id, bool visible, std::optional<bool> active) {
    const Ref<VzUIGroup> target = getGroup(id);
    if (!target) return;
    target->set_visible(visible);
    target->set_active(active.value_or(visible));
}

// An asset takes precedence over a group with the same id. The result is what set_visible returns,
// or false when nothing has that id.
bool VzUI::toggleShow(const std::string& id) {
    if (const auto found = _asset_index.find(id); found != _asset_index.end() && found->second)
        return found->second->set_visible(!found->second->visible);
    if (const Ref<VzUIGroup> target = getGroup(id)) return target->set_visible(!target->visible);
    return false;
}

// --- Owner, focus and localisation

bool VzUI::get_isRoot() const {
    interfaces::IVzUIState* leaf = getLeafUIState();
    // The cast brings both sides to the same base type before the comparison, since a screen's
    // base parts can lie at different addresses within one object.
    return _ptr && leaf && static_cast<interfaces::IEventGetter*>(leaf) == _ptr;
}

const Ref<VzSprite>& VzUI::set_focus(const Ref<VzSprite>& widget) {
    const Ref<VzSprite> old = _focus;
    // The old widget loses the focus first. In the other order, moving from one drop-down menu to
    // another would lift the suppression the new one had just set.
    if (old) onFocusLost(old);
    _focus = widget;
    if (widget) onFocus(widget);
    return _focus;
}

namespace {

bool isDropDownMenu(const VzSprite* widget) {
    const auto* clickable = dynamic_cast<const interfaces::IVzUIClickable*>(widget);
    return clickable && clickable->get_isDropDownMenu();
}

} // namespace

void VzUI::onFocus(const Ref<VzSprite>& widget) {
    if (!isDropDownMenu(widget.get()) || !group) return;
    // The group and its size are read again on each turn, so the loop stays within bounds if a
    // call changes the members.
    for (std::size_t i = 0; group && i < group->members.size(); ++i)
        setWidgetSuppression(group->members[i], widget, true);
}

void VzUI::onFocusLost(const Ref<VzSprite>& widget) {
    if (!isDropDownMenu(widget.get()) || !group) return;
    for (std::size_t i = 0; group && i < group->members.size(); ++i)
        setWidgetSuppression(group->members[i], nullptr, false);
}

void VzUI::setWidgetSuppression(const Ref<VzSprite>& widget, const Ref<VzSprite>& exception,
                                bool suppressed) {
    if (!widget) return;
    if (auto* clickable = dynamic_cast<interfaces::IVzUIClickable*>(widget.get())) {
        // Only a drop-down menu can be the exception, so the focused menu keeps working while
        // other clickables, other menus included, are suppressed.
        if (clickable->get_isDropDownMenu() && widget == exception) return;
        clickable->set_skipButtonUpdate(suppressed);
        return;
    }
    // Groups are walked to any depth. A widget that is itself clickable was handled above, and its
    // own members are not visited.
    if (auto* holder = dynamic_cast<VzUIGroup*>(widget.get())) {
        if (!holder->group) return;
        const std::vector<Ref<VzSprite>>& members = holder->group->members;
        for (std::size_t i = 0; i < members.size(); ++i)
            setWidgetSuppression(members[i], exception, suppressed);
    }
}

const Ref<interfaces::IFireTongue>& VzUI::set_tongue(const Ref<interfaces::IFireTongue>& tongue) {
    _ptr_tongue = tongue;
    if (group) _tongueSet(group->members, tongue);
    return _ptr_tongue;
}

void VzUI::_tongueSet(const std::vector<Ref<VzSprite>>& list, const Ref<interfaces::IFireTongue>& tongue) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzSprite> member = list[i];
        // The layout test has to come before the group test, because a layout is also a group: as
        // a plain group its members would be walked but its own tongue would stay the old one. A
        // nested layout's set_tongue then carries on with its members.
        if (auto* layout = dynamic_cast<VzUI*>(member.get()))
            layout->set_tongue(tongue);
        else if (auto* holder = dynamic_cast<VzUIGroup*>(member.get()); holder && holder->group)
            _tongueSet(holder->group->members, tongue);
    }
}

// The tongue is asked first, then the fallback function; with neither, the flag itself comes back
// without the code's formatting.
std::string VzUI::getText(const std::string& flag, const std::string& context, bool safe,
                          const std::string& code) const {
    if (_ptr_tongue) return formatFromCode(_ptr_tongue->get(flag, context, safe), code);
    if (getTextFallback) return formatFromCode(getTextFallback(flag, context, safe), code);
    return flag;
}

std::string VzUI::formatFromCode(const std::string& text, const std::string& code) {
    return U::strCase(text, code);
}

// --- Events

void VzUI::getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                    const Dynamic& params) {
    if (!_ptr) return;
    const bool postLoad = name == "post_load";
    // While this layout is passing on post_load, a second one arriving here is dropped; otherwise
    // an owner that answers by sending it back would loop without end.
    if (postLoad && _forwardingPostLoad) return;
    // The owner may drop this layout, or the sender, while it handles the event.
    const Ref<VzUI> self(this);
    const Dynamic heldSender = sender;
    if (!postLoad) {
        _ptr->getEvent(name, heldSender, data, params);
        return;
    }
    // Clears the flag on every way out, exceptions included. The held self is declared earlier and
    // so released later, which keeps the layout alive when the flag is written.
    struct Forwarding {
        bool& flag;
        explicit Forwarding(bool& f) : flag(f) { flag = true; }
        ~Forwarding() { flag = false; }
        Forwarding(const Forwarding&) = delete;
        Forwarding& operator=(const Forwarding&) = delete;
    } forwarding(_forwardingPostLoad);
    _ptr->getEvent(name, heldSender, data, params);
    // The owner may have destroyed this layout during the call, which clears the owner pointer;
    // nothing is then passed on.
    if (!_ptr) return;
    // The nested layouts are collected first because their handlers may add or replace assets,
    // which would disturb a loop over the index. They receive the event with null params.
    std::vector<Ref<VzUI>> nested;
    for (const auto& [key, asset] : _asset_index)
        if (Ref<VzUI> layout = refCast<VzUI>(asset)) nested.push_back(std::move(layout));
    for (const Ref<VzUI>& layout : nested) layout->getEvent(name, heldSender, data, nullptr);
}

Dynamic VzUI::getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                         const Dynamic& params) {
    if (!_ptr) return {};
    const Ref<VzUI> self(this);
    const Dynamic heldSender = sender;
    return _ptr->getRequest(name, heldSender, data, params);
}

void VzUI::update(double elapsed) {
    if (do_safe_input_delay) {
        // The delay counts the engine's elapsed time, not the argument, and ends only once it is
        // exceeded: with steps of 0.006 against 0.01, the first update returns early and the
        // second, at 0.012, runs the group in that same call.
        _safe_input_delay_elapsed += VzG::elapsed;
        if (_safe_input_delay_elapsed <= safe_input_delay_time) return;
        do_safe_input_delay = false;
    }
    VzUIGroup::update(elapsed);
}

void VzUI::destroy() {
    VzUIGroup::destroy();
    _asset_index.clear();
    _group_index.clear();
    _tag_index.clear();
    _tagged.clear();
    _definition_index.clear();
    _mode_index.clear();
    _variable_index.reset();
    _failure_checks.reset();
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
    cursorLists.reset();
    _focus = nullptr;
    _ptr_tongue = nullptr;
    _ptr = nullptr;
    _superIndexUI = nullptr;
    _data = {};
    getTextFallback = nullptr;
}

XmlAccess VzUI::unparentXML(const pugi::xml_node& node) { return U::unparentXML(node); }

// --- Routing

interfaces::IVzUIState* VzUI::getLeafUIState() {
    // The result is a plain pointer that does not keep the screen alive. The event, request and
    // forceFocus calls below hold the leaf state themselves, as a handler may close it.
    return dynamic_cast<interfaces::IVzUIState*>(leafState().get());
}

void VzUI::event(const std::string& name, const Dynamic& sender, const Dynamic& data, const Dynamic& params) {
    const Ref<VzState> leaf = leafState();
    auto* screen = dynamic_cast<interfaces::IVzUIState*>(leaf.get());
    if (!screen) return;
    const Dynamic heldSender = sender;
    screen->getEvent(name, heldSender, data, params);
}

Dynamic VzUI::request(const std::string& name, const Dynamic& sender, const Dynamic& data,
                      const Dynamic& params) {
    const Ref<VzState> leaf = leafState();
    auto* screen = dynamic_cast<interfaces::IVzUIState*>(leaf.get());
    if (!screen) return {};
    const Dynamic heldSender = sender;
    return screen->getRequest(name, heldSender, data, params);
}

void VzUI::forceFocus(bool on, const Ref<VzSprite>& widget) {
    const Ref<VzState> leaf = leafState();
    if (auto* screen = dynamic_cast<interfaces::IVzUIState*>(leaf.get())) screen->forceFocus(on, widget);
}

Ref<interfaces::IFireTongue> VzUI::__getTongue() {
    interfaces::IVzUIState* leaf = getLeafUIState();
    return leaf ? leaf->get_tongue() : nullptr;
}

std::string VzUI::font(const std::string& face, std::string_view style, std::string_view extension) {
    const Ref<interfaces::IFireTongue> tongue = __getTongue();
    return U::font(tongue ? tongue->getFont(face) : face, style, extension);
}

int32_t VzUI::fontSize(const std::string& font, int32_t size) {
    const Ref<interfaces::IFireTongue> tongue = __getTongue();
    return tongue ? tongue->getFontSize(font, size) : size;
}

// Builds a font path without an extension: "sans" with "Bold" gives "assets/fonts/sansb" when no
// tongue changes the face. Bold-italic spellings end in "z", and an unknown style adds nothing.
std::string VzUI::fontStr(const std::string& face, std::string_view style) {
    const Ref<interfaces::IFireTongue> tongue = __getTongue();
    std::string path = tongue ? tongue->getFont(face) : face;
    const std::string word = asciiLower(style);
    const char* suffix = "";
    if (word == "b" || word == "bold")
        suffix = "b";
    else if (word == "bi" || word == "bold-italic" || word == "boldi" || word == "bolditalic" ||
             word == "ib" || word == "ibold" || word == "italic-bold" || word == "italicbold" || word == "z")
        suffix = "z";
    else if (word == "i" || word == "italic")
        suffix = "i";
    if (!path.starts_with("assets/fonts/")) path = "assets/fonts/" + path;
    return path + suffix;
}

// --- Small statics

const Ref<VzSprite>& VzUI::_center(const Ref<VzSprite>& widget, bool X, bool Y) {
    if (!widget) return widget;
    // A widget 100 wide in a game 640 wide lands at (640 - 100) * 0.5 = 270. An axis whose flag is
    // false keeps its position.
    if (X) widget->set_x((VzG::width - widget->get_width()) * 0.5);
    if (Y) widget->set_y((VzG::height - widget->get_height()) * 0.5);
    return widget;
}

const Ref<VzSprite>& VzUI::_delta(const Ref<VzSprite>& widget, double X, double Y) {
    if (!widget) return widget;
    widget->set_x(widget->x + X);
    widget->set_y(widget->y + Y);
    return widget;
}

double VzUI::thisWidth() { return VzG::width; }
double VzUI::thisHeight() { return VzG::height; }

// A three-way comparison for ascending order: sort values 2 and 5 give -1, 5 and 2 give 1. Equal
// values give 0, as does a NaN on either side.
int32_t VzUI::sortParams(const Dynamic& a, const Dynamic& b) {
    const double first = U::field(a, "sort").asFloat();
    const double second = U::field(b, "sort").asFloat();
    if (first < second) return -1;
    if (second < first) return 1;
    return 0;
}

} // namespace vudizi::addons::ui
