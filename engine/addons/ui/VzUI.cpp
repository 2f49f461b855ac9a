#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzState.h"
#include "engine/core/VzSubState.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include "kit/AsciiCase.h"

#include <algorithm>

namespace vudizi::addons::ui {

VzUI::VzUI() = default;
VzUI::~VzUI() = default;

void VzUI::construct(const XmlAccess& data, interfaces::IEventGetter* ptr, VzUI* superIndex,
                     const Ref<interfaces::IFireTongue>& tongue, const std::string& newLiveFilePath,
                     const Variables* uiVars) {
    liveFilePath = newLiveFilePath;
    _assetsToCleanUp.emplace();
    group::VzSpriteGroup::construct(0, 0);
    _ptr_tongue = tongue;
    _ptr = ptr;
    if (superIndex) _superIndexUI = superIndex;
    if (uiVars) _variable_index = *uiVars;
    if (data) load(data);
}

void VzUI::load(const XmlAccess& data) {
    _data = data;
    if (_ptr) _ptr->getEvent("finish_load", Dynamic(Ref<VzUI>(this)), nullptr, nullptr);
}

void VzUI::cleanup() {
    if (_assetsToCleanUp && VzG::bitmap)
        for (const std::string& key : *_assetsToCleanUp) VzG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
}

void VzUI::addToCleanup(const std::string& key) {
    if (!_assetsToCleanUp) return;
    if (std::find(_assetsToCleanUp->begin(), _assetsToCleanUp->end(), key) == _assetsToCleanUp->end())
        _assetsToCleanUp->push_back(key);
}

void VzUI::setVariable(const std::string& key, const std::string& value) {
    if (!_variable_index) _variable_index.emplace();
    (*_variable_index)[key] = value;
}

std::optional<std::string> VzUI::getVariable(const std::string& key) const {
    if (_variable_index) {
        if (const auto found = _variable_index->find(key); found != _variable_index->end())
            return found->second;
    }
    return _superIndexUI ? _superIndexUI->getVariable(key) : std::nullopt;
}

const Ref<VzSprite>& VzUI::set_focus(const Ref<VzSprite>& widget) {
    _focus = widget;
    return _focus;
}

void VzUI::getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                    const Dynamic& params) {
    if (_ptr) _ptr->getEvent(name, sender, data, params);
}

Dynamic VzUI::getRequest(const std::string& name, const Dynamic& sender, const Dynamic& data,
                         const Dynamic& params) {
    return _ptr ? _ptr->getRequest(name, sender, data, params) : Dynamic();
}

void VzUI::destroy() {
    group::VzSpriteGroup::destroy();
    _focus = nullptr;
    _ptr_tongue = nullptr;
    _ptr = nullptr;
    _superIndexUI = nullptr;
    _data = {};
    getTextFallback = nullptr;
}

interfaces::IVzUIState* VzUI::getLeafUIState() {
    VzState* leaf = VzG::get_state().get();
    while (leaf && leaf->subState) leaf = leaf->subState.get();
    return dynamic_cast<interfaces::IVzUIState*>(leaf);
}

void VzUI::event(const std::string& name, const Dynamic& sender, const Dynamic& data, const Dynamic& params) {
    if (interfaces::IVzUIState* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
}

Dynamic VzUI::request(const std::string& name, const Dynamic& sender, const Dynamic& data, const Dynamic& params) {
    if (interfaces::IVzUIState* leaf = getLeafUIState()) return leaf->getRequest(name, sender, data, params);
    return {};
}

void VzUI::forceFocus(bool on, const Ref<VzSprite>& widget) {
    if (interfaces::IVzUIState* leaf = getLeafUIState()) leaf->forceFocus(on, widget);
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

std::string VzUI::fontStr(const std::string& face, std::string_view style) {
    const Ref<interfaces::IFireTongue> tongue = __getTongue();
    std::string path = tongue ? tongue->getFont(face) : face;
    const std::string word = asciiLower(style);
    const char* suffix = "";
    if (word == "b" || word == "bold")
        suffix = "b";
    else if (word == "bi" || word == "bold-italic" || word == "boldi" || word == "bolditalic" || word == "ib" ||
             word == "ibold" || word == "italic-bold" || word == "italicbold" || word == "z")
        suffix = "z";
    else if (word == "i" || word == "italic")
        suffix = "i";
    if (!path.starts_with("assets/fonts/")) path = "assets/fonts/" + path;
    return path + suffix;
}

} // namespace vudizi::addons::ui
