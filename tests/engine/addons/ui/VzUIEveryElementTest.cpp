/*
 * Loads one layout file holding the composite and graphic elements and checks the widgets that
 * come out of it. Set-up parses the file and hands it to the layout object, which builds the
 * widgets; each test then fetches them by id through a typed lookup that throws when the id or the
 * class is wrong. The first test goes through a table of ids, classes and sizes, the second checks
 * values the elements set, among them which attribute wins when two compete. Both depend on the
 * contents of the fixture file, so a change there has to be matched here.
 */
#include "engine/addons/ui/LineAxis.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIBar.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/addons/ui/VzUILine.h"
#include "engine/addons/ui/VzUINumericStepper.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITileTest.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace vztest {
namespace {

using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::LineAxis;
using vudizi::addons::ui::VzUI9SliceSprite;
using vudizi::addons::ui::VzUIBar;
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUILine;
using vudizi::addons::ui::VzUINumericStepper;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUITabMenu;
using vudizi::addons::ui::VzUITileTest;
using vudizi::addons::ui::XmlAccess;

// The fixture layout of every composite and graphic element, loaded whole: each widget by its
// id, its class, its size and the figures its element gives.
class EveryElementTest : public ElementLoadersTest {
protected:
    // The base set-up goes first because the steps below use its layout object and its document
    // list. The stream does not throw when the file is missing: the text is then just empty, and
    // the trouble shows only from the parse onwards.
    void SetUp() override {
        ElementLoadersTest::SetUp();
        std::ifstream file(std::string(VZ_FIXTURES_DIR) + "/ui/every_element.xml", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // The document goes into the fixture's list so that it outlives this function, and the
        // same handle travels with its root element into the load.
        documents.push_back(vudizi::xml::parse(text.str(), "every_element.xml"));
        ui->load(XmlAccess{documents.back(), documents.back()->document_element()});
    }

public:
    // Finds a widget by id and checks its class in one step. A null result from the lookup also
    // makes the cast null, so a missing id and a wrong class end in the same exception, which
    // names the id. The reference returned is not an owner: it is good only as long as the layout
    // keeps the widget.
    template <class T> T& widget(const std::string& id) {
        const Ref<VzSprite> found = ui->getAsset(id, false);
        auto* typed = dynamic_cast<T*>(found.get());
        if (!typed) throw std::runtime_error(id + " is missing or not a " + typeid(T).name());
        return *typed;
    }
};

TEST_F(EveryElementTest, EveryNameBuildsItsWidget) {
    // The getter carries the expected class, which a plain table field could not. A width or
    // height of -1 means that side is not checked, which suits the widgets whose size is not the
    // point here.
    struct Case {
        const char* id;
        std::function<VzSprite*(EveryElementTest&)> get;
        double width, height;
    };
    // The five panels have sizes one pixel apart, from 120 by 40 to 124 by 44, so that a panel
    // found under another's id fails the size check.
    const Case cases[] = {
        {"logo", [](EveryElementTest& t) { return &t.widget<VzUISprite>("logo"); }, 40, 20},
        {"swatch", [](EveryElementTest& t) { return &t.widget<VzUISprite>("swatch"); }, 20, 10},
        {"panel_a", [](EveryElementTest& t) { return &t.widget<VzUI9SliceSprite>("panel_a"); }, 120, 40},
        {"panel_b", [](EveryElementTest& t) { return &t.widget<VzUI9SliceSprite>("panel_b"); }, 121, 41},
        {"panel_c", [](EveryElementTest& t) { return &t.widget<VzUI9SliceSprite>("panel_c"); }, 122, 42},
        {"panel_d", [](EveryElementTest& t) { return &t.widget<VzUI9SliceSprite>("panel_d"); }, 123, 43},
        {"panel_e", [](EveryElementTest& t) { return &t.widget<VzUI9SliceSprite>("panel_e"); }, 124, 44},
        {"frame_a", [](EveryElementTest& t) { return &t.widget<VzUISprite>("frame_a"); }, 100, 50},
        {"frame_b", [](EveryElementTest& t) { return &t.widget<VzUISprite>("frame_b"); }, 100, 50},
        {"rule", [](EveryElementTest& t) { return &t.widget<VzUILine>("rule"); }, 5, 100},
        {"slant", [](EveryElementTest& t) { return &t.widget<VzUILine>("slant"); }, 3, 60},
        {"health", [](EveryElementTest& t) { return &t.widget<VzUIBar>("health"); }, 100, 10},
        {"mana", [](EveryElementTest& t) { return &t.widget<VzUIBar>("mana"); }, 80, 8},
        {"hotspot", [](EveryElementTest& t) { return &t.widget<VzUIRegion>("hotspot"); }, 10, 10},
        {"checker", [](EveryElementTest& t) { return &t.widget<VzUITileTest>("checker"); }, 60, 60},
        {"volume", [](EveryElementTest& t) { return &t.widget<VzUINumericStepper>("volume"); }, -1, -1},
        {"speed", [](EveryElementTest& t) { return &t.widget<VzUINumericStepper>("speed"); }, -1, -1},
        {"offset", [](EveryElementTest& t) { return &t.widget<VzUINumericStepper>("offset"); }, -1, -1},
        {"mode", [](EveryElementTest& t) { return &t.widget<VzUIDropDownMenu>("mode"); }, -1, -1},
        {"quality", [](EveryElementTest& t) { return &t.widget<VzUIDropDownMenu>("quality"); }, -1, -1},
        {"lang", [](EveryElementTest& t) { return &t.widget<VzUIDropDownMenu>("lang"); }, -1, -1},
        {"theme", [](EveryElementTest& t) { return &t.widget<VzUIDropDownMenu>("theme"); }, -1, -1},
        {"tabs", [](EveryElementTest& t) { return &t.widget<VzUITabMenu>("tabs"); }, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        VzSprite* sprite = nullptr;
        // Turns the lookup's exception into a test failure and ends the test, since the sprite
        // would still be null in the checks below.
        ASSERT_NO_THROW(sprite = c.get(*this));
        if (c.width >= 0) {
            EXPECT_EQ(sprite->get_width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(sprite->get_height(), c.height);
        }
    }
    EXPECT_FALSE(ui->getAsset("nothing", false)) << "a nine-slice with a side of 0 adds nothing";
    // The checker is 60 wide and its tiles are 30, so two of them fill a side.
    EXPECT_EQ(widget<VzUITileTest>("checker").tileWidth, 30);
}

TEST_F(EveryElementTest, TheFiguresOfTheElements) {
    EXPECT_EQ(widget<VzUILine>("rule").axis, LineAxis::VERTICAL);
    EXPECT_EQ(widget<VzUILine>("slant").axis, LineAxis::VERTICAL)
        << "an axis that is no word counts as vertical";
    EXPECT_EQ(widget<VzUILine>("slant").length, 60);
    // Both frames have equal figures, so they must share one bitmap object; the comparison is of
    // the handles, not of the pixels.
    EXPECT_EQ(widget<VzUISprite>("frame_a").get_pixels(), widget<VzUISprite>("frame_b").get_pixels());
    // The key is made of the size, the colour as a signed number and the thickness. Opaque black,
    // 0xFF000000, reads as -16777216 when signed.
    EXPECT_TRUE(vudizi::VzG::bitmap->checkCache("100x50:-16777216:2"));

    const VzUIBar& health = widget<VzUIBar>("health");
    EXPECT_EQ(health.value, 100);
    EXPECT_EQ(health.style->filledColor, vudizi::util::argb(0xFFFF0000u));
    const VzUIBar& mana = widget<VzUIBar>("mana");
    // This bar has a value of its own, where the one above stands at its default of 100.
    EXPECT_EQ(mana.value, 25);
    // Fatal on purpose: the next line reads through this optional value.
    ASSERT_TRUE(mana.style->filledColors);
    EXPECT_EQ(mana.style->filledColors->size(), 2u) << "filled_colors beats colors";

    const VzUINumericStepper& volume = widget<VzUINumericStepper>("volume");
    EXPECT_EQ(volume.min, 0);
    EXPECT_EQ(volume.max, 10);
    EXPECT_EQ(volume.stepSize, 1);
    EXPECT_EQ(volume.stack, VzUINumericStepper::STACK_HORIZONTAL);
    // The element gives both attributes with different directions, so the result tells which one
    // was read.
    EXPECT_EQ(widget<VzUINumericStepper>("speed").stack, VzUINumericStepper::STACK_HORIZONTAL)
        << "stack beats stacking";
    EXPECT_EQ(widget<VzUINumericStepper>("speed").decimals, 1);
    EXPECT_EQ(widget<VzUINumericStepper>("offset").stack, VzUINumericStepper::STACK_VERTICAL);

    const VzUIDropDownMenu& mode = widget<VzUIDropDownMenu>("mode");
    // The size check is fatal because the next line indexes the list. The element names two
    // sources of items, and only the inline one may fill the list.
    ASSERT_EQ(mode.list.size(), 2u) << "data beats asset";
    EXPECT_EQ(mode.list[0]->name, std::optional<std::string>("fullscreen"));
    const VzUIDropDownMenu& quality = widget<VzUIDropDownMenu>("quality");
    // One of the listed assets points to a definition that does not exist. It is skipped and the
    // rest still load, so a single item remains.
    ASSERT_EQ(quality.list.size(), 1u) << "an asset of a missing definition is left out";
    EXPECT_EQ(quality.list[0]->name, std::optional<std::string>("low"));
    EXPECT_EQ(quality.header->text->get_width(), 120) << "the header label of its definition";

    VzUITabMenu& tabs = widget<VzUITabMenu>("tabs");
    ASSERT_EQ(tabs.get_numTabs(), 2);
    ASSERT_EQ(tabs.getTabGroups().size(), 2u);
    // The widgets inside a tab belong to that tab's own layout, so a lookup by id in the outer
    // layout must not find them.
    EXPECT_FALSE(ui->getAsset("audio_pad")) << "a tab's layout keeps its widgets";
    // No tab was chosen by the test, so this is the tab the menu selects by itself on loading.
    EXPECT_EQ(tabs.get_selected_tab_id(), "audio");
}

} // namespace
} // namespace vztest
