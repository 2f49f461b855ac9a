#include "engine/addons/ui/VzUISubState.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "kit/Error.h"

namespace vudizi::addons::ui {

namespace {

// Frames between the last resize and the rebuild: a window dragged to size sends many.
constexpr int32_t RELOAD_FRAMES = 5;

// The state that has this one open; the chain is walked because a sub-state does not keep it.
VzState* parentOf(const VzSubState* subState) {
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

void VzUISubState::create() {
    if (VzUIState::static_tongue) _tongue = VzUIState::static_tongue;
    if (_makeCursor) cursor = createCursor();
    tooltips = make<VzUITooltipManager>(nullptr, this);
    _ui = createUI({}, this, nullptr, _tongue);
    add(_ui);
    _ui->getTextFallback = getTextFallback;
    if (_xml_id.empty()) {
        _ui->load({});
    } else if (const XmlAccess data = readLayout()) {
        _ui->load(data);
    }
    if (cursor && _ui) {
        add(cursor);
        cursor->addWidgetsFromUI(_ui);
        cursor->findVisibleLocation(0);
    }
    if (VzG::mouse) VzG::mouse->set_visible(true);
    tooltips->init();
    VzSubState::create();
    if (_ui) _ui->cleanup();
    if (auto* parent = dynamic_cast<VzUIState*>(parentOf(this)))
        reload_ui_on_resize = parent->reload_ui_on_resize;
}

void VzUISubState::update(double elapsed) {
    VzSubState::update(elapsed);
    if (tooltips) tooltips->update(elapsed);
    if (_reload && _reload_countdown > 0) {
        --_reload_countdown;
        if (_reload_countdown == 0) reloadUI();
    }
}

void VzUISubState::onResize(int32_t width, int32_t height) {
    if (!reload_ui_on_resize) return;
    if (VzG::scaleMode) VzG::scaleMode->onMeasure(width, height);
    _reload_countdown = RELOAD_FRAMES;
    _reload = true;
}

void VzUISubState::reloadUI() {
    if (tooltips) tooltips->clear();
    if (cursor) cursor->clearLists();
    if (_ui) {
        remove(_ui, true);
        _ui->destroy();
    }
    _ui = createUI({}, this, nullptr, _tongue);
    add(_ui);
    _ui->getTextFallback = getTextFallback;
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
    _reload = false;
    _reload_countdown = 0;
}

void VzUISubState::destroy() {
    destroyed = true;
    if (tooltips) {
        tooltips->destroy();
        tooltips = nullptr;
    }
    if (_ui) {
        _ui->destroy();
        remove(_ui, true);
        _ui = nullptr;
    }
    VzSubState::destroy();
}

Ref<VzUI> VzUISubState::createUI(const XmlAccess& data, interfaces::IEventGetter* owner, VzUI* superIndex,
                                 const Ref<interfaces::IFireTongue>& tongue,
                                 const std::string& liveFilePath) {
    return make<VzUI>(data, owner, superIndex, tongue, liveFilePath);
}

Ref<VzUICursor> VzUISubState::createCursor() {
    return make<VzUICursor>(
        [this](const std::string& code, const Ref<VzSprite>& target) { onCursorEvent(code, target); });
}

std::string VzUISubState::getText(const std::string& flag, const std::string& context, bool safe) const {
    if (_tongue) return _tongue->get(flag, context, safe);
    if (getTextFallback) return getTextFallback(flag, context, safe);
    return flag;
}

void VzUISubState::forceFocus(bool on, const Ref<VzSprite>& widget) {
    if (_ui && on) _ui->set_focus(widget);
}

void VzUISubState::forceScrollFactor(double x, double y) {
    if (!_ui) return;
    _ui->setScrollFactor(x, y);
    _ui->scrollFactor->set(x, y);
}

void VzUISubState::cleanup() {
    if (_ui) _ui->cleanup();
}

void VzUISubState::getEvent(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {}

Dynamic VzUISubState::getRequest(const std::string&, const Dynamic&, const Dynamic&, const Dynamic&) {
    return {};
}

void VzUISubState::onCursorEvent(const std::string&, const Ref<VzSprite>&) {}

void VzUISubState::onShowTooltip(const Ref<VzSprite>&) {}

} // namespace vudizi::addons::ui
