#pragma once

#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/core/VzSpriteGroup.h"

#include <optional>
#include <string>

namespace vudizi::math {
class VzRect;
}

namespace vudizi::addons::ui {

// The sprite group every composite widget (and the layout group) stands on. Its size is the one
// computed from its members; calcBounds hands the bounds to the size setters, which a plain
// group ignores and subclasses that keep a size of their own take.
class VzUIGroup : public group::VzSpriteGroup, public interfaces::IVzUIWidget {
public:
    std::optional<std::string> name;
    bool broadcastToVzUI = true;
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

    [[nodiscard]] double get_width() const override { return group::VzSpriteGroup::get_width(); }
    double set_width(double value) override { return group::VzSpriteGroup::set_width(value); }
    [[nodiscard]] double get_height() const override { return group::VzSpriteGroup::get_height(); }
    double set_height(double value) override { return group::VzSpriteGroup::set_height(value); }
    [[nodiscard]] const std::optional<std::string>& get_name() const override { return name; }
    const std::optional<std::string>& set_name(const std::optional<std::string>& value) override {
        return name = value;
    }
    [[nodiscard]] bool get_broadcastToVzUI() const override { return broadcastToVzUI; }
    bool set_broadcastToVzUI(bool value) override { return broadcastToVzUI = value; }
};

} // namespace vudizi::addons::ui
