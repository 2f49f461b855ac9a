#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/LayoutBudget.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// Expansions left to the outermost load running and the layouts it nests. A file that injects
// itself would otherwise grow its layout without end; the cycle test cuts the plain cases and
// this bound every other.
constexpr int32_t MAX_INJECTIONS = 256;
int32_t injectionsLeft = MAX_INJECTIONS;
int32_t loadsRunning = 0;

struct BudgetLeft {
    std::size_t elements = layout_budget::MAX_ELEMENTS;
    std::size_t definitions = layout_budget::MAX_DEFINITIONS;
    std::size_t fileBytes = layout_budget::MAX_FILE_BYTES;
} budgetLeft;

// A layout file as the outermost load running read it, with the size of its text.
struct LayoutFile {
    XmlAccess access;
    std::size_t bytes = 0;
    bool included = false;
};
// Every file the outermost load running has read, by id: one included or injected again is not
// read and parsed again.
std::unordered_map<std::string, LayoutFile> filesRead;

// The nested layouts being loaded, outermost first: the hash of the text each one loads, and the
// definitions it was made of. A nested layout that loads the very text of one around it was made
// by definitions that hold themselves, and would nest again and again.
struct Nesting {
    std::size_t text;
    std::string ids;
};
std::vector<Nesting> nestings;

struct LoadDepth {
    LoadDepth() {
        if (loadsRunning++ > 0) return;
        injectionsLeft = MAX_INJECTIONS;
        budgetLeft = {};
        filesRead.clear();
        nestings.clear();
    }
    ~LoadDepth() {
        if (--loadsRunning == 0) filesRead.clear();
    }
    [[nodiscard]] bool outermost() const { return loadsRunning == 1; }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;
};

std::string nestingIds(std::size_t from, const std::string& last) {
    std::string ids;
    for (std::size_t i = from; i < nestings.size(); ++i) ids += nestings[i].ids + " > ";
    return ids + last;
}

// Takes a nested layout's place among the ones being loaded, or refuses it when it repeats one
// around it or nests too deep.
struct NestingScope {
    NestingScope(const VzUI* parent, const pugi::xml_node& root) {
        std::ostringstream text;
        root.print(text, "", pugi::format_raw);
        const std::size_t hash = std::hash<std::string>{}(text.str());

        const std::string byDefault = "default:" + asciiLower(root.name());
        std::string ids;
        if (parent && parent->getDefinition(byDefault).node) ids = byDefault;
        if (const std::string useDef = U::xml_str(root, "use_def"); !useDef.empty())
            ids += (ids.empty() ? "" : " and ") + ("use_def \"" + useDef + "\"");
        if (ids.empty()) {
            const std::string name = U::xml_name(root);
            ids = "<" + std::string(root.name()) + (name.empty() ? "" : " " + name) + ">";
        }

        for (std::size_t i = 0; i < nestings.size(); ++i)
            if (nestings[i].text == hash)
                throw BudgetError(
                    "A layout holds itself through its definitions, and would nest without end: " +
                    nestingIds(i, ids));
        if (nestings.size() >= static_cast<std::size_t>(layout_budget::MAX_NESTING))
            throw BudgetError("Layouts nest more than " + std::to_string(layout_budget::MAX_NESTING) +
                              " deep: " + nestingIds(0, ids));
        nestings.push_back({hash, std::move(ids)});
    }
    ~NestingScope() { nestings.pop_back(); }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

// The root element of a layout file, empty when there is none. A file a mod broke is left out
// with a trace, like a missing one, and the rest of the layout loads.
LayoutFile& readLayoutFile(const std::string& id) {
    const auto [found, fresh] = filesRead.try_emplace(id);
    LayoutFile& file = found->second;
    if (!fresh) return file;
    const std::optional<std::string> text = U::xmlText(id);
    if (!text) return file;
    file.bytes = text->size();
    try {
        file.access = U::parseXml(*text, U::xmlPath(id));
    } catch (const Error& error) {
        trace(error.what());
    }
    return file;
}

// Iterates the element children of a node by name, the next one taken before the current one is
// handed out, so that the body may take the current one out of the document.
template <class F> void eachChild(const pugi::xml_node& parent, const char* name, F&& body) {
    for (pugi::xml_node child = parent.child(name); child;) {
        const pugi::xml_node next = child.next_sibling(name);
        body(child);
        child = next;
    }
}

template <class F> void eachElement(const pugi::xml_node& parent, F&& body) {
    for (pugi::xml_node child = parent.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element) body(child);
        child = next;
    }
}

bool hasElement(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// The expansions each injected element came out of, innermost last.
using InjectChains = std::unordered_map<const void*, std::vector<std::string>>;

// Replaces every "inject" child of the root, in document order, by the elements of the file it
// names. An injection whose id is already being expanded around it is dropped, as is one past the
// bound and one whose file is missing or broken.
InjectChains injectAll(pugi::xml_node root, const std::vector<std::string>& baseChain) {
    InjectChains chains;
    // The walk goes on from the first element an injection put in (which may inject in turn),
    // never from the start: the elements before it are done.
    for (pugi::xml_node node = root.first_child(); node;) {
        if (std::string_view(node.name()) != "inject") {
            node = node.next_sibling();
            continue;
        }
        const pugi::xml_node inject = node;
        std::vector<std::string> chain = baseChain;
        if (const auto found = chains.find(inject.internal_object()); found != chains.end()) {
            chain = std::move(found->second);
            chains.erase(found);
        }
        const std::string id = U::xml_name(inject);
        XmlAccess file;
        if (std::find(chain.begin(), chain.end(), id) == chain.end() && injectionsLeft > 0) {
            --injectionsLeft;
            const LayoutFile& read = readLayoutFile(id);
            if (read.access) layout_budget::spendFileBytes(read.bytes, id);
            file = read.access;
        }
        pugi::xml_node first;
        if (file) {
            chain.push_back(id);
            for (const pugi::xml_node& element : file.node.children()) {
                if (element.type() != pugi::node_element) continue;
                const pugi::xml_node copy = root.insert_copy_before(element, inject);
                if (!first) first = copy;
                chains[copy.internal_object()] = chain;
            }
        }
        node = first ? first : inject.next_sibling();
        root.remove_child(inject);
    }
    return chains;
}

} // namespace

namespace layout_budget {

void spendElements(std::size_t count) {
    if (loadsRunning == 0) return;
    if (count > budgetLeft.elements)
        throw BudgetError("The layout makes more than " + std::to_string(MAX_ELEMENTS) + " elements");
    budgetLeft.elements -= count;
}

void spendDefinitions(std::size_t count) {
    if (loadsRunning == 0) return;
    if (count > budgetLeft.definitions)
        throw BudgetError("The layout keeps more than " + std::to_string(MAX_DEFINITIONS) +
                          " definitions, defaults, modes and failure checks");
    budgetLeft.definitions -= count;
}

void spendFileBytes(std::size_t bytes, const std::string& id) {
    if (loadsRunning == 0) return;
    if (bytes > budgetLeft.fileBytes)
        throw BudgetError("The layout includes and injects more than " + std::to_string(MAX_FILE_BYTES) +
                          " bytes of files (\"" + id + "\" would bring " + std::to_string(bytes) + ")");
    budgetLeft.fileBytes -= bytes;
}

} // namespace layout_budget

namespace {

// The layout's bounds are measured once its widgets are in, not at every add: a layout of n
// widgets would otherwise measure n times over n widgets.
struct DeferBounds {
    VzUI& layout;
    bool wanted;
    explicit DeferBounds(VzUI& l) : layout(l), wanted(l.autoBounds) { layout.autoBounds = false; }
    ~DeferBounds() { layout.autoBounds = wanted; }
    DeferBounds(const DeferBounds&) = delete;
    DeferBounds& operator=(const DeferBounds&) = delete;
};

} // namespace

void VzUI::load(const XmlAccess& data) {
    const LoadDepth depth;
    if (!depth.outermost()) {
        const std::optional<NestingScope> nesting =
            data.node ? std::optional<NestingScope>(std::in_place, _superIndexUI, data.node) : std::nullopt;
        _load(data);
        return;
    }
    const platform::BitmapData::AreaBudget pixels(layout_budget::MAX_BITMAP_PIXELS, "The layout");
    try {
        _load(data);
    } catch (const BudgetError& error) {
        // What was built before the refusal goes: the screen runs without its layout.
        trace(std::string("Layout refused: ") + error.what());
        _dropLoaded();
        _onFinishLoad();
    }
}

void VzUI::_dropLoaded() {
    if (interfaces::IVzUIState* screen = getLeafUIState())
        if (const Ref<VzUITooltipManager> tooltips = screen->get_tooltips()) {
            for (const auto& [id, asset] : _asset_index) tooltips->remove(asset.get());
            if (group)
                for (const Ref<VzSprite>& member : group->members) tooltips->remove(member.get());
        }
    if (group) {
        // Measured once they are all gone, not once for each that leaves; the last first, so that
        // none leaves a gap that the members after it close.
        const DeferBounds deferBounds(*this);
        const std::vector<Ref<VzSprite>> members = group->members;
        for (auto at = members.rbegin(); at != members.rend(); ++at) {
            const Ref<VzSprite>& member = *at;
            if (!member) continue;
            remove(member, true);
            member->destroy();
        }
    }
    if (autoBounds) calcBounds();
    _asset_index.clear();
    _group_index.clear();
    _tag_index.clear();
    _tagged.clear();
    _definition_index.clear();
    _mode_index.clear();
    _failure_checks.reset();
    cursorLists.reset();
    _defaultModeId.reset();
}

void VzUI::_load(const XmlAccess& data) {
    _asset_index.clear();
    _group_index.clear();
    _tag_index.clear();
    _tagged.clear();
    _definition_index.clear();
    _mode_index.clear();
    if (!_variable_index) _variable_index.emplace();
    _defaultModeId.reset();
    if (!data.node) {
        _onFinishLoad();
        return;
    }
    // The events the load sends (post_load to nested layouts) may drop this layout on the way.
    const Ref<VzUI> self(this);
    DeferBounds deferBounds(*this);

    const pugi::xml_node root = data.node;
    if (!_superIndexUI) _loadScreenRegion(root);
    _data = data;

    static const std::vector<std::string> noChain;
    const std::vector<std::string>& baseChain =
        _superIndexUI && _superIndexUI->_injectChain ? *_superIndexUI->_injectChain : noChain;
    const InjectChains chains = injectAll(root, baseChain);

    _loadIncludes(root);
    if (root.child("point_size")) _loadPointSize(root);
    _loadDefinitions(root);
    _loadVariables(root);
    _loadModes(root);
    _loadGroups(root);

    struct ChainScope {
        const std::vector<std::string>*& slot;
        ~ChainScope() { slot = nullptr; }
    } chainScope{_injectChain};
    eachElement(root, [&](const pugi::xml_node& element) {
        const auto found = chains.find(element.internal_object());
        _injectChain = found != chains.end() ? &found->second : &baseChain;
        _loadSub(element);
    });
    _injectChain = nullptr;

    if (deferBounds.wanted) {
        autoBounds = true;
        calcBounds();
    }
    _postLoad(data);
}

void VzUI::_loadScreenRegion(const pugi::xml_node& root) {
    const Ref<VzUIRegion> screen = make<VzUIRegion>(0, 0, VzG::width, VzG::height);
    screen->set_visible(false);
    screen->name = "screen";
    addAsset(screen, "screen", "", false);
    for (const pugi::xml_node& screenOverride : root.children("screen_override")) {
        if (!_loadTest(screenOverride)) continue;
        _loadPosition(screenOverride, screen);
        screen->set_width(_loadWidth(screenOverride, VzG::width));
        screen->set_height(_loadHeight(screenOverride, VzG::height));
        return;
    }
}

void VzUI::_loadIncludes(const pugi::xml_node& root) {
    for (const pugi::xml_node& include : root.children("include")) {
        const std::string id = U::xml_name(include);
        LayoutFile& read = readLayoutFile(id);
        const XmlAccess& file = read.access;
        if (!file) continue;
        if (!read.included) layout_budget::spendFileBytes(read.bytes, id);
        read.included = true;
        // Copied, not taken out: the file read is kept for the next include of it.
        eachChild(file.node, "definition", [&](const pugi::xml_node& definition) {
            layout_budget::spendDefinitions();
            const std::string key = "include:" + U::xml_name(definition);
            _definition_index[key] = U::copyXml(definition);
        });
        if (file.node.child("point_size")) _loadPointSize(file.node);
        eachChild(file.node, "default", [&](const pugi::xml_node& byDefault) {
            if (!_loadTest(byDefault)) return;
            layout_budget::spendDefinitions();
            const std::string key = "default:" + U::xml_name(byDefault);
            _definition_index[key] = U::copyXml(byDefault);
        });
    }
}

void VzUI::_loadDefinitions(const pugi::xml_node& root) {
    eachChild(root, "definition", [&](const pugi::xml_node& definition) {
        const std::string id = U::xml_name(definition);
        if (id.find("default:") != std::string::npos || id.find("include:") != std::string::npos) return;
        if (!_loadTest(definition)) return;
        layout_budget::spendDefinitions();
        _definition_index[id] = U::unparentXML(definition);
    });
    eachChild(root, "default", [&](const pugi::xml_node& byDefault) {
        if (!_loadTest(byDefault)) return;
        layout_budget::spendDefinitions();
        const std::string key = "default:" + U::xml_name(byDefault);
        _definition_index[key] = U::unparentXML(byDefault);
    });
}

void VzUI::_loadVariables(const pugi::xml_node& root) {
    for (const pugi::xml_node& variable : root.children("variable")) {
        if (!_loadTest(variable)) continue;
        const std::string id = U::xml_name(variable);
        if (!id.empty()) (*_variable_index)[id] = U::xml_str(variable, "value");
    }
}

void VzUI::_loadModes(const pugi::xml_node& root) {
    // The default mode is chosen among every mode written, whatever its tests say.
    for (const pugi::xml_node& mode : root.children("mode")) {
        if (!U::xml_bool(mode, "is_default")) continue;
        _defaultModeId = U::xml_name(mode);
        break;
    }
    eachChild(root, "mode", [&](const pugi::xml_node& mode) {
        if (!_loadTest(mode)) return;
        layout_budget::spendDefinitions();
        // A mode with conditionals is stored as its resolved copy; the one written stays.
        XmlAccess resolved = applyNodeConditionals(mode);
        if (!resolved.document) resolved = U::unparentXML(mode);
        const std::string id = U::xml_name(resolved.node);
        _mode_index[id] = std::move(resolved);
    });
}

void VzUI::_loadGroups(const pugi::xml_node& root) {
    for (const pugi::xml_node& groupNode : root.children("group")) {
        if (!_loadTest(groupNode)) continue;
        layout_budget::spendElements();
        const std::string id = U::xml_name(groupNode);
        const std::string custom = U::xml_str(groupNode, "custom");
        Ref<VzUIGroup> made;
        if (!custom.empty() && _ptr) {
            const Dynamic answer =
                _ptr->getRequest("ui_get_group:", Dynamic(Ref<VzUI>(this)), Dynamic(custom), nullptr);
            made = Ref<VzUIGroup>(answer.getObjectAs<VzUIGroup>());
        }
        if (!made) made = make<VzUIGroup>(0, 0);
        made->name = id;
        _group_index[id] = made;
        add(made);
    }
}

void VzUI::_postLoad(const XmlAccess& data) {
    _postLoaded = true;
    eachElement(data.node,
                [&](const pugi::xml_node& element) { _postLoadThing(asciiLower(element.name()), element); });
    if (_defaultModeId) setMode(*_defaultModeId);
    if (_failure_checks) {
        const std::vector<XmlAccess> checks = std::move(*_failure_checks);
        _failure_checks.reset();
        for (const XmlAccess& check : checks) {
            if (!_checkFailure(check.node)) continue;
            failed = true;
            break;
        }
    }
    _onFinishLoad();
}

void VzUI::_boundsMoved() {
    boundsMoved();
    for (const auto& [id, held] : _group_index)
        if (held) held->boundsMoved();
}

void VzUI::_postLoadThing(const std::string& type, const pugi::xml_node& data) {
    // Every step of this pass may place or size widgets that are counted already.
    _boundsMoved();
    if (type == "load_if") {
        if (!_loadTest(data) || !hasElement(data)) return;
        eachElement(data,
                    [&](const pugi::xml_node& child) { _postLoadThing(asciiLower(child.name()), child); });
        return;
    }
    if (!_loadTest(data)) return;
    const std::string id = U::xml_name(data);
    Ref<VzSprite> thing;
    if (const auto found = _asset_index.find(id); found != _asset_index.end())
        thing = found->second;
    else if (_superIndexUI)
        thing = _superIndexUI->getAsset(id, true);
    const bool groupNode = type == "group";
    if (groupNode) thing = getGroup(id);

    if (type == "align")
        _alignThing(data);
    else if (type == "change")
        _changeThing(data);
    if (type == "position") {
        if (thing) _loadPosition(data, thing);
        return;
    }
    if (type == "cursor") _loadCursor(data);
    if (!thing) return;

    if (!groupNode) {
        if (auto* resizable = dynamic_cast<interfaces::IResizable*>(thing.get())) {
            // Sizes that name other widgets resolve now that every widget is there.
            double width = layout_budget::withinIntRange(_getDataSize("w", U::xml_str(data, "width")));
            double height = layout_budget::withinIntRange(_getDataSize("h", U::xml_str(data, "height")));
            const bool widthAsked = width != 0 && width != resizable->get_width();
            const bool heightAsked = height != 0 && height != resizable->get_height();
            if (std::optional<SizeBounds> bounds = calcMaxMinSize(data)) {
                if (widthAsked) {
                    if (width < bounds->min_width)
                        width = bounds->min_width;
                    else if (width > bounds->max_width)
                        width = bounds->max_width;
                    bounds->min_width = bounds->max_width = width;
                }
                if (heightAsked) {
                    if (height < bounds->min_height)
                        height = bounds->min_height;
                    else if (height > bounds->max_height)
                        height = bounds->max_height;
                    bounds->min_height = bounds->max_height = height;
                }
                _resizeThing(thing, *bounds);
            }
        }
        // Anchors and formulas now see the final size of every widget.
        thing->set_x(0);
        thing->set_y(0);
        _loadPosition(data, thing);
    }

    const std::string sendTo = U::xml_str(data, "send_to", true);
    if (sendTo == "back" || sendTo == "bottom")
        _sendTo(thing, -1);
    else if (sendTo == "front" || sendTo == "top")
        _sendTo(thing, 1);

    if (groupNode) return;
    if (const Ref<VzUI> nested = refCast<VzUI>(thing); nested && !nested->_postLoaded) {
        const Ref<VzUI> self(this);
        nested->getEvent("post_load", Dynamic(self), nullptr, nullptr);
    }
}

void VzUI::_onFinishLoad() {
    if (!_ptr) return;
    const Ref<VzUI> self(this);
    _ptr->getEvent("finish_load", Dynamic(self), nullptr, nullptr);
}

std::optional<VzUI::SizeBounds> VzUI::calcMaxMinSize(const pugi::xml_node& node, std::optional<double> width,
                                                     std::optional<double> height) {
    SizeBounds bounds;
    const auto sideOf = [&](const pugi::xml_node& child, std::string_view target, const char* attribute,
                            double fallback) {
        return layout_budget::withinIntRange(
            doRound(_getDataSize(target, U::xml_str(child, attribute), fallback), getRound(child)));
    };
    if (node.child("exact_size")) {
        for (const pugi::xml_node& child : node.children("exact_size")) {
            bounds.min_width = bounds.max_width = sideOf(child, "w", "width", 0);
            bounds.min_height = bounds.max_height = sideOf(child, "h", "height", 0);
        }
    } else if (node.child("min_size")) {
        bool first = true;
        for (const pugi::xml_node& child : node.children("min_size")) {
            const double w = sideOf(child, "w", "width", 0);
            const double h = sideOf(child, "h", "height", 0);
            bounds.min_width = first ? w : std::max(bounds.min_width, w);
            bounds.min_height = first ? h : std::max(bounds.min_height, h);
            first = false;
        }
    } else if (node.child("max_size")) {
        for (const pugi::xml_node& child : node.children("max_size")) {
            bounds.max_width = std::min(bounds.max_width, sideOf(child, "w", "width", num::INF));
            bounds.max_height = std::min(bounds.max_height, sideOf(child, "h", "height", num::INF));
        }
    } else {
        return std::nullopt;
    }
    if (width) {
        if (bounds.min_width < *width) bounds.min_width = *width;
        if (bounds.max_width > *width) bounds.max_width = *width;
    }
    if (height) {
        if (bounds.min_height < *height) bounds.min_height = *height;
        if (bounds.max_height > *height) bounds.max_height = *height;
    }
    if (bounds.max_width <= 0) bounds.max_width = num::INF;
    if (bounds.max_height <= 0) bounds.max_height = num::INF;
    return bounds;
}

void VzUI::_resizeThing(const Ref<VzSprite>& fo_r, const SizeBounds& bounds) {
    auto* resizable = dynamic_cast<interfaces::IResizable*>(fo_r.get());
    if (!resizable) return;
    const double width = resizable->get_width();
    const double height = resizable->get_height();
    double newWidth = width;
    double newHeight = height;
    if (width < bounds.min_width)
        newWidth = bounds.min_width;
    else if (width > bounds.max_width)
        newWidth = bounds.max_width;
    if (height < bounds.min_height)
        newHeight = bounds.min_height;
    else if (height > bounds.max_height)
        newHeight = bounds.max_height;
    if (newWidth == width && newHeight == height) return;
    resizable->resize(newWidth, newHeight);
}

void VzUI::_sendTo(const Ref<VzSprite>& thing, int32_t direction) {
    if (!thing || (direction != 1 && direction != -1)) return;
    Ref<VzUIGroup> holder = getAssetGroup(std::nullopt, thing);
    if (!holder) {
        if (!hasThis(thing)) return;
        holder = Ref<VzUIGroup>(this);
    }
    if (!holder->group) return;
    std::vector<Ref<VzSprite>>& members = holder->group->members;
    const auto found = std::find(members.begin(), members.end(), thing);
    if (found == members.end()) return;
    const Ref<VzSprite> moved = *found;
    members.erase(found);
    if (direction == -1)
        members.insert(members.begin(), moved);
    else
        members.push_back(moved);
}

void VzUI::sendToFront(const std::string& name, bool recursive) { _sendTo(getAsset(name, recursive), 1); }

void VzUI::sendToBack(const std::string& name, bool recursive) { _sendTo(getAsset(name, recursive), -1); }

} // namespace vudizi::addons::ui
