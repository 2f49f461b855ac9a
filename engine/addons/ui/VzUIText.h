#pragma once

#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/sprites/text/VzText.h"
#include "kit/Dynamic.h"

#include <memory>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// The kit's text widget. Resizing fits the font size to the box: up one point at a time until
// the text fills the height or would wrap onto one more line, down until it fits.
class VzUIText : public vudizi::text::VzText,
                 public interfaces::IVzUIWidget,
                 public interfaces::IHasParams,
                 public interfaces::IResizable {
public:
    // The most font sizes one resize tries before it gives up and keeps the size it had.
    static constexpr int32_t MAX_FIT_STEPS = 999;

    bool broadcastToVzUI = true;
    std::optional<std::string> name;

    VzUIText() = default;
    ~VzUIText() override = default;
    void construct(double x = 0, double y = 0, double fieldWidth = 0,
                   std::optional<std::string> text = std::nullopt, int32_t size = 8,
                   bool embeddedFont = true);

    void resize(double width, double height) override;
    [[nodiscard]] double get_minimumHeight() const noexcept { return _minimumHeight; }
    // At least 1.
    double set_minimumHeight(double value);
    // A copy of the look and text; name, params and minimum height are not copied.
    Ref<VzSprite> clone() override;

    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return _params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override {
        return _params = value;
    }
    [[nodiscard]] double get_width() const override { return vudizi::text::VzText::get_width(); }
    double set_width(double value) override { return vudizi::text::VzText::set_width(value); }
    [[nodiscard]] double get_height() const override { return vudizi::text::VzText::get_height(); }
    double set_height(double value) override { return vudizi::text::VzText::set_height(value); }
    [[nodiscard]] const std::optional<std::string>& get_name() const override { return name; }
    const std::optional<std::string>& set_name(const std::optional<std::string>& value) override {
        return name = value;
    }
    [[nodiscard]] bool get_broadcastToVzUI() const override { return broadcastToVzUI; }
    bool set_broadcastToVzUI(bool value) override { return broadcastToVzUI = value; }

private:
    [[nodiscard]] double renderedHeight() const;

    std::shared_ptr<DynamicArray> _params;
    double _minimumHeight = 1;
};

} // namespace vudizi::addons::ui
