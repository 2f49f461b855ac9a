/*
 * Keeps the debugger's tooltips in one list and shows them in one shared container, with the owner
 * as the key for removal.
 */
#include "engine/system/debug/Tooltip.h"

#include <algorithm>

namespace vudizi::system::debug {

std::vector<Ref<TooltipOverlay>> Tooltip::_tooltips;
Ref<platform::Sprite> Tooltip::_container;

void Tooltip::init(const Ref<platform::Sprite>& container) { _container = container; }

Ref<TooltipOverlay> Tooltip::add(const Ref<platform::DisplayObject>& element, std::string_view text) {
    auto tooltip = make<TooltipOverlay>(element, text);
    if (_container) _container->addChild(tooltip);
    _tooltips.push_back(tooltip);
    return tooltip;
}

bool Tooltip::remove(const platform::DisplayObject* element) {
    const auto found =
        std::find_if(_tooltips.begin(), _tooltips.end(),
                     [element](const Ref<TooltipOverlay>& t) { return t->owner.get() == element; });
    if (found == _tooltips.end()) return false;
    // This reference keeps the overlay alive once its list entry is erased, so that destroy can
    // still run on it.
    const Ref<TooltipOverlay> tooltip = *found;
    _tooltips.erase(found);
    tooltip->destroy();
    return true;
}

void Tooltip::reset() {
    // Moving the list out first means that nothing destroy sets off can disturb the loop.
    const std::vector<Ref<TooltipOverlay>> all = std::move(_tooltips);
    _tooltips.clear();
    for (const Ref<TooltipOverlay>& t : all) {
        t->destroy();
        // destroy empties an overlay but leaves it on its parent.
        if (platform::DisplayObjectContainer* parent = t->get_parent()) parent->removeChild(t);
    }
    _container = nullptr;
}

} // namespace vudizi::system::debug
