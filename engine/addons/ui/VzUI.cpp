#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzState.h"
#include "engine/core/VzSubState.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"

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

} // namespace vudizi::addons::ui
