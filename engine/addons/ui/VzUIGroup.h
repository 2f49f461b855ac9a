#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/sprites/VzSpriteGroup.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vudizi::math {
class VzRect;
}

namespace vudizi::addons::ui {

// The sprite group every composite widget (and the layout group) stands on. Its size is the one
// computed from its members; calcBounds hands the bounds to the size setters, which a plain
// group ignores and subclasses that keep a size of their own take.
class VzUIGroup : public VzUIWidgetBase<group::VzSpriteGroup> {
public:
    // Recompute the bounds after every add and remove.
    bool autoBounds = true;

    VzUIGroup() = default;
    ~VzUIGroup() override = default;
    void construct(double x = 0, double y = 0);

    void destroy() override;
    Ref<VzSprite> add(const Ref<VzSprite>& sprite) override;
    Ref<VzSprite> remove(const Ref<VzSprite>& sprite, bool splice = false) override;
    // The members' scroll factor; the group's own is left alone.
    void setScrollFactor(double x, double y);
    // By identity.
    [[nodiscard]] bool hasThis(const Ref<VzSprite>& thing) const;
    // Widgets count with their size (x + width), other sprites with their position only. An empty
    // group passes 0 to the size setters and leaves the rectangle alone; members that are all
    // null pass -infinity and write +infinity into its x and y. Counts every member afresh.
    void calcBounds(const Ref<math::VzRect>& rect = nullptr);
    // Members other than the one added last moved or changed size since they were counted: the
    // next add counts them all again.
    void boundsMoved() { _kept.reset(); }
    void floorAll();

private:
    struct Extent {
        double left, top, right, bottom;
    };

    // The extent a member counts with, by calcBounds' rule, taken into the bounds so that a NaN
    // counts nowhere and the order of the members does not matter.
    static void include(Extent& bounds, VzSprite& member);
    // The bounds of the first count members.
    [[nodiscard]] Extent countMembers(std::size_t count) const;
    // Whether the add put the sprite right after the members kept, with nothing else changed.
    [[nodiscard]] bool appendedInStep(const Ref<VzSprite>& sprite) const;
    void applyBounds(const Extent& bounds, const Ref<math::VzRect>& rect);

    // What add counted, kept in step as members are added so that an add costs one member, not
    // all of them: the bounds of the members before the one added last, at the group's place then.
    // The one added last is measured at the next add, where it stands then: a layout places each
    // widget just after adding it. None until an add counts them.
    std::optional<Extent> _kept;
    VzSprite* _lastAdded = nullptr;
    std::size_t _keptSlots = 0;
    double _keptX = 0;
    double _keptY = 0;
};

} // namespace vudizi::addons::ui
