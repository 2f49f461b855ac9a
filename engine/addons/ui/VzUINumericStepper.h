#pragma once

#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUITypedButton.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/core/VzColor.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "kit/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vudizi::addons::ui {

// The kit's number field: a text field showing the value and a plus and a minus button that
// step it. The value stays within min and max; the text shows it rounded to `decimals` digits.
// Numbers are read and written without regard to the locale.
class VzUINumericStepper : public VzUIGroup,
                           public interfaces::IHasParams,
                           public interfaces::IVzUIClickable {
public:
    // The kind of button the stepper makes for a missing part. A given part may be any button of
    // the kit, with a sprite label or a text one.
    using Button = VzUITypedButton<VzSprite>;

    static constexpr int32_t STACK_VERTICAL = 0;
    static constexpr int32_t STACK_HORIZONTAL = 1;
    static constexpr std::string_view CLICK_EVENT = "click_numeric_stepper";
    static constexpr std::string_view EDIT_EVENT = "edit_numeric_stepper";
    static constexpr std::string_view CHANGE_EVENT = "change_numeric_stepper";

    Ref<VzSprite> button_plus;
    Ref<VzSprite> button_minus;
    Ref<vudizi::text::VzText> text_field;
    double stepSize = 0;
    int32_t decimals = 0;
    double min = 0;
    double max = 10;
    double value = 0;
    int32_t stack = STACK_HORIZONTAL;
    bool isPercent = false;
    std::shared_ptr<DynamicArray> params;
    bool skipButtonUpdate = false;

    VzUINumericStepper() = default;
    ~VzUINumericStepper() override = default;
    // Missing parts are made: an input text of width 25, and buttons of the thin skin with the
    // plus and minus marks.
    void construct(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0,
                   double min = -999, double max = 999, int32_t decimals = 0,
                   int32_t stack = STACK_HORIZONTAL, const Ref<vudizi::text::VzText>& textField = nullptr,
                   const Ref<VzSprite>& buttonPlus = nullptr, const Ref<VzSprite>& buttonMinus = nullptr,
                   bool isPercent = false);

    // Whether the sprite is a button of the kit, which the stepper can take as a part.
    [[nodiscard]] static bool isButton(const VzSprite* sprite);

    // Clamped to min, then to max; sends nothing.
    double set_value(double v);
    double set_min(double v);
    double set_max(double v);
    int32_t set_decimals(int32_t v);
    bool set_isPercent(bool v);
    int32_t set_stack(int32_t v);
    // The number rounded half up to `digits` decimals, in the shortest form ("%.15g").
    [[nodiscard]] static std::string decimalize(double f, int32_t digits);

    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& v) override {
        return params = v;
    }
    [[nodiscard]] bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool v) override;
    util::VzColor set_color(util::VzColor v) override;

private:
    void _onPlus();
    void _onMinus();
    void _onInputTextEvent(const std::string& text);
    void send(std::string_view first);
    [[nodiscard]] std::string displayText() const;
    [[nodiscard]] Ref<VzSprite> makeButton(const char* mark) const;
};

} // namespace vudizi::addons::ui
