/*
 * Keeps one number inside its bounds and mirrors it in a text field, with two buttons that step
 * it. Button clicks and typed text both go through set_value, which clamps the number and rewrites
 * the text, and then through send, which tells the UI. Setters called from code stop at the clamp
 * and send nothing. The broadcasts of the default parts are switched off, so listeners hear the
 * stepper itself as the sender.
 */
#include "engine/addons/ui/VzUINumericStepper.h"

#include "engine/addons/ui/VzInputText.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "kit/Numbers.h"

#include <cmath>
#include <vector>

namespace vudizi::addons::ui {

namespace {

constexpr const char* BUTTON_SKIN = "vudizi/vudizi-ui/img/button_thin.png";
constexpr const char* PLUS_MARK = "vudizi/vudizi-ui/img/plus_mark.png";
constexpr const char* MINUS_MARK = "vudizi/vudizi-ui/img/minus_mark.png";

// Runs f on the button with its own label type: the kit's buttons share no base that has
// onUp, resize and the skip flag. Nothing happens to a sprite that is no kit button.
template <class F> void withButton(VzSprite* sprite, F&& f) {
    if (auto* spriteLabelled = dynamic_cast<VzUITypedButton<VzSprite>*>(sprite)) {
        f(*spriteLabelled);
        return;
    }
    if (auto* textLabelled = dynamic_cast<VzUITypedButton<VzUIText>*>(sprite)) f(*textLabelled);
}

} // namespace

bool VzUINumericStepper::isButton(const VzSprite* sprite) {
    return dynamic_cast<const VzUITypedButton<VzSprite>*>(sprite) ||
           dynamic_cast<const VzUITypedButton<VzUIText>*>(sprite);
}

void VzUINumericStepper::construct(double newX, double newY, double step, double defaultValue, double newMin,
                                   double newMax, int32_t newDecimals, int32_t newStack,
                                   const Ref<vudizi::text::VzText>& textField,
                                   const Ref<VzSprite>& buttonPlus, const Ref<VzSprite>& buttonMinus,
                                   bool percent) {
    VzUIGroup::construct(newX, newY);
    text_field = textField ? textField : Ref<vudizi::text::VzText>(make<VzUIInputText>(0, 0, 25));
    text_field->set_x(0);
    text_field->set_y(0);
    text_field->set_text(num::toText(defaultValue));
    // Only an input text reports typing. With a plain text field the stepper is display and
    // buttons only, and no edit event is sent.
    if (auto* input = dynamic_cast<VzUIInputText*>(text_field.get())) {
        input->set_lines(1);
        const Ref<VzUINumericStepper> self(this);
        input->callback = [self](const std::string& text, const std::string&) {
            self->_onInputTextEvent(text);
        };
        input->broadcastToVzUI = false;
    }
    stepSize = step;
    set_decimals(newDecimals);
    set_min(newMin);
    set_max(newMax);
    // Set again because the bounds arrive one at a time and can clamp the value on the way. With
    // newMin 50, newMax 100 and a default of 70, set_min raises the value to 50 but the old max of
    // 10 cuts it to 10; this call brings it to 70.
    set_value(defaultValue);
    set_isPercent(percent);
    // Comes after the text field, whose height sizes a default button. A given sprite that is no
    // kit button is replaced, since it has no onUp to connect.
    button_plus = isButton(buttonPlus.get()) ? buttonPlus : makeButton(PLUS_MARK);
    button_minus = isButton(buttonMinus.get()) ? buttonMinus : makeButton(MINUS_MARK);
    add(text_field);
    add(button_plus);
    add(button_minus);
    withButton(button_plus.get(), [this](auto& b) {
        b.onUp->callback = Button::Callback(this, &VzUINumericStepper::_onPlus);
        b.broadcastToVzUI = false;
    });
    withButton(button_minus.get(), [this](auto& b) {
        b.onUp->callback = Button::Callback(this, &VzUINumericStepper::_onMinus);
        b.broadcastToVzUI = false;
    });
    set_stack(newStack);
}

Ref<VzSprite> VzUINumericStepper::makeButton(const char* mark) const {
    auto button = make<Button>(0, 0, nullptr);
    const int32_t side = num::truncInt(text_field->get_height()) + 1;
    button->loadGraphicSlice9(std::vector<std::string>{BUTTON_SKIN}, side, side,
                              std::vector<std::vector<int32_t>>{{2, 2, 15, 15}}, 0, -1, false, 18, 18);
    auto label = make<VzSprite>(0, 0);
    label->loadGraphic(graphics::VzGraphicAsset(mark));
    button->set_label(label);
    return button;
}

std::string VzUINumericStepper::decimalize(double f, int32_t digits) {
    const double m = std::pow(10.0, digits);
    const int32_t n = num::floorInt(f * m + 0.5);
    return num::toText(n / m);
}

// Percent mode scales only the text: a value of 0.5 shows as "50%" while value, min and max stay
// fractions.
std::string VzUINumericStepper::displayText() const {
    if (!isPercent) return decimalize(value, decimals);
    const double m = std::pow(10.0, decimals);
    const int32_t n = num::floorInt(value * 100 * m + 0.5);
    return num::toText(n / m) + "%";
}

// The value is stored unrounded; only its text is rounded, so repeated steps lose nothing to the
// display. The max is applied last and wins if the bounds are crossed.
double VzUINumericStepper::set_value(double v) {
    value = v;
    if (value < min) value = min;
    if (value > max) value = max;
    if (text_field) text_field->set_text(displayText());
    return value;
}

// Touches the value only when the new bound passes it; otherwise the text is still right and is
// left alone.
double VzUINumericStepper::set_min(double v) {
    min = v;
    if (v > value) set_value(v);
    return min;
}

double VzUINumericStepper::set_max(double v) {
    max = v;
    if (v < value) set_value(v);
    return max;
}

int32_t VzUINumericStepper::set_decimals(int32_t v) {
    decimals = v < 0 ? 0 : v;
    // The value does not change here; the call redraws the text with the new number of digits.
    set_value(value);
    return decimals;
}

bool VzUINumericStepper::set_isPercent(bool v) {
    isPercent = v;
    set_value(value);
    return isPercent;
}

// Places the buttons against the text field's current position and size, so it has to run again
// after the field is moved or resized. A number that is neither layout is stored and moves
// nothing.
int32_t VzUINumericStepper::set_stack(int32_t v) {
    stack = v;
    if (!text_field || !button_plus || !button_minus) return stack;
    // One pixel of margin around an input text, so that the buttons line up with its outer edge;
    // other text fields get none.
    const double d = dynamic_cast<VzUIInputText*>(text_field.get()) ? 1 : 0;
    const double tx = text_field->x, ty = text_field->y;
    const double w = text_field->get_width(), h = text_field->get_height();
    if (v == STACK_HORIZONTAL) {
        // Covers the field plus a pixel above and below: a height of 20 gives buttons of 22,
        // starting at ty - 1.
        const int32_t s = num::truncInt(h) + 2;
        for (VzSprite* b : {button_plus.get(), button_minus.get()})
            withButton(b, [s](auto& button) {
                if (button.get_height() != s) button.resize(s, s);
            });
        button_plus->set_x(tx + w + d);
        button_plus->set_y(ty - d);
        button_minus->set_x(button_plus->x + button_plus->get_width());
        button_minus->set_y(button_plus->y);
    } else if (v == STACK_VERTICAL) {
        // Half the height rounded down, plus one. For an input text of height 20 each button is
        // 11: plus runs from ty - 1 to ty + 10 and minus from there to ty + 21.
        const int32_t s = 1 - num::truncInt(h * -0.5);
        for (VzSprite* b : {button_plus.get(), button_minus.get()})
            withButton(b, [s](auto& button) {
                if (button.get_height() != s) button.resize(s, s);
            });
        button_plus->set_x(tx + w + d);
        button_plus->set_y(ty - d);
        button_minus->set_x(tx + w + d);
        button_minus->set_y(ty + h + d - button_minus->get_height());
    }
    return stack;
}

// Works before construct as well: the buttons are null then, and withButton does nothing with a
// null sprite.
bool VzUINumericStepper::set_skipButtonUpdate(bool v) {
    skipButtonUpdate = v;
    for (VzSprite* b : {button_plus.get(), button_minus.get()})
        withButton(b, [v](auto& button) { button.set_skipButtonUpdate(v); });
    return v;
}

util::VzColor VzUINumericStepper::set_color(util::VzColor v) {
    color = v;
    if (button_plus) button_plus->set_color(v);
    if (button_minus) button_minus->set_color(v);
    // An input text takes the colour as its background, so its letters keep their own colour and
    // stay readable against the tint.
    if (auto* input = dynamic_cast<VzInputText*>(text_field.get()))
        input->set_backgroundColor(v);
    else if (text_field)
        text_field->set_color(v);
    return v;
}

// Callers run set_value first, so both events carry the clamped value. They go out even when a
// bound kept the number where it was.
void VzUINumericStepper::send(std::string_view first) {
    if (!broadcastToVzUI) return;
    const Dynamic sender(Ref<VzUINumericStepper>(this));
    const Dynamic paramList = params ? Dynamic(params) : Dynamic();
    VzUI::event(std::string(first), sender, Dynamic(value), paramList);
    VzUI::event(std::string(CHANGE_EVENT), sender, Dynamic(value), paramList);
}

void VzUINumericStepper::_onPlus() {
    set_value(value + stepSize);
    send(CLICK_EVENT);
}

void VzUINumericStepper::_onMinus() {
    set_value(value - stepSize);
    send(CLICK_EVENT);
}

// Empty input counts as the minimum. Text such as "3." has to return early, because set_value
// would rewrite it as "3" and the user could never type the fraction.
void VzUINumericStepper::_onInputTextEvent(const std::string& typed) {
    const std::string text = typed.empty() ? num::toText(min) : typed;
    std::size_t points = 0;
    for (char c : text)
        if (c == '.') ++points;
    // A fraction being typed: the point waits for its digits.
    if (points == 1 && text.back() == '.') return;
    const double read = num::parseFloat(text);
    // A text without a leading number keeps the value: not-a-number would pass the bounds and
    // reach every listener. The field shows the value again.
    if (std::isnan(read)) {
        if (text_field) text_field->set_text(displayText());
        return;
    }
    set_value(read);
    send(EDIT_EVENT);
}

} // namespace vudizi::addons::ui
