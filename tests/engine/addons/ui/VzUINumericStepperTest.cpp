/*
 * Drives a numeric stepper through simulated mouse clicks, key presses and direct calls to its
 * text field's callback, then checks four things: the stored value, the text on display, the
 * events sent and the button layout. Steppers are added to the fixture's screen, whose event list
 * keeps growing as input arrives. Tests that check events for one stage of input therefore clear
 * the list first.
 */
#include "engine/addons/ui/VzUINumericStepper.h"

#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUIText.h"
#include "tests/engine/addons/ui/InputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::VzUIInputText;
using vudizi::addons::ui::VzUINumericStepper;

class NumericStepperTest : public InputFixture {
protected:
    // The step is fixed at 1, so each button click in these tests moves the value by one until a
    // bound stops it.
    Ref<VzUINumericStepper> addStepper(double value = 0, double min = -999, double max = 999,
                                       int32_t decimals = 0,
                                       int32_t stack = VzUINumericStepper::STACK_HORIZONTAL) {
        auto stepper = make<VzUINumericStepper>(X, Y, 1, value, min, max, decimals, stack);
        screen->add(stepper);
        return stepper;
    }
    [[nodiscard]] static std::string shown(const VzUINumericStepper& s) { return s.text_field->text; }
    // Halving can leave a fraction, which the cast to whole pixels drops; the point still lies
    // inside the button.
    void clickCentre(const vudizi::VzSprite& b) {
        click(static_cast<int32_t>(b.x + b.get_width() / 2), static_cast<int32_t>(b.y + b.get_height() / 2));
    }
    // Clicks three pixels in from the field's top left corner, so that the key presses that follow
    // reach the field.
    void focusField(const VzUINumericStepper& s) {
        click(static_cast<int32_t>(s.text_field->x + 3), static_cast<int32_t>(s.text_field->y + 3));
    }

    // Position given to each stepper; the layout test measures its button coordinates from here.
    static constexpr double X = 60;
    static constexpr double Y = 40;
};

struct Shown {
    double value;
    int32_t decimals;
    bool percent;
    std::string text;
};

// Half up means towards positive infinity: 2.25 at one decimal becomes 2.3, while -2.5 at none
// becomes -2, not -3. Trailing zeros are dropped, so 3 at two decimals stays "3", and -0.04 at one
// decimal shows "0" without a minus sign. In percent mode the decimals apply after multiplying by
// 100, so 0.125 at one decimal reads 12.5%.
TEST_F(NumericStepperTest, TheTextShowsTheValueRoundedHalfUp) {
    const Shown cases[] = {
        {0.5, 0, true, "50%"},  {2.25, 1, false, "2.3"},     {-2.5, 0, false, "-2"},
        {3, 2, false, "3"},     {0.125, 1, true, "12.5%"},   {1.5, 0, false, "2"},
        {-0.04, 1, false, "0"}, {12.345, 2, false, "12.35"}, {0.1 + 0.2, 3, false, "0.3"},
    };
    for (const Shown& c : cases) {
        auto stepper = addStepper(0, -999, 999, c.decimals);
        stepper->set_isPercent(c.percent);
        stepper->set_value(c.value);
        EXPECT_EQ(shown(*stepper), c.text)
            << c.value << " at " << c.decimals << (c.percent ? " as percent" : "");
        EXPECT_DOUBLE_EQ(stepper->value, c.value) << "the value keeps its precision";
        // decimalize is given no percent flag, so its result can match the expected text only in
        // the plain rows.
        if (!c.percent) {
            EXPECT_EQ(VzUINumericStepper::decimalize(c.value, c.decimals), c.text);
        }
    }
}

TEST_F(NumericStepperTest, TheValueStaysWithinItsBounds) {
    auto stepper = addStepper(5, 0, 10);
    // The setter returns the value after clamping, not the argument.
    EXPECT_EQ(stepper->set_value(20), 10);
    EXPECT_EQ(stepper->set_value(-3), 0);
    stepper->set_value(5);
    stepper->set_min(7);
    EXPECT_EQ(stepper->value, 7);
    // The minimum is still 7 here, so the bounds contradict each other and the maximum decides.
    stepper->set_max(6);
    EXPECT_EQ(stepper->value, 6) << "a minimum above the maximum holds the maximum";
    EXPECT_EQ(shown(*stepper), "6");
    stepper->set_min(0);
    stepper->set_max(100);
    EXPECT_EQ(stepper->value, 6) << "widening the bounds leaves the value";
    // A negative number of decimals is raised to zero.
    EXPECT_EQ(stepper->set_decimals(-3), 0);
    auto clamped = addStepper(5000, -999, 999);
    EXPECT_EQ(clamped->value, 999) << "the default value is clamped to the final bounds";
    EXPECT_EQ(shown(*clamped), "999");
}

TEST_F(NumericStepperTest, ButtonsAreSizedFromTheFieldHeight) {
    for (const int32_t stack : {VzUINumericStepper::STACK_HORIZONTAL, VzUINumericStepper::STACK_VERTICAL}) {
        auto field = make<vudizi::addons::ui::VzUIText>(0, 0, 40, std::string("1"), 8);
        field->resize(40, 20);
        // The expected sizes below hold only for a field 20 high, so the test stops here if the
        // resize did not take effect.
        ASSERT_EQ(field->get_height(), 20);
        auto stepper = make<VzUINumericStepper>(X, Y, 1, 0, -999, 999, 0, stack, field);
        screen->add(stepper);
        const auto& plus = *stepper->button_plus;
        const auto& minus = *stepper->button_minus;
        const double w = field->get_width();
        // Side by side, each button is a square two pixels taller than the field: 20 gives 22.
        if (stack == VzUINumericStepper::STACK_HORIZONTAL) {
            EXPECT_EQ(plus.get_width(), 22);
            EXPECT_EQ(plus.get_height(), 22);
            EXPECT_EQ(minus.get_height(), 22);
            EXPECT_DOUBLE_EQ(plus.x, X + w);
            EXPECT_DOUBLE_EQ(plus.y, Y);
            EXPECT_DOUBLE_EQ(minus.x, plus.x + 22);
            EXPECT_DOUBLE_EQ(minus.y, Y);
        } else {
            // Stacked buttons are half of 22. Plus starts at the field's top and minus ends at its
            // bottom, so minus begins at Y + 9 and the two overlap by two pixels.
            EXPECT_EQ(plus.get_width(), 11);
            EXPECT_EQ(plus.get_height(), 11);
            EXPECT_EQ(minus.get_height(), 11);
            EXPECT_DOUBLE_EQ(plus.x, X + w);
            EXPECT_DOUBLE_EQ(minus.x, X + w);
            EXPECT_DOUBLE_EQ(plus.y, Y);
            EXPECT_DOUBLE_EQ(minus.y + 11, Y + 20);
        }
    }
}

// Each press sends a click event and then a change event with the resulting value. The second plus
// leaves 10 at 10 and still sends both.
TEST_F(NumericStepperTest, ButtonsStepAndReportEvenAtABound) {
    auto stepper = addStepper(9, 0, 10);
    clickCentre(*stepper->button_plus);
    EXPECT_EQ(stepper->value, 10);
    clickCentre(*stepper->button_plus);
    EXPECT_EQ(stepper->value, 10);
    clickCentre(*stepper->button_minus);
    EXPECT_EQ(stepper->value, 9);
    EXPECT_EQ(shown(*stepper), "9");
    EXPECT_EQ(screen->events,
              (std::vector<std::string>{"click_numeric_stepper 10", "change_numeric_stepper 10",
                                        "click_numeric_stepper 10", "change_numeric_stepper 10",
                                        "click_numeric_stepper 9", "change_numeric_stepper 9"}));
}

TEST_F(NumericStepperTest, TypingAFractionWaitsForItsDigits) {
    auto stepper = addStepper(0, -999, 999, 1);
    focusField(*stepper);
    press(SDL_SCANCODE_BACKSPACE);
    // Drops whatever focusing and the backspace sent, leaving only the events of the typed
    // characters.
    screen->events.clear();
    // Each digit updates the value at once, giving 1 and then 12. The trailing point must stay in
    // the text, since rewriting it to "12" would turn the next 5 into 125.
    type("12.");
    EXPECT_EQ(stepper->value, 12);
    EXPECT_EQ(shown(*stepper), "12.");
    EXPECT_EQ(screen->events,
              (std::vector<std::string>{"edit_numeric_stepper 1", "change_numeric_stepper 1",
                                        "edit_numeric_stepper 12", "change_numeric_stepper 12"}))
        << "the point sends nothing";
    screen->events.clear();
    type("5");
    EXPECT_EQ(stepper->value, 12.5);
    EXPECT_EQ(shown(*stepper), "12.5");
    EXPECT_EQ(screen->events,
              (std::vector<std::string>{"edit_numeric_stepper 12.5", "change_numeric_stepper 12.5"}));
}

// Unlike a trailing point, a trailing zero is not kept: "1.0" parses to 1 and the field is
// rewritten as "1".
TEST_F(NumericStepperTest, TheDisplayFormReplacesWhatWasTyped) {
    auto stepper = addStepper(0, -999, 999, 1);
    focusField(*stepper);
    press(SDL_SCANCODE_BACKSPACE);
    type("1.0");
    EXPECT_EQ(stepper->value, 1);
    EXPECT_EQ(shown(*stepper), "1");
}

TEST_F(NumericStepperTest, TextWithoutANumberKeepsTheValue) {
    auto stepper = addStepper(7, -999, 999);
    focusField(*stepper);
    screen->events.clear();
    type("abc");
    EXPECT_EQ(stepper->value, 7);
    EXPECT_EQ(shown(*stepper), "7") << "letters after a number are read as the number";
    // The field is held through a more general type, and the cast gives access to the callback,
    // which lets the test pass in exact text without the keyboard.
    auto* input = dynamic_cast<VzUIInputText*>(stepper->text_field.get());
    ASSERT_TRUE(input);
    screen->events.clear();
    input->set_text("abc");
    input->callback("abc", "input");
    EXPECT_EQ(stepper->value, 7);
    EXPECT_FALSE(std::isnan(stepper->value));
    EXPECT_EQ(shown(*stepper), "7") << "the field shows the value again";
    // A lone minus sign is not yet a number, so it neither changes the value nor sends an event.
    input->callback("-", "input");
    EXPECT_EQ(stepper->value, 7);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(NumericStepperTest, AnEmptyFieldReadsTheMinimumAndTwoPointsReadTheLeadingNumber) {
    auto stepper = addStepper(5, -3, 10, 2);
    auto* input = dynamic_cast<VzUIInputText*>(stepper->text_field.get());
    ASSERT_TRUE(input);
    // The field's own text was not changed first, so the reading comes from the callback's
    // argument. Empty text gives the minimum, -3, rather than zero or the previous 5.
    input->callback("", "backspace");
    EXPECT_EQ(stepper->value, -3);
    EXPECT_EQ(shown(*stepper), "-3");
    input->callback("1.2.3", "input");
    EXPECT_EQ(stepper->value, 1.2);
    EXPECT_EQ(shown(*stepper), "1.2");
}

// The flag silences the events only; the click still steps from 1 to 2.
TEST_F(NumericStepperTest, WithoutBroadcastNothingIsSentButTheValueChanges) {
    auto stepper = addStepper(1, 0, 10);
    stepper->broadcastToVzUI = false;
    clickCentre(*stepper->button_plus);
    EXPECT_EQ(stepper->value, 2);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(NumericStepperTest, ColourGoesToTheButtonsAndTheFieldBackground) {
    auto stepper = addStepper();
    // The literal is written unsigned because, with full alpha, it exceeds the largest int32_t.
    stepper->set_color(static_cast<int32_t>(0xFF336699u));
    auto* input = dynamic_cast<VzUIInputText*>(stepper->text_field.get());
    ASSERT_TRUE(input);
    EXPECT_EQ(int32_t(input->backgroundColor), static_cast<int32_t>(0xFF336699u));
    EXPECT_EQ(int32_t(stepper->button_plus->color), static_cast<int32_t>(0xFF336699u));
    EXPECT_EQ(int32_t(stepper->button_minus->color), static_cast<int32_t>(0xFF336699u));
    stepper->set_skipButtonUpdate(true);
    // The buttons are held as plain sprites. Casting to a reference throws if one is not
    // clickable, which fails the test.
    for (const Ref<vudizi::VzSprite>& button : {stepper->button_plus, stepper->button_minus})
        EXPECT_TRUE(
            dynamic_cast<vudizi::addons::ui::interfaces::IVzUIClickable&>(*button).get_skipButtonUpdate());
}

} // namespace
} // namespace vztest
