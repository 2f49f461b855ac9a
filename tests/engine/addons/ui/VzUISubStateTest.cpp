/*
 * Checks that pop-ups and full screens build their widgets from XML layout files, and that
 * tooltips, cursor and text fallback follow the current layout through a reload. The fixture
 * writes small layouts into a temporary asset folder, loads them as a library and enters a screen.
 * The tests then open pop-ups over that screen or enter another screen in its place. Owning wraps
 * either base class, so the layout asks the test for its widgets. Opening and closing a sub-state
 * take effect on a harness step, so a step must come before the next check.
 */
#include "engine/addons/ui/VzUISubState.h"

#include "engine/addons/ui/TooltipStyle.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/addons/ui/VzUITooltipEntry.h"
#include "engine/addons/ui/XmlNode.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "kit/ClassInfo.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Named so that a unity batch does not merge these helpers with another test file's.
namespace vztest::sub_state_test {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::U;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUICursor;
using vudizi::addons::ui::VzUIState;
using vudizi::addons::ui::VzUISubState;
using vudizi::addons::ui::XmlAccess;
using vudizi::addons::ui::XmlNode;
namespace interfaces = vudizi::addons::ui::interfaces;

// A widget the focus cursor may land on.
class Spot : public vudizi::addons::ui::VzUISprite, public interfaces::ICursorPointable {};

// Builds a Spot for every "w" element at its "x", counts the layouts it makes, and writes down
// the widget events it hears.
template <class Base> class Owning : public Base {
public:
    // Raised in createUI, so it stands at 1 after the first build and goes up by one with a
    // rebuild.
    int layoutsMade = 0;
    std::vector<std::string> heard;

    // Must be called before the state is opened or entered, because the layout is built from this
    // id at that point.
    void setLayout(const std::string& id) { this->_xml_id = id; }
    void setMakeCursor(bool value) { this->_makeCursor = value; }
    // Updates left until a pending resize reload; a resize sets it to 5.
    [[nodiscard]] int32_t countdown() const { return this->_reload_countdown; }

    // Counts the call and leaves the real build to Base, so the layouts under test are the
    // engine's own.
    Ref<VzUI> createUI(const XmlAccess& data, interfaces::IEventGetter* owner, VzUI* superIndex,
                       const Ref<interfaces::IFireTongue>& tongue, const std::string& liveFilePath) override {
        ++layoutsMade;
        return Base::createUI(data, owner, superIndex, tongue, liveFilePath);
    }
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic& data,
                       const Dynamic&) override {
        // Any other request gets a null answer, so this class supplies widgets for "w" elements
        // alone.
        if (name != "ui_get:w") return {};
        const pugi::xml_node node = data.getObjectAs<XmlNode>()->node();
        const auto spot = make<Spot>(U::xml_f(node, "x"), 0.0);
        // The spots are 10 wide, so those at x 10 and x 30 do not overlap.
        spot->makeGraphic(10, 10, 0xFFFFFFFF);
        return Dynamic(spot);
    }
    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        heard.push_back(name);
    }
};
using Popup = Owning<VzUISubState>;
using Screen = Owning<VzUIState>;

// The harness's game with layout files in a fresh asset folder.
class VzUISubStateTest : public ::testing::Test {
protected:
    // The order matters: the root is set first, then the files are written, and only then is the
    // library loaded and the screen entered.
    void SetUp() override {
        platform::Assets::reset();
        platform::Assets::setRoot(_dir.path());
        std::filesystem::create_directories(_dir.path() / "assets/xml");
        std::filesystem::create_directories(_dir.path() / "assets/screens");
        std::filesystem::create_directories(_dir.path() / "manifest");
        std::ofstream(_dir.path() / "manifest/default.json")
            << R"({"name": "default", "rootPath": "assets"})";
        // Two widgets with one tooltip each; the counts of 2 in the tests below come from here.
        write("assets/xml/popup.xml", "<data><w id='a' x='10'><tooltip title='A'/></w><w id='b' x='30'>"
                                      "<tooltip title='B'/></w></data>");
        // Lies outside assets/xml, so the short id "menu" would not reach it in the layout folder.
        write("assets/screens/menu.xml", "<data><w id='m'/></data>");
        // Cut off inside a tag, so the parser is given malformed XML.
        write("assets/xml/broken.xml", "<data><w");
        write("assets/xml/styled.xml",
              "<data><default id='tooltip' background='0xFF010203' border='3' pad_all='6'/>"
              "<w id='a' x='10'><tooltip title='A'/></w></data>");
        platform::Assets::loadLibrary("default");
        harness = std::make_unique<TransitionHarness>();
        // Gets no layout id, so its own tooltip list stays empty and cannot be mistaken for a
        // pop-up's.
        screen = make<Screen>();
        harness->enter(screen);
    }
    // The harness goes before the assets are reset, so its teardown still finds them in place.
    void TearDown() override {
        harness.reset();
        platform::Assets::reset();
    }
    void write(const std::string& path, const std::string& text) {
        std::ofstream(_dir.path() / path) << text;
    }

    // Sets the id and the cursor flag before opening, then steps once so that the request takes
    // effect. The pop-up is on top of the screen when this returns.
    Ref<Popup> open(const std::string& id, bool cursor = false) {
        const auto popup = make<Popup>();
        popup->setLayout(id);
        popup->setMakeCursor(cursor);
        screen->openSubState(popup);
        harness->step();
        EXPECT_EQ(screen->subState, popup);
        return popup;
    }

    // Members are destroyed in reverse order, so the folder outlives the harness and the screen.
    TempDir _dir;
    std::unique_ptr<TransitionHarness> harness;
    Ref<Screen> screen;
};

TEST_F(VzUISubStateTest, LayoutsAreReadFromTheLayoutFolderThenByTheirWholeId) {
    struct Case {
        const char* id;
        std::vector<const char*> widgets;
    } cases[] = {
        {"", {}}, {"popup", {"a", "b"}}, {"assets/screens/menu", {"m"}}, {"missing", {}}, {"broken", {}},
    };
    // The empty, missing and broken ids must still yield a layout and a tooltip manager, merely
    // without widgets.
    for (const Case& c : cases) {
        const Ref<Popup> popup = open(c.id);
        ASSERT_TRUE(popup->ui()) << c.id;
        ASSERT_TRUE(popup->tooltips) << c.id;
        EXPECT_EQ(popup->tooltips->subState, popup.get());
        // A layout that loads holds one key beyond its listed widgets: "popup" has 3 for a and b,
        // "assets/screens/menu" has 2 for m, and the failing ids have 0.
        EXPECT_EQ(popup->ui()->getAssetKeys().size(), c.widgets.size() + (c.widgets.empty() ? 0 : 1)) << c.id;
        for (const char* id : c.widgets) EXPECT_TRUE(popup->ui()->getAsset(id)) << c.id << " " << id;
        // Closed and stepped so that the next case opens over the bare screen.
        screen->closeSubState();
        harness->step();
    }
}

TEST_F(VzUISubStateTest, TheLayoutRegistersItsTooltipsWithTheSubStateOnTop) {
    const Ref<Popup> popup = open("popup");
    ASSERT_EQ(popup->tooltips->list.size(), 2u);
    // Shows that the tooltips went to the pop-up and not also to the screen under it.
    EXPECT_TRUE(screen->tooltips->list.empty());
    EXPECT_EQ(VzUI::getLeafUIState(), static_cast<interfaces::IVzUIState*>(popup.get()));
    VzUI::event("click_thing", nullptr, nullptr);
    EXPECT_EQ(popup->heard.back(), "click_thing");
}

// The layout's default tooltip definition is how its tooltips look, on a pop-up as on a screen.
TEST_F(VzUISubStateTest, TheLayoutsDefaultTooltipStylesThePopUpsTooltips) {
    const Ref<Popup> plain = open("popup");
    ASSERT_TRUE(plain->tooltips->defaultStyle);
    // Taken from a layout without a default tooltip, so the later inequality proves that "styled"
    // changed the background.
    const std::optional<vudizi::util::VzColor> fixedBackground = plain->tooltips->defaultStyle->background;
    screen->closeSubState();
    harness->step();

    const Ref<Popup> popup = open("styled");
    ASSERT_TRUE(popup->tooltips->defaultStyle);
    ASSERT_TRUE(popup->tooltips->defaultStyle->background);
    EXPECT_NE(popup->tooltips->defaultStyle->background, fixedBackground);
    EXPECT_EQ(uint32_t(*popup->tooltips->defaultStyle->background), 0xFF010203u);
    EXPECT_EQ(popup->tooltips->defaultStyle->borderSize, 3);
    screen->closeSubState();
    harness->step();

    const auto styledScreen = make<Screen>();
    styledScreen->setLayout("styled");
    harness->enter(styledScreen);
    ASSERT_TRUE(styledScreen->tooltips->defaultStyle->background);
    EXPECT_EQ(uint32_t(*styledScreen->tooltips->defaultStyle->background), 0xFF010203u);
}

// Each resize starts the countdown again at 5. One step takes it to 4, the second resize resets
// it, two steps take it to 3, and the third resize resets it once more. Four steps then leave 1,
// and the fifth rebuilds.
TEST_F(VzUISubStateTest, ThreeResizesRebuildOnceFiveUpdatesAfterTheLast) {
    // Set before the pop-up opens, since that is when the pop-up takes the value over.
    screen->reload_ui_on_resize = true;
    const Ref<Popup> popup = open("popup");
    EXPECT_TRUE(popup->reload_ui_on_resize) << "taken from the screen under it";
    ASSERT_EQ(popup->layoutsMade, 1);
    // Holding a reference keeps the old layout's memory in use, so a new layout cannot appear at
    // the same address and compare equal.
    const Ref<VzUI> first = popup->ui();
    popup->onResize(320, 180);
    harness->step();
    popup->onResize(330, 180);
    harness->step(2);
    popup->onResize(340, 180);
    EXPECT_EQ(popup->countdown(), 5);
    harness->step(4);
    EXPECT_EQ(popup->ui(), first);
    harness->step();
    EXPECT_EQ(popup->layoutsMade, 2);
    EXPECT_NE(popup->ui(), first);
    EXPECT_TRUE(popup->ui()->getAsset("a"));
    // Further steps must not rebuild again: the countdown stays off until the next resize.
    harness->step(10);
    EXPECT_EQ(popup->layoutsMade, 2);

    popup->reload_ui_on_resize = false;
    popup->onResize(320, 180);
    harness->step(10);
    EXPECT_EQ(popup->layoutsMade, 2);
}

// The tooltips and the cursor must let go of the widgets of the layout that is destroyed;
// stepping on afterwards lets ASan catch any that still point at them.
TEST_F(VzUISubStateTest, ReloadLeavesNoDestroyedWidgetBehind) {
    const Ref<Popup> popup = open("popup", true);
    ASSERT_TRUE(popup->cursor);
    // Kept alive on purpose, so its address cannot be reused by a new widget and spoil the
    // inequality check below.
    const Ref<VzSprite> oldA = popup->ui()->getAsset("a");
    ASSERT_EQ(popup->cursor->widgets().size(), 2u);
    // Set on the pop-up before the reload, so finding it in the new layout shows that the state
    // hands it on.
    popup->getTextFallback = [](const std::string& flag, const std::string&, bool) { return flag + "?"; };
    popup->reloadUI();
    const Ref<VzUI> ui = popup->ui();
    ASSERT_EQ(popup->tooltips->list.size(), 2u);
    for (const auto& entry : popup->tooltips->list) {
        ASSERT_TRUE(entry->obj) << "every entry points at a live widget";
        EXPECT_TRUE(entry->obj.get() == ui->getAsset("a").get() ||
                    entry->obj.get() == ui->getAsset("b").get());
    }
    // Two and not four: the old layout's widgets were taken out before the new ones were added.
    ASSERT_EQ(popup->cursor->widgets().size(), 2u);
    EXPECT_EQ(popup->cursor->lists().size(), 1u);
    for (const Ref<VzSprite>& widget : popup->cursor->widgets()) EXPECT_NE(widget, oldA);
    EXPECT_EQ(popup->cursor->getCurrentWidget(), ui->getAsset("a"));
    EXPECT_EQ(ui->getText("$X", "ui"), "$X?") << "the new layout has the fallback";
    harness->step(30);
}

TEST_F(VzUISubStateTest, TheScreensReloadLetsGoOfItsOldWidgetsToo) {
    // A separate screen with a layout of its own, since the fixture's has none; entering it
    // replaces that one.
    const auto own = make<Screen>();
    own->setLayout("popup");
    own->setMakeCursor(true);
    harness->enter(own);
    ASSERT_EQ(own->tooltips->list.size(), 2u);
    own->getTextFallback = [](const std::string& flag, const std::string&, bool) { return flag + "!"; };
    own->reloadUI();
    ASSERT_EQ(own->tooltips->list.size(), 2u);
    for (const auto& entry : own->tooltips->list)
        EXPECT_TRUE(entry->obj.get() == own->ui()->getAsset("a").get() ||
                    entry->obj.get() == own->ui()->getAsset("b").get());
    ASSERT_EQ(own->cursor->widgets().size(), 2u);
    EXPECT_EQ(own->cursor->getCurrentWidget(), own->ui()->getAsset("a"));
    EXPECT_EQ(own->ui()->getText("$X", "ui"), "$X!");
    harness->step(30);
}

TEST_F(VzUISubStateTest, ReachableByClassName) {
    (void)VzUISubState::staticClass();
    const vudizi::ClassInfo* info = vudizi::ClassInfo::byName("vudizi.addons.ui.VzUISubState");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isA(vudizi::VzSubState::staticClass()));
    // This reference owns the object; the cast below only borrows it, and the reference passed to
    // openSubState shares the same count.
    const Ref<vudizi::RefCounted> made = info->create();
    auto* popup = dynamic_cast<VzUISubState*>(made.get());
    ASSERT_TRUE(popup);
    screen->openSubState(Ref<VzUISubState>(popup));
    harness->step();
    ASSERT_TRUE(popup->ui());
    // With no fallback set the flag comes back unchanged. Once one is set it receives the default
    // context "ui", which gives "ui$FLAG".
    EXPECT_EQ(popup->getText("$FLAG"), "$FLAG");
    popup->getTextFallback = [](const std::string& flag, const std::string& context, bool) {
        return context + flag;
    };
    EXPECT_EQ(popup->getText("$FLAG"), "ui$FLAG");
}

} // namespace
} // namespace vztest::sub_state_test
