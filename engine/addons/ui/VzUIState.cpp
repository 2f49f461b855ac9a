#include "engine/addons/ui/VzUIState.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "kit/Error.h"

namespace vudizi::addons::ui {

Ref<interfaces::IFireTongue> VzUIState::static_tongue;

const ClassInfo& VzUIState::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzUIState>("vudizi.addons.ui.VzUIState",
                                     &transition::VzTransitionableState::staticClass())
            .field("destroyed", &VzUIState::destroyed)
            .field("hideCursorOnSubstate", &VzUIState::hideCursorOnSubstate)
            .field("_cursorHidden", &VzUIState::_cursorHidden)
            .field("_xml_id", &VzUIState::_xml_id)
            .field("_makeCursor", &VzUIState::_makeCursor)
            .field("reload_ui_on_resize", &VzUIState::reload_ui_on_resize)
            .field("_reload", &VzUIState::_reload)
            .field("_reload_countdown", &VzUIState::_reload_countdown)
            .done();
    return info;
}

void VzUIState::staticInit() { static_tongue = nullptr; }

VzUIState::VzUIState() = default;
VzUIState::~VzUIState() = default;

void VzUIState::construct(const Ref<transition::TransitionData>& transIn,
                          const Ref<transition::TransitionData>& transOut) {
    getTextFallback = nullptr;
    _reload_countdown = 0;
    reload_ui_on_resize = false;
    _reload = false;
    _xml_id.clear();
    hideCursorOnSubstate = false;
    _cursorHidden = false;
    cursor = nullptr;
    VzTransitionableState::construct(transIn, transOut);
}

void VzUIState::create() {
    if (static_tongue) _tongue = static_tongue;
    if (_makeCursor) cursor = createCursor();
    tooltips = make<VzUITooltipManager>(this);
    _ui = createUI({}, this, nullptr, _tongue, "");
    add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;

    if (!_xml_id.empty()) {
        XmlAccess data;
        // Layout errors are reported as text: the screen then runs with an empty layout. Any
        // other failure is the caller's.
        try {
            data = U::getXML(_xml_id);
        } catch (const Error&) {
        }
        if (!data) {
            try {
                data = U::xml(_xml_id, "xml", true, "");
            } catch (const Error&) {
            }
        }
        if (data) _ui->load(data);
    } else {
        _ui->load({});
    }

    if (cursor && _ui) {
        add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    tooltips->init();
    VzTransitionableState::create();
    cleanup();
}

void VzUIState::update(double elapsed) {
    VzTransitionableState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        _reload_countdown--;
        if (_reload_countdown == 0) reloadUI();
    }
}

void VzUIState::cleanup() {
    if (_ui) _ui->cleanup();
}

void VzUIState::_cleanupUIVars() { _ui_vars.reset(); }

void VzUIState::setUIVariable(const std::string& key, const std::string& value) {
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void VzUIState::resizeScreen(double, double) {}

void VzUIState::openSubState(const Ref<VzSubState>& requested) {
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        _cursorHidden = true;
        cursor->set_visible(false);
    }
    VzTransitionableState::openSubState(requested);
}

void VzUIState::closeSubState() {
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
    VzTransitionableState::closeSubState();
}

void VzUIState::onResize(int32_t width, int32_t height) {
    if (!reload_ui_on_resize) return;
    if (VzG::scaleMode) VzG::scaleMode->onMeasure(width, height);
    _reload_countdown = 1;
    _reload = true;
}

void VzUIState::onShowTooltip(const Ref<VzSprite>&) {}

void VzUIState::destroy() {
    destroyed = true;
    if (_ui) {
        _ui->destroy();
        remove(_ui, true);
        _ui = nullptr;
    }
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    VzTransitionableState::destroy();
}

void VzUIState::forceFocus(bool on, const Ref<VzSprite>& widget) {
    if (_ui) _ui->set_focus(on ? widget : nullptr);
}

void VzUIState::onCursorEvent(const std::string& code, const Ref<VzSprite>& target) {
    getEvent(code, Dynamic(target), nullptr, nullptr);
}

void VzUIState::getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {}

Dynamic VzUIState::getRequest(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {
    return {};
}

std::string VzUIState::getText(const std::string& flag, const std::string& context, bool safe) {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

Ref<VzUICursor> VzUIState::createCursor() {
    return make<VzUICursor>(
        [this](const std::string& code, const Ref<VzSprite>& target) { onCursorEvent(code, target); });
}

Ref<VzUI> VzUIState::createUI(const XmlAccess& data, interfaces::IEventGetter* sandbox, VzUI* superIndex,
                              const Ref<interfaces::IFireTongue>& tongue, const std::string& liveFilePath) {
    const Ref<VzUI> made =
        make<VzUI>(data, sandbox, superIndex, tongue, liveFilePath, _ui_vars ? &*_ui_vars : nullptr);
    _cleanupUIVars();
    return made;
}

void VzUIState::loadUIFromData(const XmlAccess& data) {
    if (_ui) _ui->load(data);
}

void VzUIState::reloadUI(const Dynamic&) {
    // The tooltips and cursor lists point at the widgets about to be destroyed.
    if (tooltips) tooltips->clear();
    if (cursor) cursor->clearLists();
    if (_ui) {
        remove(_ui, true);
        _ui->destroy();
        _ui = nullptr;
    }
    _ui = createUI({}, this, nullptr, _tongue, "");
    add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;
    const XmlAccess data = U::getXML(_xml_id);
    if (data) _ui->load(data);
    if (cursor) {
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    _reload = false;
    _reload_countdown = 0;
}

} // namespace vudizi::addons::ui
