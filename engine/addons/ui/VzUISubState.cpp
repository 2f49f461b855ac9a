/*
 * Supplies the parts an overlay screen does not share with its host template: starting values,
 * where the layout comes from, and what it takes over from the screen that opened it. The layout
 * is looked up by _xml_id, and a failed lookup ends in an empty layout instead of an error. The
 * opening state is found by searching the chain of open states.
 */
#include "engine/addons/ui/VzUISubState.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"
#include "kit/Error.h"

namespace vudizi::addons::ui {

namespace {

// The state that has this one open; the chain is walked because a sub-state does not keep it.
VzState* parentOf(const VzSubState* subState) {
    // The walk goes from the current state downwards: with A holding B and B holding C, asking for
    // C returns B.
    for (VzState* state = VzG::get_state().get(); state; state = state->subState.get())
        if (state->subState.get() == subState) return state;
    return nullptr;
}

} // namespace

const ClassInfo& VzUISubState::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzUISubState>("vudizi.addons.ui.VzUISubState", &VzSubState::staticClass())
            .field("destroyed", &VzUISubState::destroyed)
            .field("_makeCursor", &VzUISubState::_makeCursor)
            .field("_xml_id", &VzUISubState::_xml_id)
            .field("reload_ui_on_resize", &VzUISubState::reload_ui_on_resize)
            .field("_reload", &VzUISubState::_reload)
            .field("_reload_countdown", &VzUISubState::_reload_countdown)
            .done();
    return info;
}

VzUISubState::VzUISubState() = default;
VzUISubState::~VzUISubState() = default;

void VzUISubState::construct(util::VzColor bgColor) {
    destroyed = false;
    cursor = nullptr;
    _makeCursor = false;
    tooltips = nullptr;
    _xml_id.clear();
    _ui = nullptr;
    _tongue = nullptr;
    reload_ui_on_resize = false;
    _reload = false;
    _reload_countdown = 0;
    getTextFallback = nullptr;
    VzSubState::construct(bgColor);
}

XmlAccess VzUISubState::readLayout() const {
    // A layout a mod broke leaves the screen empty, as a missing one does.
    try {
        if (XmlAccess data = U::getXML(_xml_id)) return data;
        return U::getXML(_xml_id, "");
    } catch (const Error&) {
        return {};
    }
}

void VzUISubState::afterCreate() {
    if (VzG::mouse) VzG::mouse->set_visible(true);
    // The cast gives null when no parent is found and also when the parent is not a VzUIState;
    // reload_ui_on_resize then keeps its value.
    if (auto* parent = dynamic_cast<VzUIState*>(parentOf(this)))
        reload_ui_on_resize = parent->reload_ui_on_resize;
}

// Without a layout the call is dropped and not remembered, so it has to come after _ui exists.
void VzUISubState::forceScrollFactor(double x, double y) {
    if (!_ui) return;
    _ui->setScrollFactor(x, y);
    _ui->scrollFactor->set(x, y);
}

void VzUISubState::onCursorEvent(const std::string&, const Ref<VzSprite>&) {}

} // namespace vudizi::addons::ui
