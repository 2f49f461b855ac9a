#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/sprites/text/VzText.h"
#include "kit/Dynamic.h"

#include <memory>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// The kit's text widget. Resizing fits the font size to the box: the size a walk of one point at
// a time would end on, up until the text fills the height or would wrap onto one more line, down
// until it fits.
class VzUIText : public VzUIWidgetBase<vudizi::text::VzText, interfaces::IResizable>,
                 public interfaces::IHasParams {
public:
    // The longest walk of one-point steps a resize stands for; one that goes that far keeps the
    // size it had.
    static constexpr int32_t MAX_FIT_STEPS = 999;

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

private:
    [[nodiscard]] double renderedHeight() const;
    // Renders the text at its size and tells how far its picture falls short of height.
    double renderedGap(double height);
    // The size the walk from originalSize in the direction (+1 or -1) ends on.
    int32_t fittedSize(int32_t direction, double height, int32_t originalSize, int32_t lines);

    std::shared_ptr<DynamicArray> _params;
    double _minimumHeight = 1;
};

} // namespace vudizi::addons::ui
