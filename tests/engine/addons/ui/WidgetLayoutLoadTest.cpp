/*
 * Loads XML layouts from strings and checks the widgets they yield, or the message with which a
 * layout is turned down. One test loads a layout that mixes element kinds, then fetches each
 * widget by its id and compares its type, size and converted attributes. The others feed in
 * refused layouts: a deprecated element, too many bitmap pixels and an over-tall drop-down. Budget
 * and height refusals are read from the first entry of traces(), so that log has to be cleared
 * before each such load.
 */
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUIRadioGroup.h"
#include "engine/addons/ui/VzUIText.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace vztest {
namespace widget_layout_load {

using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::VzInputText;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIInputText;
using vudizi::addons::ui::VzUIRadioGroup;
using vudizi::addons::ui::VzUIText;
using vudizi::addons::ui::XmlAccess;

// The returned pair holds the document as well as its root, because a pugixml node is only a
// handle into the document and would dangle without it. Text that fails to parse is reported with
// its source, but the function still returns.
XmlAccess layout(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text;
    return {document, document->document_element()};
}

// Every button, text, input-text, check-box and radio element a layout may hold, loaded as a
// screen loads its layout.
constexpr const char* WIDGETS = R"(<data>
  <button id="ok" label="OK" x="10" y="20"/>
  <button id="wide" label="Wide" width="120" height="32" text_x="4"/>
  <button id="strip" label="S"><graphic name="all" image="strip" src_h="20"/></button>
  <button_toggle id="toggle" label="On"><graphic name="up" image="skin"/></button_toggle>
  <text id="title" text="Title" size="12.7" width="200"/>
  <text id="ceil" text="Title" size="12.7" round="ceil"/>
  <input_text id="name" text="ab12" filter="only_numeric" width="90"/>
  <input_text id="caps" text="abc" force_case="UPPER"/>
  <checkbox id="mute" label="Mute" checked="true"><text align="right" size="10"/></checkbox>
  <radio_group id="level"><radio name="easy" label="Easy"/><radio name="hard" label="Hard"/></radio_group>
</data>)";

using WidgetLayoutLoadTest = ElementLoadersTest;

// The loop checks what the elements have in common, and the lines after it check one converted
// attribute at a time. The loop's ASSERT stops the test at the first id that has no widget.
TEST_F(WidgetLayoutLoadTest, EveryElementBuildsItsWidgetUnderItsId) {
    ui->load(layout(WIDGETS));
    struct Case {
        const char* id;
        const std::type_info& type;
        // A negative size means the size is not checked, which is used where it isn't stated in
        // the layout.
        double width, height;
    };
    // A button with no size of its own gets 80x20, the toggle gets 20x20, and "wide" keeps the
    // 120x32 it asks for.
    const Case cases[] = {
        {"ok", typeid(VzUIButton), 80, 20},      {"wide", typeid(VzUIButton), 120, 32},
        {"strip", typeid(VzUIButton), 80, 20},   {"toggle", typeid(VzUIButton), 20, 20},
        {"name", typeid(VzUIInputText), -1, -1}, {"caps", typeid(VzUIInputText), -1, -1},
        {"title", typeid(VzUIText), -1, -1},     {"ceil", typeid(VzUIText), -1, -1},
        {"mute", typeid(VzUICheckBox), -1, -1},  {"level", typeid(VzUIRadioGroup), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Ref<VzSprite> widget = ui->getAsset(c.id);
        ASSERT_TRUE(widget);
        const VzSprite& built = *widget;
        // typeid on a reference to a polymorphic object gives its run-time type, so a class
        // derived from the expected one would fail here.
        EXPECT_EQ(typeid(built), c.type);
        if (c.width >= 0) {
            EXPECT_EQ(widget->get_width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(widget->get_height(), c.height);
        }
    }

    const Ref<VzSprite> ok = ui->getAsset("ok");
    EXPECT_EQ(ok->x, 10);
    EXPECT_EQ(ok->y, 20);
    auto* toggle = dynamic_cast<VzUIButton*>(ui->getAsset("toggle").get());
    EXPECT_TRUE(toggle->has_toggle);
    // The layout names a single "up" graphic, yet the toggle must hold six entries.
    EXPECT_EQ(toggle->_slice9_assets->size(), 6u);
    EXPECT_EQ(dynamic_cast<VzUIButton*>(ui->getAsset("strip").get())->_src_h, 20);

    auto* title = dynamic_cast<VzUIText*>(ui->getAsset("title").get());
    // A size of 12.7 is cut down to 12 unless the element asks for round="ceil", which gives 13.
    EXPECT_EQ(title->get_size(), 12);
    EXPECT_EQ(title->textField->get_width(), 200);
    EXPECT_EQ(dynamic_cast<VzUIText*>(ui->getAsset("ceil").get())->get_size(), 13);
    auto* name = dynamic_cast<VzUIInputText*>(ui->getAsset("name").get());
    // The filter applies to the starting text too: "ab12" keeps just its digits. In the same way,
    // force_case turns "abc" into "ABC".
    EXPECT_EQ(name->text, "12");
    EXPECT_EQ(name->filterMode, VzInputText::ONLY_NUMERIC);
    EXPECT_EQ(dynamic_cast<VzUIInputText*>(ui->getAsset("caps").get())->text, "ABC");
    auto* mute = dynamic_cast<VzUICheckBox*>(ui->getAsset("mute").get());
    EXPECT_TRUE(mute->checked);
    // The layout asks for align="right", but the label must stay left-aligned; the size of 10 from
    // the same element does take effect.
    EXPECT_EQ(mute->getLabel()->get_alignment().value, "left");
    EXPECT_EQ(mute->getLabel()->get_size(), 10);
    auto* level = dynamic_cast<VzUIRadioGroup*>(ui->getAsset("level").get());
    // The radios come out in reverse: the last one in the layout has index 0.
    EXPECT_EQ(level->getId(0), "hard");
    EXPECT_EQ(level->getId(1), "easy");
}

TEST_F(WidgetLayoutLoadTest, ARefusedElementEndsTheLoadWithItsMessage) {
    // This message is caught from the call to load, unlike the refusals below, which load writes
    // to the traces before returning normally.
    EXPECT_EQ(errorOf([&] { ui->load(layout(R"(<data><text id="t" input="true"/></data>)")); }),
              "VzUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
}

// The budget of 33554432 pixels applies to the sum over one load. The 6000x6000 bitmap made at the
// end has 36,000,000 pixels, more than that, and must still succeed because no load is running.
TEST_F(WidgetLayoutLoadTest, TheBitmapsOfALayoutHaveABudget) {
    // Each pair has a layout that fits and one that doesn't. Three boxes of 3100x3100 make
    // 28,830,000 pixels and fit; of four boxes of 3000x3000, three make 27,000,000 and the fourth
    // brings 36,000,000, so it is the one named. In the last pair, 4294983680 is 2^32 + 16384, and
    // the message shows it held at the largest int.
    const struct {
        const char* within;
        const char* past;
        const char* refusal;
    } cases[] = {
        {"<data><box width='3100' height='3100'/><box width='3100' height='3100' color='0xff00ff00'/>"
         "<box width='3100' height='3100' color='0xff0000ff'/></data>",
         "<data><box width='3000' height='3000'/><box width='3000' height='3000' color='0xff00ff00'/>"
         "<box width='3000' height='3000' color='0xff0000ff'/><box width='3000' height='3000' "
         "color='0xffff0000'/>"
         "</data>",
         "a bitmap of 3000x3000 is past its bitmap budget of 33554432 pixels"},
        {"<data><box width='5000' height='5000'/></data>", "<data><box width='16000' height='16000'/></data>",
         "a bitmap of 16000x16000 is past"},
        // A size past the int range is too large, not wrapped round to 16384.
        {"<data><box width='16384' height='16'/></data>",
         "<data><box width='4294983680' height='17'/></data>", "Invalid BitmapData size 2147483647x17"},
    };
    for (const auto& c : cases) {
        for (const bool within : {true, false}) {
            traces().clear();
            // A new layout is made for each load and destroyed after it, so the pixels of one case
            // don't count against the next.
            const Ref<vudizi::addons::ui::VzUI> made = vudizi::make<vudizi::addons::ui::VzUI>();
            made->load(layout(within ? c.within : c.past));
            const bool refused =
                !traces().empty() && traces().front().starts_with("Layout refused: The layout: ");
            EXPECT_EQ(refused, !within) << c.refusal << (traces().empty() ? "" : ": " + traces().front());
            if (!within && refused) {
                EXPECT_NE(traces().front().find(c.refusal), std::string::npos) << traces().front();
                // A refusal partway through must also remove the boxes that were already built,
                // leaving the layout empty.
                EXPECT_EQ(made->get_length(), 0) << "what was built goes";
            }
            made->destroy();
        }
    }
    // Outside a load nothing counts: the game's own bitmaps have no budget.
    EXPECT_NO_THROW((void)vudizi::make<platform::BitmapData>(6000, 6000));
}

// At 20 pixels an item, 20000 items come to 400000 pixels, far past the 16384 limit.
TEST_F(WidgetLayoutLoadTest, ADropDownTallerThanTheLargestBitmapIsRefusedBeforeItsButtons) {
    std::string text = "<data><dropdown id='long'>";
    for (int i = 0; i < 20000; ++i) text += "<data name='n" + std::to_string(i) + "' label='Item'/>";
    text += "</dropdown></data>";
    traces().clear();
    ui->load(layout(text));
    // front() on an empty log would be undefined, so the test stops here if nothing was traced.
    ASSERT_FALSE(traces().empty());
    EXPECT_EQ(traces().front(),
              "Layout refused: A drop-down of 20000 items stands 400000 pixels tall, past the "
              "largest bitmap (16384)");
    // The refused menu must not be left registered under its id.
    EXPECT_FALSE(ui->getAsset("long"));
}

} // namespace widget_layout_load
} // namespace vztest
