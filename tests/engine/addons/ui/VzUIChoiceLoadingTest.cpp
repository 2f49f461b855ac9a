/*
 * Feeds small XML elements to the check box and radio group loaders and checks the widgets that
 * come out: text, state, sizes, parameters, styles and tooltips. The element goes in through the
 * fixture's node helper, and the result is cast to the expected widget type before it is read. The
 * tooltip test needs a running screen, because tooltips are registered with the screen's manager
 * and not with the widget, so it uses another fixture and its own loader object.
 */
#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIRadioGroup.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITooltipEntry.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "kit/Xml.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"
#include "tests/engine/addons/ui/InputFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace choice_loading {

using vudizi::Ref;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIRadioGroup;

using ChoiceLoadingTest = ElementLoadersTest;

// The checked attribute accepts "TRUE" and "1", but "yes" counts as false. Text offsets lose their
// fraction, so 5.8 becomes 5.
TEST_F(ChoiceLoadingTest, ACheckBoxTakesItsLabelStateWidthAndOffsets) {
    struct Case {
        const char* element;
        bool checked;
        double textX, textY;
    };
    const Case cases[] = {
        {R"(<checkbox label="Sound"/>)", false, 0, 0},
        {R"(<checkbox label="Sound" checked="TRUE"/>)", true, 0, 0},
        {R"(<checkbox label="Sound" checked="1" text_x="5.8" text_y="-2"/>)", true, 5, -2},
        {R"(<checkbox label="Sound" checked="yes"/>)", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the element to any failure message, since the rows share the same checks.
        SCOPED_TRACE(c.element);
        const Ref<VzUICheckBox> box = as<VzUICheckBox>(ui->_loadCheckBox(node(c.element)));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->get_text(), "Sound");
        EXPECT_EQ(box->checked, c.checked);
        EXPECT_EQ(box->mark->visible, c.checked);
        EXPECT_EQ(box->textX, c.textX);
        EXPECT_EQ(box->textY, c.textY);
    }
}

// Both the box_src attribute and a box child name an image here; the resulting width tells which
// one was used. The XML's own parameter comes first in the list, converted from text by its
// declared type.
TEST_F(ChoiceLoadingTest, ASourceAttributeBeatsTheChildAndParamsRideAlong) {
    const Ref<VzUICheckBox> box = as<VzUICheckBox>(ui->_loadCheckBox(node(
        R"(<checkbox label="x" box_src="Strip" check_src="mark"><box src="skin"/><param type="int" value="4"/></checkbox>)")));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->box->width, 40) << "the strip's looks, not the child's image";
    EXPECT_EQ(box->mark->width, 8);
    ASSERT_TRUE(box->get_params());
    EXPECT_EQ((*box->get_params())[0].toString(), "4");
}

// The radios are stored in reverse, so index 0 is the last one in the XML. An id comes from name
// or, where that is absent, from id, and is lowered in case: "Easy" is stored as "easy", while its
// label keeps the capital.
TEST_F(ChoiceLoadingTest, RadioIdsAndLabelsGoInLastFirst) {
    const Ref<VzUIRadioGroup> group = as<VzUIRadioGroup>(ui->_loadRadioGroup(node(
        R"(<radio_group radio_width="14" label_width="80" y_space="30">
             <radio name="Easy" label="Easy"/><radio id="normal" label="Normal"/><radio name="hard" label="Hard"/>
             <param type="string" value="level"/>
           </radio_group>)")));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->get_numRadios(), 3);
    EXPECT_EQ(group->getId(0), "hard");
    EXPECT_EQ(group->getId(1), "normal");
    EXPECT_EQ(group->getId(2), "easy");
    EXPECT_EQ(group->getLabel(0), "Hard");
    EXPECT_EQ(group->getLabel(2), "Easy");
    ASSERT_TRUE(group->get_params());
    EXPECT_EQ((*group->get_params())[0].toString(), "level");
    EXPECT_FALSE(group->fixedSize) << "no width or height leaves the group free-sized";
}

// One given dimension is enough to fix the size, but a height of 0 counts as not given.
// Percentages are taken from the screen: 10% of 1280 is 128 and 10% of 720 is 72.
TEST_F(ChoiceLoadingTest, AGivenWidthOrHeightFixesTheGroupsSize) {
    struct Case {
        const char* element;
        bool fixed;
        double width, height;
    };
    const Case cases[] = {
        {R"(<radio_group height="10%"><radio name="a" label="A"/></radio_group>)", true, -1, 72},
        {R"(<radio_group width="10%" height="50"><radio name="a" label="A"/></radio_group>)", true, 128, 50},
        {R"(<radio_group height="0"><radio name="a" label="A"/></radio_group>)", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIRadioGroup> group = as<VzUIRadioGroup>(ui->_loadRadioGroup(node(c.element)));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->fixedSize, c.fixed);
        // A negative expectation marks a dimension that the row leaves unchecked.
        if (c.width >= 0) {
            EXPECT_EQ(group->get_width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(group->get_height(), c.height);
        }
    }
}

TEST_F(ChoiceLoadingTest, ATextChildStylesEveryRadioAndTheActiveStyle) {
    // A group without a text child supplies the default active style, against which the styled
    // group is compared.
    const Ref<VzUIRadioGroup> plain = as<VzUIRadioGroup>(
        ui->_loadRadioGroup(node(R"(<radio_group><radio name="a" label="A"/></radio_group>)")));
    const Ref<vudizi::addons::ui::CheckStyle> defaultStyle = plain->get_activeStyle();

    const Ref<VzUIRadioGroup> group = as<VzUIRadioGroup>(ui->_loadRadioGroup(node(
        R"(<radio_group text_x="3"><text size="12" color="0xFF102030"/>
             <radio name="a" label="A"/><radio name="b" label="B"/></radio_group>)")));
    ASSERT_TRUE(group);
    for (const Ref<VzUICheckBox>& radio : group->getRadios()) {
        ASSERT_TRUE(radio->getLabel());
        EXPECT_EQ(radio->getLabel()->get_size(), 12);
        EXPECT_EQ(radio->textX, 3);
        EXPECT_EQ(radio->getLabel()->get_alignment().value, "left") << "a check box label is always left";
    }
    ASSERT_TRUE(group->get_activeStyle());
    EXPECT_NE(group->get_activeStyle(), defaultStyle);
    ASSERT_TRUE(group->get_activeStyle()->color);
    // The alpha byte of the text colour is masked off, leaving 0x102030 of the given 0xFF102030.
    // The check colour below is compared whole, and stays white: the text colour does not tint the
    // boxes.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(*group->get_activeStyle()->color)) & 0xFFFFFFu,
              0x102030u);
    ASSERT_TRUE(group->get_activeStyle()->checkColor);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(*group->get_activeStyle()->checkColor)), 0xFFFFFFu);
}

// A running screen on top, whose tooltip manager takes the radios' tooltips.
class RadioTooltipTest : public InputFixture {};

// Because radios are stored last first, pairing them with the elements by position would give
// "easy" the text "Brutal". The middle radio has no tooltip, which also exposes a list that closes
// up over the gap.
TEST_F(RadioTooltipTest, EachRadioGetsTheTooltipOfTheElementItWasBuiltFor) {
    auto ui = vudizi::make<vudizi::addons::ui::VzUI>();
    auto document = vudizi::xml::parse(R"(<radio_group>
        <radio name="easy" label="Easy"><tooltip text="Gentle"/></radio>
        <radio name="normal" label="Normal"/>
        <radio name="hard" label="Hard"><tooltip text="Brutal"/></radio>
      </radio_group>)",
                                       "test layout");
    // The cast yields null if the loader returned another kind of widget, and the assertion below
    // then stops the test.
    const Ref<VzUIRadioGroup> group = Ref<VzUIRadioGroup>(
        dynamic_cast<VzUIRadioGroup*>(ui->_loadRadioGroup(document->first_child()).get()));
    ASSERT_TRUE(group);
    ASSERT_TRUE(screen->tooltips);
    // Looks a radio up by id, then its button in the tooltip manager. The radio's index is its
    // distance from the start of the vector, which works only because the loop variable refers to
    // the element itself and getRadios gives the same vector at each call.
    auto titleOf = [&](const std::string& id) -> std::string {
        for (const Ref<VzUICheckBox>& radio : group->getRadios()) {
            if (!radio || group->getId(static_cast<int32_t>(&radio - group->getRadios().data())) != id)
                continue;
            const int32_t index = screen->tooltips->findBtn(radio->button.get());
            // A negative index means that no tooltip was registered for this button.
            return index < 0 ? "none" : screen->tooltips->list[static_cast<std::size_t>(index)]->data->title;
        }
        return "no radio";
    };
    EXPECT_EQ(titleOf("easy"), "Gentle");
    EXPECT_EQ(titleOf("normal"), "none");
    EXPECT_EQ(titleOf("hard"), "Brutal");
    // Neither object is known to the fixture, so the test destroys both, the group before the
    // loader object that built it.
    group->destroy();
    ui->destroy();
}

} // namespace choice_loading
} // namespace vztest
