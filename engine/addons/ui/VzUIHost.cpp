/*
 * Runs the life of a screen built from an XML layout, for states and sub-states alike. Creation
 * makes the tooltips, the layout group and an optional cursor, and loads the layout. A resize only
 * starts a countdown, which the updates run down until the layout group is rebuilt. Tooltips and
 * cursor refer to the layout's widgets, so a reload empties both before tearing the layout down.
 */
#include "engine/addons/ui/VzUIHost.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/addons/ui/VzUISubState.h"
#include "engine/core/VzG.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "kit/Error.h"

#include <type_traits>

namespace vudizi::addons::ui {

// Makes an empty group and leaves loading to the caller, so the text fallback is in place before
// the layout is loaded.
template <class Self, class Base> void VzUIHost<Self, Base>::makeLayoutGroup() {
    _ui = createUI({}, this, nullptr, _tongue, "");
    this->add(_ui);
    if (getTextFallback) _ui->getTextFallback = getTextFallback;
}

template <class Self, class Base> void VzUIHost<Self, Base>::create() {
    // Comes first, since the layout group is handed _tongue when it is made.
    if (VzUIState::static_tongue) _tongue = VzUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    if constexpr (std::is_base_of_v<VzSubState, Base>)
        tooltips = make<VzUITooltipManager>(nullptr, &self());
    else
        tooltips = make<VzUITooltipManager>(&self());
    makeLayoutGroup();
    // Without a layout id the group still loads, from empty data; with an id but no data from
    // readLayout, load is not called.
    if (_xml_id.empty()) {
        _ui->load({});
    } else if (const XmlAccess data = self().readLayout()) {
        _ui->load(data);
    }
    if (cursor && _ui) {
        this->add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    tooltips->init();
    Base::create();
    cleanup();
    self().afterCreate();
}

template <class Self, class Base> void VzUIHost<Self, Base>::update(double elapsed) {
    Base::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        // A countdown of 2 drops to 1 in the next update and reloads in the one after.
        if (_reload_countdown == 0) reloadUI();
    }
}

template <class Self, class Base> void VzUIHost<Self, Base>::onResize(int32_t width, int32_t height) {
    if (!reload_ui_on_resize) return;
    if (VzG::scaleMode) VzG::scaleMode->onMeasure(width, height);
    // Each resize restarts the count, so a quick run of them ends in one reload.
    _reload_countdown = Self::RELOAD_FRAMES;
    _reload = true;
}

template <class Self, class Base> void VzUIHost<Self, Base>::reloadUI(const Dynamic&) {
    // The tooltips and cursor lists point at the widgets about to be destroyed.
    if (tooltips) tooltips->clear();
    if (cursor) cursor->clearLists();
    if (_ui) {
        this->remove(_ui, true);
        _ui->destroy();
        _ui = nullptr;
    }
    makeLayoutGroup();
    // A layout broken since the screen opened leaves it empty rather than ending the frame.
    XmlAccess data;
    try {
        data = U::getXML(_xml_id);
    } catch (const Error&) {
    }
    if (data) _ui->load(data);
    if (cursor) {
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    // Also cancels a countdown still running, so a reload asked for directly is not followed by
    // another.
    _reload = false;
    _reload_countdown = 0;
}

template <class Self, class Base> void VzUIHost<Self, Base>::destroy() {
    destroyed = true;
    // The tooltip entries point at the layout's widgets: they go before the widgets do.
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    if (_ui) {
        _ui->destroy();
        // Taken out before the base is destroyed, so Base::destroy no longer finds it among the
        // members.
        this->remove(_ui, true);
        _ui = nullptr;
    }
    Base::destroy();
}

template <class Self, class Base>
Ref<VzUI> VzUIHost<Self, Base>::createUI(const XmlAccess& data, interfaces::IEventGetter* owner,
                                         VzUI* superIndex, const Ref<interfaces::IFireTongue>& tongue,
                                         const std::string& liveFilePath) {
    // Asked for at each build, reloads included. The pointer passed below refers to this local, so
    // it is good only until createUI returns.
    const std::optional<VzUI::Variables> vars = self().takeUIVars();
    return make<VzUI>(data, owner, superIndex, tongue, liveFilePath, vars ? &*vars : nullptr);
}

template <class Self, class Base> Ref<VzUICursor> VzUIHost<Self, Base>::createCursor() {
    // The callback captures this, so it must not be called once the host is gone.
    return make<VzUICursor>(
        [this](const std::string& code, const Ref<VzSprite>& target) { onCursorEvent(code, target); });
}

template <class Self, class Base>
std::string VzUIHost<Self, Base>::getText(const std::string& flag, const std::string& context,
                                          bool safe) const {
    // The tongue wins over the fallback; with neither, the flag itself is the text.
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

template <class Self, class Base>
void VzUIHost<Self, Base>::forceFocus(bool on, const Ref<VzSprite>& widget) {
    if (_ui) _ui->set_focus(on ? widget : nullptr);
}

template <class Self, class Base> void VzUIHost<Self, Base>::cleanup() {
    if (_ui) _ui->cleanup();
}

template <class Self, class Base>
void VzUIHost<Self, Base>::getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {}

template <class Self, class Base>
Dynamic VzUIHost<Self, Base>::getRequest(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {
    return {};
}

template <class Self, class Base>
void VzUIHost<Self, Base>::onCursorEvent(const std::string& code, const Ref<VzSprite>& target) {
    getEvent(code, Dynamic(target), nullptr, nullptr);
}

template <class Self, class Base> void VzUIHost<Self, Base>::onShowTooltip(const Ref<VzSprite>&) {}

// The template's bodies live in this source file, so another kind of host needs its own
// instantiation here to link.
template class VzUIHost<VzUIState, transition::VzTransitionableState>;
template class VzUIHost<VzUISubState, VzSubState>;

} // namespace vudizi::addons::ui
