/*
 * Supports a screen whose interface comes from an XML layout. readLayout fetches the layout data,
 * and loadUIFromData passes data to the interface. Variables set before the interface exists wait
 * in _ui_vars until takeUIVars hands them over. Opening and closing a substate can hide and
 * restore the cursor, with _cursorHidden linking the two calls.
 */
#include "engine/addons/ui/VzUIState.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "kit/Error.h"

namespace vudizi::addons::ui {

Ref<interfaces::IFireTongue> VzUIState::static_tongue;

const ClassInfo& VzUIState::staticClass() {
    // Registration runs once, on the first call, and names the parent state's class as the base.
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
    // The fields are reset before the base construct runs, so it starts from a state without a
    // cursor or pending reload.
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

XmlAccess VzUIState::readLayout() const {
    // Layout errors are reported as text: the screen then runs with an empty layout. Any other
    // failure is the caller's.
    XmlAccess data;
    try {
        data = U::getXML(_xml_id);
    } catch (const Error&) {
    }
    // The second lookup runs both after an Error and after an empty result. If it fails too, the
    // caller gets empty data.
    if (!data) {
        try {
            data = U::xml(_xml_id, "xml", true, "");
        } catch (const Error&) {
        }
    }
    return data;
}

std::optional<VzUI::Variables> VzUIState::takeUIVars() {
    std::optional<VzUI::Variables> vars = std::move(_ui_vars);
    // A moved-from optional still counts as holding a value, so it must be reset or the next call
    // would return leftover contents.
    _cleanupUIVars();
    return vars;
}

void VzUIState::_cleanupUIVars() { _ui_vars.reset(); }

void VzUIState::setUIVariable(const std::string& key, const std::string& value) {
    // Once the interface exists variables go straight to it; before that they are stored, a later
    // value replacing an earlier one for the same key.
    if (_ui) {
        _ui->setVariable(key, value);
        return;
    }
    if (!_ui_vars) _ui_vars.emplace();
    (*_ui_vars)[key] = value;
}

void VzUIState::resizeScreen(double, double) {}

void VzUIState::openSubState(const Ref<VzSubState>& requested) {
    // Only a visible cursor is hidden and flagged, so closing the substate does not reveal one
    // that was already hidden.
    if (cursor && hideCursorOnSubstate && cursor->visible) {
        _cursorHidden = true;
        cursor->set_visible(false);
    }
    VzTransitionableState::openSubState(requested);
}

void VzUIState::closeSubState() {
    // Restoring also needs hideCursorOnSubstate to be still set; if it was turned off meanwhile,
    // the cursor stays hidden.
    if (cursor && hideCursorOnSubstate && _cursorHidden) {
        _cursorHidden = false;
        cursor->set_visible(true);
    }
    VzTransitionableState::closeSubState();
}

void VzUIState::loadUIFromData(const XmlAccess& data) {
    // Without an interface the data is ignored.
    if (_ui) _ui->load(data);
}

} // namespace vudizi::addons::ui
