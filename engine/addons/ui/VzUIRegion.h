#pragma once

#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/sprites/VzSprite.h"

#include <optional>
#include <string>

namespace vudizi::addons::ui {

// An invisible sized area: one transparent pixel with a hit box of the wanted size.
class VzUIRegion : public VzSprite, public interfaces::IVzUIWidget, public interfaces::IResizable {
public:
    bool broadcastToVzUI = true;
    std::optional<std::string> name;

    VzUIRegion() = default;
    ~VzUIRegion() override = default;
    // At least 1 by 1 when made; resize sets any size.
    void construct(double x = 0, double y = 0, double width = 16, double height = 16);

    void resize(double width, double height) override;

    [[nodiscard]] double get_width() const override { return VzSprite::get_width(); }
    double set_width(double value) override { return VzSprite::set_width(value); }
    [[nodiscard]] double get_height() const override { return VzSprite::get_height(); }
    double set_height(double value) override { return VzSprite::set_height(value); }
    [[nodiscard]] const std::optional<std::string>& get_name() const override { return name; }
    const std::optional<std::string>& set_name(const std::optional<std::string>& value) override {
        return name = value;
    }
    [[nodiscard]] bool get_broadcastToVzUI() const override { return broadcastToVzUI; }
    bool set_broadcastToVzUI(bool value) override { return broadcastToVzUI = value; }
};

} // namespace vudizi::addons::ui
