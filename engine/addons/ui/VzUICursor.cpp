#include "engine/addons/ui/VzUICursor.h"

#include "engine/addons/ui/VzUI.h"

#include <algorithm>

namespace vudizi::addons::ui {

VzUICursor::VzUICursor() = default;
VzUICursor::~VzUICursor() = default;

void VzUICursor::construct(Callback newCallback, int32_t newInputMethod, int32_t defaultKeys,
                           const graphics::VzGraphicAsset& asset) {
    wrap = true;
    _location = -1;
    VzUISprite::construct(0, 0, asset);
    inputMethod = newInputMethod;
    _defaultCode = defaultKeys;
    callback = std::move(newCallback);
    scrollFactor->set(0, 0);
}

void VzUICursor::addWidget(const Ref<VzSprite>& widget) {
    if (!widget || std::find(_widgets.begin(), _widgets.end(), widget) != _widgets.end()) return;
    _widgets.push_back(widget);
    sortWidgets();
}

void VzUICursor::addWidgetsFromUI(const Ref<VzUI>& ui) {
    if (!ui || !ui->group) return;
    for (const Ref<VzSprite>& widget : ui->get_members())
        if (widget && std::find(_widgets.begin(), _widgets.end(), widget) == _widgets.end())
            _widgets.push_back(widget);
    sortWidgets();
}

// Visible before hidden, then top to bottom, then left to right.
void VzUICursor::sortWidgets() {
    std::stable_sort(_widgets.begin(), _widgets.end(), [](const Ref<VzSprite>& a, const Ref<VzSprite>& b) {
        if (a->visible != b->visible) return a->visible;
        if (a->y != b->y) return a->y < b->y;
        return a->x < b->x;
    });
}

void VzUICursor::findVisibleLocation(int32_t start, bool forward, bool wrapAround) {
    const auto count = static_cast<int32_t>(_widgets.size());
    if (count == 0) return;
    int32_t index = start;
    for (int32_t tried = 0; tried < count; ++tried) {
        if (index >= count || index < 0) {
            if (!wrapAround) return;
            index = index >= count ? 0 : count - 1;
        }
        if (_widgets[index]->visible) {
            set_location(index);
            return;
        }
        index += forward ? 1 : -1;
    }
}

Ref<VzSprite> VzUICursor::getCurrentWidget() const {
    return _location >= 0 && _location < static_cast<int32_t>(_widgets.size()) ? _widgets[_location]
                                                                               : nullptr;
}

int32_t VzUICursor::set_location(int32_t value) {
    if (value >= static_cast<int32_t>(_widgets.size())) value = static_cast<int32_t>(_widgets.size()) - 1;
    return _location = value;
}

void VzUICursor::destroy() {
    _widgets.clear();
    callback = nullptr;
    VzUISprite::destroy();
}

} // namespace vudizi::addons::ui
