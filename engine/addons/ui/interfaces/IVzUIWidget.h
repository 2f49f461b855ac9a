#pragma once

#include <optional>
#include <string>

namespace vudizi::addons::ui::interfaces {

// What every widget offers the layout engine. Every implementer is also a VzSprite, which is how
// the rest of a widget (position, visibility, update, destroy) is reached.
class IVzUIWidget {
public:
    virtual ~IVzUIWidget() = default;

    [[nodiscard]] virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    [[nodiscard]] virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;
    // The widget's id within its layout; none until the layout names it.
    [[nodiscard]] virtual const std::optional<std::string>& get_name() const = 0;
    virtual const std::optional<std::string>& set_name(const std::optional<std::string>& value) = 0;
    // Whether the widget sends its named events through the layout engine.
    [[nodiscard]] virtual bool get_broadcastToVzUI() const = 0;
    virtual bool set_broadcastToVzUI(bool value) = 0;
};

} // namespace vudizi::addons::ui::interfaces
