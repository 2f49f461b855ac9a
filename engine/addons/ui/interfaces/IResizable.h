#pragma once

namespace vudizi::addons::ui::interfaces {

// A widget whose size the layout engine may set.
class IResizable {
public:
    virtual ~IResizable() = default;

    [[nodiscard]] virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    [[nodiscard]] virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;
    virtual void resize(double width, double height) = 0;
};

} // namespace vudizi::addons::ui::interfaces
