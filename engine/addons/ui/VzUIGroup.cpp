/*
 * Groups sprites and keeps the group's size in step with them. An add extends the bounds kept from
 * earlier adds when the sprite lands right behind them, and otherwise counts the members again; a
 * removal drops what was kept. With autoBounds on, both pass their result to the size setters.
 */
#include "engine/addons/ui/VzUIGroup.h"

#include "engine/core/VzRect.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vudizi::addons::ui {

void VzUIGroup::construct(double newX, double newY) {
    name = std::nullopt;
    broadcastToVzUI = true;
    autoBounds = true;
    group::VzSpriteGroup::construct(newX, newY);
}

void VzUIGroup::destroy() {
    _kept.reset();
    // A plain pointer that owns nothing, so it is cleared before the base lets go of the members.
    _lastAdded = nullptr;
    group::VzSpriteGroup::destroy();
}

Ref<VzSprite> VzUIGroup::add(const Ref<VzSprite>& sprite) {
    Ref<VzSprite> added = group::VzSpriteGroup::add(sprite);
    if (!autoBounds) return added;
    if (appendedInStep(sprite)) {
        // The previous member joins the kept bounds only now, at the place it was given since. If
        // it is the only one, at 10 with width 20, and the new widget is at 40 with width 5, the
        // kept part becomes 10 to 30 and the whole 10 to 45, a width of 35.
        if (_lastAdded) include(*_kept, *_lastAdded);
    } else if (group && sprite && !group->members.empty() && group->members.back() == sprite) {
        _kept = countMembers(group->members.size() - 1);
    } else {
        // Not at the end (a free slot taken, or a member already): counted whole, nothing kept.
        calcBounds();
        return added;
    }
    _lastAdded = sprite.get();
    _keptSlots = group->members.size();
    _keptX = x;
    _keptY = y;
    // A copy, so that the newest member stays out of what is kept until the next add.
    Extent bounds = *_kept;
    include(bounds, *sprite);
    applyBounds(bounds, nullptr);
    return added;
}

Ref<VzSprite> VzUIGroup::remove(const Ref<VzSprite>& sprite, bool splice) {
    if (!sprite) return nullptr;
    Ref<VzSprite> removed = group::VzSpriteGroup::remove(sprite, splice);
    // What the member that left gave the bounds cannot be told apart from the rest.
    _kept.reset();
    _lastAdded = nullptr;
    // With autoBounds off the size stays as it was, and only the clearing above takes effect.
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

void VzUIGroup::include(Extent& bounds, VzSprite& member) {
    // std::min and std::max keep the first argument against a NaN.
    double right = member.x;
    double bottom = member.y;
    if (const auto* widget = dynamic_cast<const interfaces::IVzUIWidget*>(&member)) {
        right = member.x + widget->get_width();
        bottom = member.y + widget->get_height();
    }
    bounds.left = std::min(bounds.left, member.x);
    bounds.right = std::max(bounds.right, right);
    bounds.top = std::min(bounds.top, member.y);
    bounds.bottom = std::max(bounds.bottom, bottom);
}

VzUIGroup::Extent VzUIGroup::countMembers(std::size_t count) const {
    // Inside-out infinities let the first member set the edges; if none is counted they come back
    // unchanged.
    Extent bounds{num::INF, num::INF, -num::INF, -num::INF};
    // Indexed against the live size: a widget's size getter may run code of its own.
    for (std::size_t i = 0; group && i < count && i < group->members.size(); ++i) {
        const Ref<VzSprite> member = group->members[i];
        if (member) include(bounds, *member);
    }
    return bounds;
}

bool VzUIGroup::appendedInStep(const Ref<VzSprite>& sprite) const {
    // The kept edges hold only for the group's position at that time, so a moved group is counted
    // again.
    if (!_kept || !group || !sprite || x != _keptX || y != _keptY) return false;
    const std::vector<Ref<VzSprite>>& members = group->members;
    if (members.size() != _keptSlots + 1 || members.back() != sprite) return false;
    // The member added before is still in its slot, so it is still there to be measured.
    return !_lastAdded || (_keptSlots > 0 && members[_keptSlots - 1].get() == _lastAdded);
}

void VzUIGroup::applyBounds(const Extent& bounds, const Ref<math::VzRect>& rect) {
    set_width(bounds.right - bounds.left);
    set_height(bounds.bottom - bounds.top);
    if (!rect) return;
    rect->x = bounds.left;
    rect->y = bounds.top;
    // Read back through the getters, so the rectangle shows the size the group reports, which a
    // subclass may keep for itself.
    rect->width = get_width();
    rect->height = get_height();
}

void VzUIGroup::calcBounds(const Ref<math::VzRect>& rect) {
    _kept.reset();
    _lastAdded = nullptr;
    if (!group || group->members.empty()) {
        set_width(set_height(0));
        return;
    }
    applyBounds(countMembers(group->members.size()), rect);
}

void VzUIGroup::floorAll() {
    if (!group) return;
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        const Ref<VzSprite> member = group->members[i];
        if (!member) continue;
        // Rounds down, so 10.7 becomes 10 and -0.5 becomes -1. The group's size is not
        // recalculated.
        member->set_x(std::floor(member->x));
        member->set_y(std::floor(member->y));
    }
}

} // namespace vudizi::addons::ui
