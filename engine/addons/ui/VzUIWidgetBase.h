#pragma once

#include "engine/addons/ui/interfaces/IVzUIWidget.h"

#include <optional>
#include <string>

namespace vudizi::addons::ui {

// What a widget over an engine class says the same way as every other: its id, whether it
// broadcasts, and the engine class's size. Interfaces that declare the size accessors again
// (IResizable) go in Interfaces, so that the one set of accessors here overrides theirs too.
template <class Engine, class... Interfaces>
class VzUIWidgetBase : public Engine, public interfaces::IVzUIWidget, public Interfaces... {
public:
    std::optional<std::string> name;
    bool broadcastToVzUI = true;

    VzUIWidgetBase() = default;
    ~VzUIWidgetBase() override = default;

    [[nodiscard]] double get_width() const override { return Engine::get_width(); }
    double set_width(double value) override { return Engine::set_width(value); }
    [[nodiscard]] double get_height() const override { return Engine::get_height(); }
    double set_height(double value) override { return Engine::set_height(value); }
    [[nodiscard]] const std::optional<std::string>& get_name() const override { return name; }
    const std::optional<std::string>& set_name(const std::optional<std::string>& value) override {
        return name = value;
    }
    [[nodiscard]] bool get_broadcastToVzUI() const override { return broadcastToVzUI; }
    bool set_broadcastToVzUI(bool value) override { return broadcastToVzUI = value; }
};

} // namespace vudizi::addons::ui
