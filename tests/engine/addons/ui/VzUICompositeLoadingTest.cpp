/*
 * Loads numeric steppers, drop-down menus and tab menus from small pieces of layout XML and checks
 * the widgets that come back: their parts, sizes, values and order. Each test turns a string into
 * a node, hands it to one of the ui's loader methods and casts the result to the expected widget
 * type. Elements that name other elements, through attributes such as back_def or use_def, need
 * those loaded into the same ui beforehand, which is what definitions() does. Many cases leave
 * attributes or children out, because the defaults that fill the gaps are part of what is checked.
 */
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUINumericStepper.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::Ref;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUINumericStepper;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUITabMenu;
using vudizi::addons::ui::VzUIText;
using vudizi::addons::ui::XmlAccess;

// Composite widgets built from elements of a layout whose definitions are loaded first.
class CompositeLoadingTest : public ElementLoadersTest {
protected:
    // Wraps the text in a single data root, since a document has one root element, and loads it
    // into the fixture's ui. Call it before loading an element that refers to one of the ids.
    void definitions(const std::string& text) {
        documents.push_back(vudizi::xml::parse("<data>" + text + "</data>", "test layout"));
        // Both the document and its root node are taken from the stored entry, so the node belongs
        // to a document that the fixture goes on holding after this call.
        ui->load(XmlAccess{documents.back(), documents.back()->first_child()});
    }
};

TEST_F(CompositeLoadingTest, StepperValuesAndStacking) {
    struct Case {
        const char* element;
        int32_t stack;
        double step, value, min, max;
        int32_t decimals;
        bool percent;
    };
    constexpr int32_t H = VzUINumericStepper::STACK_HORIZONTAL;
    constexpr int32_t V = VzUINumericStepper::STACK_VERTICAL;
    // The first row pins the defaults: horizontal, step 1, value 0, range 0 to 10. A non-empty
    // stack attribute wins over stacking, while an empty one lets stacking decide. Short forms
    // such as "vert" and "v" mean vertical, and an unknown word such as "sideways" falls back to
    // horizontal.
    const Case cases[] = {
        {"<num_stepper/>", H, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper stacking="Vertical"/>)", V, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper stack="" stacking="vert"/>)", V, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper stack="horizontal" stacking="vertical"/>)", H, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper stack="v"/>)", V, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper stack="sideways"/>)", H, 1, 0, 0, 10, 0, false},
        {R"(<num_stepper step="0.5" value="2.5" min="-3" max="3" decimals="1" percent="true"/>)", H, 0.5, 2.5,
         -3, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Ref<VzUINumericStepper> stepper =
            as<VzUINumericStepper>(ui->_loadNumericStepper(node(c.element)));
        // The cast gives null for a wrong widget type too, so this stops the test before the
        // fields below are read through a null reference.
        ASSERT_TRUE(stepper);
        EXPECT_EQ(stepper->stack, c.stack);
        EXPECT_EQ(stepper->stepSize, c.step);
        EXPECT_EQ(stepper->value, c.value);
        EXPECT_EQ(stepper->min, c.min);
        EXPECT_EQ(stepper->max, c.max);
        EXPECT_EQ(stepper->decimals, c.decimals);
        EXPECT_EQ(stepper->isPercent, c.percent);
        // The buttons stand right of the field: side by side, or plus above minus.
        ASSERT_TRUE(stepper->button_plus && stepper->button_minus && stepper->text_field);
        const vudizi::VzSprite& field = *stepper->text_field;
        const vudizi::VzSprite& plus = *stepper->button_plus;
        const vudizi::VzSprite& minus = *stepper->button_minus;
        // Only a lower bound, so a gap between field and button is allowed.
        EXPECT_GE(plus.x, field.x + field.get_width());
        // Side by side, minus must start exactly where plus ends. Stacked, it must share plus's x
        // but need only be lower, so the vertical distance is left open.
        if (c.stack == H) {
            EXPECT_EQ(minus.x, plus.x + plus.get_width());
            EXPECT_EQ(minus.y, plus.y);
        } else {
            EXPECT_EQ(minus.x, plus.x);
            EXPECT_GT(minus.y, plus.y);
        }
    }
}

TEST_F(CompositeLoadingTest, AStepperKeepsTheLayoutsStepButtonsWhateverTheirLabel) {
    const Ref<VzUINumericStepper> stepper = as<VzUINumericStepper>(ui->_loadNumericStepper(
        node(R"(<num_stepper value="2"><plus label="More"/><minus label="Less"/></num_stepper>)")));
    ASSERT_TRUE(stepper);
    auto* plus = dynamic_cast<VzUIButton*>(stepper->button_plus.get());
    auto* minus = dynamic_cast<VzUIButton*>(stepper->button_minus.get());
    ASSERT_TRUE(plus && minus) << "the layout's text buttons, not the marks";
    // The label references are checked before their text is read, because a button could exist
    // without one.
    ASSERT_TRUE(plus->label && minus->label);
    EXPECT_EQ(plus->label->text, "More");
    EXPECT_EQ(minus->label->text, "Less");
    // Being referred to by the fields is not enough: the buttons must also be members of the
    // stepper.
    EXPECT_TRUE(stepper->hasThis(stepper->button_plus) && stepper->hasThis(stepper->button_minus));
    // Firing onUp directly stands for a click and shows that the stepper has hooked its handlers
    // to the layout's buttons. With the default step of 1 the value goes 2, 3, 4 and back to 3,
    // well inside the default range of 0 to 10.
    plus->onUp->fire();
    plus->onUp->fire();
    minus->onUp->fire();
    EXPECT_EQ(stepper->value, 3) << "they step the value";

    // A sprite-labelled part is kept too; a missing one is the stepper's own mark button.
    const Ref<VzUINumericStepper> mixed = as<VzUINumericStepper>(ui->_loadNumericStepper(
        node(R"(<num_stepper><plus><sprite width="6" height="6"/></plus></num_stepper>)")));
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(dynamic_cast<vudizi::addons::ui::VzUISpriteButton*>(mixed->button_plus.get()));
    EXPECT_TRUE(dynamic_cast<VzUINumericStepper::Button*>(mixed->button_minus.get()));
    // Rules out that the kind of the given plus button is carried over to the minus button, which
    // the layout does not mention.
    EXPECT_FALSE(dynamic_cast<vudizi::addons::ui::VzUISpriteButton*>(mixed->button_minus.get()));
}

TEST_F(CompositeLoadingTest, StepperPartsAndParameters) {
    const Ref<VzUINumericStepper> stepper = as<VzUINumericStepper>(ui->_loadNumericStepper(
        node(R"(<num_stepper><text width="77" text="3"/><param type="int" value="7"/></num_stepper>)")));
    ASSERT_TRUE(stepper);
    ASSERT_TRUE(dynamic_cast<VzUIText*>(stepper->text_field.get())) << "the text child is the field";
    // The width of 77 appears nowhere else in the element, so it shows that the field really was
    // built from the text child.
    EXPECT_EQ(stepper->text_field->get_width(), 77);
    ASSERT_TRUE(stepper->params);
    EXPECT_EQ(stepper->params->size(), 1u);

    // The same kind of param child is present here, but the false argument makes the loader leave
    // it out. The stepper's params are then null rather than an empty list.
    const Ref<VzUINumericStepper> bare = as<VzUINumericStepper>(ui->_loadNumericStepper(
        node(R"(<num_stepper><param type="int" value="7"/><text input="false" width="9"/></num_stepper>)"),
        false));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->params);
}

TEST_F(CompositeLoadingTest, DropDownChoicesAndHeader) {
    // The ids are referred to by the cases below; "missing" and "gone" are deliberately not among
    // them. The width of 100 on "label" is what later identifies that text.
    definitions(R"(
        <definition id="back" width="120" height="20" color="0xFF202020"/>
        <definition id="panel" width="120" height="90"/>
        <definition id="label" text="?" width="100"/>
        <definition id="typed" input="true"/>
        <definition id="choice" label="From a button"/>)");

    // The header and the menu make a part of their own for every part not given: the parts of
    // the definitions are told apart by their kind and size.
    struct Case {
        const char* element;
        std::vector<std::string> names;
        // True when the header's background, the drop panel or the header's text is expected to
        // come from a definition, false when the menu's own part is expected.
        bool back, panel, label;
        const char* labelText; // checked when given
    };
    // Names come out in lower case, so "A" gives "a" and "First" gives "first", and an asset whose
    // definition is missing adds no choice. The label attribute replaces the defined text "?" with
    // "Pick", and without the attribute "?" stays. With a label attribute but no label_def, the
    // header's own text stays empty.
    const Case cases[] = {
        {R"(<dropdown><data name="A" label="Alpha"/><data name="b" label="Beta"/><asset def="choice"/></dropdown>)",
         {"a", "b"},
         false,
         false,
         false,
         nullptr},
        {R"(<dropdown label="Pick"><asset def="choice" id="First"/><asset def="missing"/><asset def="choice" id="two"/></dropdown>)",
         {"first", "two"},
         false,
         false,
         false,
         nullptr},
        {R"(<dropdown label="Pick" label_def="label" back_def="back" panel_def="panel"><data name="x"/></dropdown>)",
         {"x"},
         true,
         true,
         true,
         nullptr},
        {R"(<dropdown label="Pick" label_def="label"/>)", {}, false, false, true, "Pick"},
        {R"(<dropdown label_def="label"/>)", {}, false, false, true, "?"},
        {R"(<dropdown label="Pick"/>)", {}, false, false, false, ""},
        {R"(<dropdown label="Pick" label_def="typed"><data name="x"/></dropdown>)",
         {"x"},
         false,
         false,
         false,
         nullptr},
        // A definition id that names nothing leaves its part out instead of building from no element.
        {R"(<dropdown back_def="gone" panel_def="gone" button_def="gone" label_def="gone"><data name="x"/></dropdown>)",
         {"x"},
         false,
         false,
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Ref<VzUIDropDownMenu> menu;
        // The menu is declared outside the macro because the statement runs in the macro's own
        // scope. The row with four unknown ids is the one most likely to throw here.
        ASSERT_NO_THROW(menu = as<VzUIDropDownMenu>(ui->_loadDropDownMenu(node(c.element))));
        ASSERT_TRUE(menu);
        std::vector<std::string> names;
        // Null entries in the list are skipped, and a button without a name counts as an empty
        // string, so it would still show up as a difference.
        for (const Ref<VzUIButton>& button : menu->list)
            if (button) names.push_back(button->name.value_or(""));
        EXPECT_EQ(names, c.names);
        // These parts must exist in every row, even where the named definitions do not exist.
        ASSERT_TRUE(menu->header && menu->header->background && menu->header->text && menu->dropPanel);
        // The header's own background is a nine-slice sprite, whereas the "back" definition yields
        // another kind, hence the negation.
        EXPECT_EQ(!dynamic_cast<vudizi::addons::ui::VzUI9SliceSprite*>(menu->header->background.get()),
                  c.back);
        // The panel test works the other way round: the "panel" definition names no image and so
        // gets the default nine-slice graphic, which the menu's own panel does not use.
        EXPECT_EQ(menu->dropPanel->assetId() == vudizi::addons::ui::VzUI9SliceSprite::DEFAULT_GRAPHIC,
                  c.panel);
        EXPECT_EQ(menu->header->text->get_width() == 100, c.label);
        if (c.labelText) {
            EXPECT_EQ(menu->header->text->text, c.labelText);
        }
    }
}

TEST_F(CompositeLoadingTest, TabsTakeTheFirstTabAsTheirDefinition) {
    // Only the first tab has a height, and no tab has a width. The ids are listed as b then a,
    // which makes the order of the result visible.
    const Ref<VzUITabMenu> menu = as<VzUITabMenu>(ui->_loadTabMenu(node(R"(
        <tab_menu width="300" height="100">
            <tab id="b" label="Bee" height="20"/>
            <tab label="No id"/>
            <tab id="a" label="Ay"/>
            <group id="a"><region id="inside"/></group>
            <group id="b"/>
        </tab_menu>)")));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->getTabs().size(), 2u) << "a tab without an id gets no button";
    double row = 0;
    for (const Ref<vudizi::VzSprite>& tab : menu->getTabs()) {
        const auto* button = dynamic_cast<VzUIButton*>(tab.get());
        ASSERT_TRUE(button && button->label);
        EXPECT_EQ(button->height, 20) << "every tab is built from the first";
        // The mask keeps the low 24 bits, so the label must be white but its alpha is not checked.
        EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(button->label->color)) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(button->label->borderStyle, vudizi::text::VzTextBorderStyle::OUTLINE);
        EXPECT_EQ(button->label->borderSize, 1);
        // The widths are summed instead of compared one by one, so the test does not depend on how
        // 300 is divided between the two tabs.
        row += button->width;
    }
    EXPECT_EQ(row, 300) << "tabs without a width are stretched over the back";
    // Tab a comes first although the layout lists b before it.
    EXPECT_EQ(dynamic_cast<VzUIButton*>(menu->getTabs().front().get())->name,
              std::optional<std::string>("a"));

    ASSERT_EQ(menu->getTabGroups().size(), 2u);
    const Ref<vudizi::addons::ui::VzUIGroup>& group = menu->getTabGroups().front();
    EXPECT_EQ(group->name, std::optional<std::string>("a"));
    EXPECT_EQ(group->y, menu->getBack()->y) << "a group stands on the back panel, under the tab row";
    // A tab group is itself a ui with its own assets. The region must be found in the group, and
    // superIndex must lead back to the ui that loaded the menu.
    auto* nested = dynamic_cast<VzUI*>(group.get());
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->getAsset("inside", false));
    EXPECT_EQ(nested->get_superIndex(), ui.get());
    // Nothing has been clicked: loading alone selects a tab, here the first in the row.
    EXPECT_EQ(menu->get_selected_tab_id(), "a");
}

TEST_F(CompositeLoadingTest, TabsOfANamedDefinition) {
    definitions(R"(<definition id="tabdef" width="50" height="24"><text color="0xFF00FF00"/></definition>)");
    // No tab with an id names a definition. The only use_def sits on the tab that is dropped for
    // having no id, yet it must still shape the other two.
    const Ref<VzUITabMenu> menu = as<VzUITabMenu>(ui->_loadTabMenu(node(R"(
        <tab_menu back_type="region" spacing="4">
            <tab id="one" label="One"/>
            <tab label="skipped" use_def="tabdef"/>
            <tab id="two" label="Two"/>
        </tab_menu>)")));
    ASSERT_TRUE(menu);
    const auto* region = dynamic_cast<VzUIRegion*>(menu->getBack().get());
    ASSERT_TRUE(region) << "back_type region";
    // The menu gives no size, so 16 by 16 is what the region back falls back to.
    EXPECT_EQ(region->get_width(), 16);
    EXPECT_EQ(region->get_height(), 16);
    ASSERT_EQ(menu->getTabs().size(), 2u);
    const auto* one = dynamic_cast<VzUIButton*>(menu->getTabs()[0].get());
    const auto* two = dynamic_cast<VzUIButton*>(menu->getTabs()[1].get());
    ASSERT_TRUE(one && two && one->label);
    EXPECT_EQ(one->width, 50)
        << "the skipped tab's use_def still counts, and its width keeps tabs unstretched";
    EXPECT_EQ(one->height, 24);
    // 50 for the first tab's width plus the spacing of 4.
    EXPECT_EQ(two->x - one->x, 54);
    // In the test before, tabs without a text style were given an outline. A definition with its
    // own text child must not receive it.
    EXPECT_NE(one->label->borderStyle, vudizi::text::VzTextBorderStyle::OUTLINE)
        << "the definition styles its text";
}

TEST_F(CompositeLoadingTest, TabBackTypes) {
    definitions(R"(<definition id="panel" src="skin" width="64" height="48"/>)");
    // The menu itself has no size here, so the width of 64 can only come from the definition named
    // by back_def.
    const Ref<VzUITabMenu> sprite =
        as<VzUITabMenu>(ui->_loadTabMenu(node(R"(<tab_menu back_type="sprite" back_def="panel"/>)")));
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(dynamic_cast<VzUISprite*>(sprite->getBack().get()));
    EXPECT_EQ(sprite->getBack()->get_width(), 64);
    // Without a back_type the back is a nine-slice sprite with the stock chrome image, and it
    // takes the menu's own width.
    const Ref<VzUITabMenu> chrome =
        as<VzUITabMenu>(ui->_loadTabMenu(node(R"(<tab_menu width="90" height="40"/>)")));
    ASSERT_TRUE(chrome);
    const auto* back = dynamic_cast<vudizi::addons::ui::VzUI9SliceSprite*>(chrome->getBack().get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->assetId(), "vudizi/vudizi-ui/img/chrome_flat.png");
    EXPECT_EQ(back->get_width(), 90);
}

} // namespace
} // namespace vztest
