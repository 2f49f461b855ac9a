#include "engine/addons/ui/VzUIGroup.h"

#include "engine/core/VzRect.h"
#include "kit/Numbers.h"

#include <cmath>

namespace vudizi::addons::ui {

void VzUIGroup::construct(double newX, double newY) {
    name = std::nullopt;
    broadcastToVzUI = true;
    autoBounds = true;
    group::VzSpriteGroup::construct(newX, newY);
}

void VzUIGroup::destroy() { group::VzSpriteGroup::destroy(); }

Ref<VzSprite> VzUIGroup::add(const Ref<VzSprite>& sprite) {
    Ref<VzSprite> added = group::VzSpriteGroup::add(sprite);
    if (autoBounds) calcBounds();
    return added;
}

Ref<VzSprite> VzUIGroup::remove(const Ref<VzSprite>& sprite, bool splice) {
    if (!sprite) return nullptr;
    Ref<VzSprite> removed = group::VzSpriteGroup::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void VzUIGroup::setScrollFactor(double newX, double newY) {
    if (!group) return;
    for (const Ref<VzSprite>& member : group->members)
        if (member) member->scrollFactor->set(newX, newY);
}

bool VzUIGroup::hasThis(const Ref<VzSprite>& thing) const {
    if (!group || !thing) return false;
    for (const Ref<VzSprite>& member : group->members)
        if (member == thing) return true;
    return false;
}

void VzUIGroup::calcBounds(const Ref<math::VzRect>& rect) {
    if (!group || group->members.empty()) {
        set_width(set_height(0));
        return;
    }
    double left = num::INF;
    double top = num::INF;
    double right = -num::INF;
    double bottom = -num::INF;
    // Indexed against the live size: a widget's size getter may run code of its own.
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        const Ref<VzSprite> member = group->members[i];
        if (!member) continue;
        if (const auto* widget = dynamic_cast<const interfaces::IVzUIWidget*>(member.get())) {
            left = std::min(left, member->x);
            right = std::max(right, member->x + widget->get_width());
            top = std::min(top, member->y);
            bottom = std::max(bottom, member->y + widget->get_height());
        } else {
            left = std::min(left, member->x);
            right = std::max(right, member->x);
            top = std::min(top, member->y);
            bottom = std::max(bottom, member->y);
        }
    }
    set_width(right - left);
    set_height(bottom - top);
    if (!rect) return;
    rect->x = left;
    rect->y = top;
    rect->width = get_width();
    rect->height = get_height();
}

void VzUIGroup::floorAll() {
    if (!group) return;
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        const Ref<VzSprite> member = group->members[i];
        if (!member) continue;
        member->set_x(std::floor(member->x));
        member->set_y(std::floor(member->y));
    }
}

} // namespace vudizi::addons::ui
