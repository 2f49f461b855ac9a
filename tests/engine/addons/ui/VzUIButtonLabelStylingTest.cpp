/*
 * Checks how a text child in a layout element styles the label of a button, and how a label's text
 * is replaced later. The formatter writes the look colours to the button, finds a text in its
 * label, applies size and alignment, and returns that text or null. The tests run it over the
 * shapes a label can take: a text button's own text, a check box's inner button, a plain sprite
 * and a group holding a text. The last test does the same for setButtonLabel, which accepts fewer
 * of these shapes.
 */
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace vztest {
namespace label_styling {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::U;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUISpriteButton;
using vudizi::addons::ui::VzUIText;
using Color = std::optional<vudizi::util::VzColor>;

using LabelStylingTest = ElementLoadersTest;

// RGB of a colour, or "none" for a colour never set.
std::string rgb(const Color& color) {
    // An unset colour must differ from black, which would print as "000000". The mask drops the
    // alpha byte, so 0xFF112233 prints as "112233".
    if (!color) return "none";
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<uint32_t>(static_cast<int32_t>(*color)) & 0xFFFFFFu);
    return text;
}

TEST_F(LabelStylingTest, LookColoursFillFromTheLookBeforeOnlyWhileTheyHoldZero) {
    struct Case {
        const char* element;
        const char *up, *over, *down, *upToggle, *overToggle, *downToggle;
    };
    // In the second case down becomes 445566, so it is filled from over and not from the text's
    // own colour. In the fourth, the toggled up look is set to zero and so takes 112233 from the
    // plain up look, while the toggled down look was not set at all and stays "none". The names
    // hover and over reach one slot, as do pushed, pressed and down; an unknown name such as glow
    // changes nothing, and of two entries for one slot the later wins.
    const Case cases[] = {
        {R"(<b><text size="12" color="0xFF112233"/></b>)", "112233", "112233", "112233", "none", "none",
         "none"},
        {R"(<b><text color="0xFF112233"><color name="hover" value="0xFF445566"/></text></b>)", "112233",
         "445566", "445566", "none", "none", "none"},
        {R"(<b><text color="0xFF112233"><color name="pushed" value="0xFF000001"/></text></b>)", "112233",
         "112233", "000001", "none", "none", "none"},
        {R"(<b><text color="0xFF112233"><color name="up" toggle="1" value="0x00000000"/>
              <color name="over" toggle="true" value="0xFF0000AA"/></text></b>)",
         "112233", "112233", "112233", "112233", "0000AA", "none"},
        {R"(<b><text color="0xFF112233"><color name="glow" value="0xFF445566"/></text></b>)", "112233",
         "112233", "112233", "none", "none", "none"},
        {R"(<b><text color="0xFF112233"><color name="down" value="0xFF0000AA"/><color name="pressed" value="0xFF0000BB"/></text></b>)",
         "112233", "112233", "0000BB", "none", "none", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUIButton> button = keep(make<VzUIButton>(0, 0, std::string("Go"), nullptr, true, false));
        const Ref<VzUIText> label = ui->formatButtonText(node(c.element), button);
        // The formatter changes the button's own label in place and hands back that same object.
        EXPECT_EQ(label, button->label);
        EXPECT_EQ(rgb(button->up_color), c.up);
        EXPECT_EQ(rgb(button->over_color), c.over);
        EXPECT_EQ(rgb(button->down_color), c.down);
        EXPECT_EQ(rgb(button->up_toggle_color), c.upToggle);
        EXPECT_EQ(rgb(button->over_toggle_color), c.overToggle);
        EXPECT_EQ(rgb(button->down_toggle_color), c.downToggle);
    }
}

TEST_F(LabelStylingTest, TheLabelTakesSizeAlignmentWidthAndTheUpLook) {
    const Ref<VzUIButton> button = keep(make<VzUIButton>(0, 0, std::string("Go"), nullptr, true, false));
    const Ref<VzUIText> label = ui->formatButtonText(
        node(
            R"(<b><text size="12.9" color="0xFF112233"><color name="up" visible="false" value="0xFF00FF00"/></text></b>)"),
        button);
    ASSERT_TRUE(label);
    // The size is cut to a whole number: 12.9 gives 12.
    EXPECT_EQ(label->get_size(), 12);
    EXPECT_EQ(label->get_alignment().value, "center") << "a button's label is centred unless told";
    EXPECT_FALSE(label->visible) << "the up look hides the label at once";
    // The colour of the up look wins over the colour of the text element, 112233.
    EXPECT_EQ(rgb(label->color), "00FF00");

    const Ref<VzUIButton> right = keep(make<VzUIButton>(0, 0, std::string("Go"), nullptr, true, false));
    // The case of the alignment name does not matter.
    ASSERT_TRUE(ui->formatButtonText(node(R"(<b><text align="RIGHT"/></b>)"), right));
    EXPECT_EQ(right->label->get_alignment().value, "right");
}

TEST_F(LabelStylingTest, ACheckBoxStylesItsButtonAlwaysLeftAligned) {
    const Ref<VzUICheckBox> box =
        keep(make<VzUICheckBox>(0, 0, VzUICheckBox::Graphic{}, VzUICheckBox::Graphic{}, std::string("Mute")));
    // The element asks for right alignment, which a check box ignores, while size and colour are
    // applied as usual.
    const Ref<VzUIText> label =
        ui->formatButtonText(node(R"(<b><text align="right" size="10" color="0xFF0000FF"/></b>)"), box);
    ASSERT_TRUE(label);
    // The box is no button itself, so the styling has to reach the button it holds.
    EXPECT_EQ(label, box->button->label);
    EXPECT_EQ(label->get_alignment().value, "left");
    EXPECT_EQ(label->get_size(), 10);
    EXPECT_EQ(rgb(box->button->over_color), "0000FF");
}

TEST_F(LabelStylingTest, NothingToStyleGivesNull) {
    const Ref<VzUIButton> button = keep(make<VzUIButton>(0, 0, std::string("Go"), nullptr, true, false));
    EXPECT_FALSE(ui->formatButtonText(node(R"(<b/>)"), button));
    EXPECT_FALSE(button->up_color) << "without a text child nothing is written";
    // An empty node handle is accepted as well and also gives null.
    EXPECT_FALSE(ui->formatButtonText(pugi::xml_node(), button));

    // A plain sprite label: the look colours are written but there is no text to style.
    const Ref<VzUISpriteButton> sprite = keep(make<VzUISpriteButton>(0, 0, block(10, 10)));
    EXPECT_FALSE(ui->formatButtonText(node(R"(<b><text color="0xFF445566"/></b>)"), sprite));
    EXPECT_EQ(rgb(sprite->up_color), "445566");
    EXPECT_EQ(rgb(sprite->down_color), "445566");
}

TEST_F(LabelStylingTest, ATextOfAGroupLabelIsStyled) {
    auto group = make<vudizi::group::VzSpriteGroup>(0, 0);
    // The plain block comes first, so the search must pass over members that are not texts.
    group->add(block(10, 10));
    const Ref<VzUIText> text = make<VzUIText>(0, 0, 80, std::string("Icon"), 8);
    group->add(text);
    const Ref<VzUISpriteButton> button = keep(make<VzUISpriteButton>(0, 0, group));
    // The returned text is the group's member itself, so the new size shows in the button without
    // setting the label again.
    EXPECT_EQ(ui->formatButtonText(node(R"(<b><text size="14"/></b>)"), button), text);
    EXPECT_EQ(text->get_size(), 14);
}

TEST_F(LabelStylingTest, SetButtonLabelWritesATextButtonsLabelOrTheFirstTextOfASpriteButtonsGroup) {
    // A null button is ignored; the test only needs the call to return.
    U::setButtonLabel(nullptr, std::string("Play"));

    const Ref<VzUIButton> textButton = keep(make<VzUIButton>(0, 0, std::string("Go"), nullptr, true, false));
    U::setButtonLabel(textButton, std::string("Play"));
    EXPECT_EQ(textButton->label->text, "Play");

    auto group = make<vudizi::group::VzSpriteGroup>(0, 0);
    group->add(block(10, 10));
    const Ref<VzUIText> first = make<VzUIText>(0, 0, 80, std::string("Icon"), 8);
    const Ref<VzUIText> second = make<VzUIText>(0, 0, 80, std::string("Hint"), 8);
    // The order of adding decides which text counts as the first.
    group->add(first);
    group->add(second);
    const Ref<VzUISpriteButton> grouped = keep(make<VzUISpriteButton>(0, 0, group));
    U::setButtonLabel(grouped, std::string("Play"));
    EXPECT_EQ(first->text, "Play");
    EXPECT_EQ(second->text, "Hint") << "only the first text of the group";

    // A sprite button whose label is a text of its own, not a group, and a check box (which holds
    // a button but is none) keep their texts.
    const Ref<VzUIText> lone = make<VzUIText>(0, 0, 80, std::string("Lone"), 8);
    const Ref<VzUISpriteButton> plain = keep(make<VzUISpriteButton>(0, 0, lone));
    U::setButtonLabel(plain, std::string("Play"));
    EXPECT_EQ(lone->text, "Lone");
    const Ref<VzUICheckBox> box =
        keep(make<VzUICheckBox>(0, 0, VzUICheckBox::Graphic{}, VzUICheckBox::Graphic{}, std::string("Mute")));
    U::setButtonLabel(box, std::string("Play"));
    // Unlike formatButtonText, setButtonLabel does not look inside a check box, so the inner label
    // keeps its text.
    EXPECT_EQ(box->button->label->text, "Mute");
}

} // namespace label_styling
} // namespace vztest
