#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/sprites/VzSpriteGroup.h"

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
    // null pass -infinity and write +infinity into its x and y.
    void calcBounds(const Ref<math::VzRect>& rect = nullptr);
    void floorAll();
};

} // namespace vudizi::addons::ui
