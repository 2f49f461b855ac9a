/*
 * Checks how a layout turns the text of its XML attributes into numbers and then into positions
 * and sizes. The fixture builds a layout with two widgets of known place, so a reference such as
 * "back.right" has an answer that can be worked out by hand. Tables feed one form of text after
 * another to the loaders, while the position and alignment tests read the result off the widgets.
 * Errors show up in two ways: as a message that errorOf returns, or as traces, which a test clears
 * before it checks the next ones.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/interfaces/IFireTongue.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "tests/engine/addons/ui/LayoutFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::Rounding;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIRegion;

// A layout whose point factors a test may set.
class LayoutValuesLayout : public VzUI {
public:
    using VzUI::_pointX;
    using VzUI::_pointY;
};

// A layout on a 1280 by 720 game with two widgets, "back" at (10, 20) sized 100 by 50 and
// "front" at (200, 30) sized 40 by 60, and point factors 2 across and 3 down. Traces are kept.
class LayoutValuesTest : public LayoutTestOn<> {
protected:
    void SetUp() override {
        LayoutTestOn::SetUp();
        ui = make<LayoutValuesLayout>();
        back = region("back", 10, 20, 100, 50);
        front = region("front", 200, 30, 40, 60);
        // Two different factors, so a mix-up of the axes shows: 12pt is 24 across but 36 down.
        ui->_pointX = 2;
        ui->_pointY = 3;
    }
    void TearDown() override {
        ui->destroy();
        LayoutTestOn::TearDown();
    }

    Ref<VzUIRegion> region(const std::string& id, double x, double y, double w, double h) {
        Ref<VzUIRegion> made = make<VzUIRegion>(x, y, w, h);
        // addAsset files the widget under its id, which is what lets texts such as "back.width"
        // find it. The id "screen" is special: a test that adds one changes the screen size the
        // layout measures against.
        EXPECT_TRUE(ui->addAsset(made, id));
        return made;
    }

    Ref<LayoutValuesLayout> ui;
    Ref<VzUIRegion> back;
    Ref<VzUIRegion> front;
};

TEST_F(LayoutValuesTest, EachSizeFormInItsOrder) {
    struct Case {
        const char* target;
        const char* text;
        // What comes back when the text cannot be resolved. Rows that expect this use 5 or 7, so
        // that the fallback cannot be taken for a computed 0.
        double defaultValue;
        double expected;
    };
    // A percentage is taken of 1280 or 720, except for scales, where 50% is plainly 0.5. Stretch
    // runs from the far edge of the first widget to the near edge of the second: 200 - 110 is 90
    // across, and 30 - 70 stays negative. Points in an operand are scaled by axis, so
    // back.width+12pt is 100 + 24 for "w". Only the first operator is applied: back.width*2+10
    // gives 200.
    const Case cases[] = {
        {"w", "12.5", 0, 12.5},
        {"h", "-5", 0, -5},
        {"w", "50%", 0, 640},
        {"width", "50%", 0, 640},
        {"h", "50%", 0, 360},
        {"scale", "50%", 0, 0.5},
        {"scale_y", "25%", 0, 0.25},
        {"x", "50%", 7, 7},
        {"w", "12pt", 0, 24},
        {"h", "12pt", 0, 36},
        {"scale", "12pt", 5, 5},
        // A fraction of points keeps both its fraction and the point factor.
        {"w", "1.5pt", 0, 3},
        {"w", "stretch:back,front", 0, 90},
        {"w", "stretch:back.right,front.left", 0, 90},
        {"h", "stretch:back,front", 0, 30 - 70},
        {"w", "stretch:back,ghost", 7, 7},
        {"w", "stretch:back", 7, 7},
        {"w", "asset:back", 0, 10},
        {"h", "asset:front", 0, 30},
        {"w", "back.width*0.5", 0, 50},
        {"w", "back.width+12pt", 0, 124},
        {"h", "back.height+12pt", 0, 86},
        {"w", "back.right-front.width", 0, 70},
        {"w", "back.width+10*2", 0, 110},
        {"w", "back.width*2+10", 0, 200},
        {"w", "back.x+0", 5, 10},
        {"w", "ghost.width", 7, 7},
        {"w", "", 7, 7},
        {"w", "abc", 7, 7},
        {"w", "-", 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ui->_getDataSize(c.target, c.text, c.defaultValue), c.expected)
            << c.target << " " << c.text;
}

TEST_F(LayoutValuesTest, ScreenWidgetSetsTheScreenSize) {
    EXPECT_EQ(ui->screenWidth(), 1280);
    (void)region("screen", 0, 0, 800.9, 600.5);
    // The fraction is cut off, not rounded, so 800.9 counts as 800. Percentages then follow the
    // screen widget and no longer the game size.
    EXPECT_EQ(ui->screenWidth(), 800);
    EXPECT_EQ(ui->screenHeight(), 600);
    EXPECT_DOUBLE_EQ(ui->_getDataSize("w", "50%"), 400);
    EXPECT_DOUBLE_EQ(ui->getAssetProperty(1, "w", "right"), 800);
    EXPECT_DOUBLE_EQ(ui->getAssetProperty(1, "h", "bottom"), 600);
}

TEST_F(LayoutValuesTest, NestedLayoutReadsItsParentsWidgets) {
    const Ref<VzUI> nested = make<VzUI>(vudizi::addons::ui::XmlAccess{}, nullptr, ui.get());
    EXPECT_DOUBLE_EQ(nested->_getDataSize("w", "back.width*0.5"), 50);
    EXPECT_DOUBLE_EQ(nested->_getDataSize("w", "stretch:back,front"), 90);
    (void)region("screen", 0, 0, 640, 480);
    EXPECT_DOUBLE_EQ(nested->_getDataSize("h", "50%"), 240) << "the parent's screen";
    const Ref<VzUIRegion> widget = make<VzUIRegion>(0, 0, 20, 10);
    // The nested layout has no widgets of its own, so front is found through the parent: 200 + (40
    // - 20) / 2 is 210 and 30 + (60 - 10) / 2 is 55.
    nested->_loadPosition(node(R"(<n center_on="front"/>)"), widget);
    EXPECT_DOUBLE_EQ(widget->x, 210);
    EXPECT_DOUBLE_EQ(widget->y, 55);
    nested->destroy();
}

TEST_F(LayoutValuesTest, AssetPropertiesAndEdges) {
    struct Case {
        // Matters for a widget named without a property: 0 asks for its far edge, 1 for its near
        // edge, and 2 gives 0. For back across that is 110, 10 and 0.
        int32_t index;
        const char* target;
        const char* text;
        double expected;
    };
    // A named property such as back.right gives 110 whatever the index and target, but back.center
    // needs the target to know the axis, and back.centerx wants it empty. An unknown property
    // gives 0, while an unknown widget gives -1. Bare edge words mean the screen, and "12.x" is
    // read as the number 12.
    const Case cases[] = {
        {0, "w", "back.right", 110},
        {1, "h", "back.right", 110},
        {0, "", "back.right", 110},
        {0, "w", "back", 110},
        {1, "w", "back", 10},
        {2, "w", "back", 0},
        {0, "h", "back", 70},
        {1, "height", "back", 20},
        {0, "scale", "back", 0},
        {1, "w", "back.center", 60},
        {1, "h", "back.center", 45},
        {1, "", "back.center", 0},
        {1, "", "back.centerx", 60},
        {1, "w", "back.centerx", 0},
        {1, "", "back.centery", 45},
        {1, "w", "back.halfwidth", 50},
        {1, "w", "back.halfheight", 25},
        {1, "w", "back.bottom", 70},
        {1, "w", "back.down", 70},
        {1, "w", "back.up", 20},
        {1, "w", "back.y", 20},
        {1, "w", "back.left", 10},
        {1, "w", "back.height", 50},
        {1, "w", "back.nonsense", 0},
        {1, "w", "back.right.x", 0},
        {1, "w", "right", 1280},
        {1, "w", "bottom", 720},
        {1, "w", "down", 720},
        {1, "h", "left", 0},
        {1, "h", "top", 0},
        {1, "h", "up", 0},
        {1, "w", "12.5", 12.5},
        {1, "w", "12.x", 12},
        {1, "w", "-3", -3},
        {1, "w", "ghost", -1},
        {1, "w", "-", -1},
        {1, "w", "ghost.width", -1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ui->getAssetProperty(c.index, c.target, c.text), c.expected)
            << c.index << " " << c.target << " " << c.text;
}

// Splitting goes by position, not by arithmetic rank: "a.x*2-1" splits at the star and "a.x-2*3"
// at the minus, and in both the operand is 2 with the rest dropped. In "a+-3" the plus comes
// first, which leaves -3 as the operand.
TEST_F(LayoutValuesTest, OperationSplitsAtTheEarliestOperator) {
    struct Case {
        const char* text;
        bool found;
        const char* left;
        const char* op;
        double number;
        bool points;
    };
    // An operand may name a widget property, so back.width turns into 100. For "4pt" the number
    // stays 4 and points is set, as the factor is not applied at this stage. A zero is accepted
    // when written "0" but not as "0.0", and a missing operand means there is no operation at all.
    const Case cases[] = {
        {"a.x+5", true, "a.x", "+", 5, false},
        {"a.x*2-1", true, "a.x", "*", 2, false},
        {"a.x-2*3", true, "a.x", "-", 2, false},
        {"a+-3", true, "a", "+", -3, false},
        {"a.x^2", true, "a.x", "^", 2, false},
        {"a.x/4pt", true, "a.x", "/", 4, true},
        {"a.x+back.width", true, "a.x", "+", 100, false},
        {"a.x+0", true, "a.x", "+", 0, false},
        {"a.x+0.0", false, "", "", 0, false},
        {"a.x+", false, "", "", 0, false},
        {"plain", false, "", "", 0, false},
        {"", false, "", "", 0, false},
    };
    for (const Case& c : cases) {
        const auto operation = ui->_getOperation(c.text);
        ASSERT_EQ(operation.has_value(), c.found) << c.text;
        if (!operation) continue;
        EXPECT_EQ(operation->left, c.left) << c.text;
        EXPECT_EQ(operation->op, c.op) << c.text;
        EXPECT_DOUBLE_EQ(operation->number, c.number) << c.text;
        EXPECT_EQ(operation->points, c.points) << c.text;
    }
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "*", 4), 12);
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "+", 4), 7);
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "-", 4), -1);
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "/", 4), 0.75);
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "^", 4), 81);
    // An unknown operator leaves the left value as it is.
    EXPECT_DOUBLE_EQ(VzUI::_doOperation(3, "%", 4), 3);
}

TEST_F(LayoutValuesTest, RoundingOfMeasuredValues) {
    struct Case {
        const char* round;
        double expected;
    };
    // Names and numbers both work as rules: "-1" is down, "0" is nearest and "1" is up. Without
    // the attribute, or with a word that is no rule, 33.7 stays unrounded.
    const Case cases[] = {{nullptr, 33.7}, {"down", 33},    {"-1", 33}, {"FLOOR", 33}, {"1", 34},
                          {"ceil", 34},    {"ceiling", 34}, {"up", 34}, {"0", 34},     {"round", 34},
                          {"true", 34},    {"bogus", 33.7}, {"", 33.7}};
    for (const Case& c : cases) {
        const std::string text = std::string("<n width=\"33.7\"") +
                                 (c.round ? std::string(" round=\"") + c.round + "\"" : "") + "/>";
        EXPECT_DOUBLE_EQ(ui->_loadWidth(node(text)), c.expected) << text;
    }
    EXPECT_DOUBLE_EQ(ui->_loadWidth(node("<n width=\"33.2\"/>"), 10, "width", "up"), 34)
        << "the default rule";
    EXPECT_DOUBLE_EQ(ui->_loadWidth(node("<n/>"), 12.5), 12.5) << "the default written as text";
    EXPECT_DOUBLE_EQ(ui->_loadHeight(node("<n height=\"50%\"/>")), 360);
    EXPECT_DOUBLE_EQ(ui->_loadX(node("<n x=\"BACK.RIGHT\"/>")), 110) << "read lower-cased";
    EXPECT_DOUBLE_EQ(ui->_loadScale(node("<n scale=\"50%\"/>")), 360) << "scales measure against the height";
    EXPECT_DOUBLE_EQ(ui->_loadScaleX(node("<n scale_x=\"50%\"/>")), 640);
    EXPECT_DOUBLE_EQ(ui->_loadScaleY(node("<n/>")), 1);
    // A half goes up, toward plus infinity, so -0.5 gives 0 where std::round would give -1.
    EXPECT_DOUBLE_EQ(VzUI::doRound(-0.5, Rounding::Round), 0);
    EXPECT_DOUBLE_EQ(VzUI::doRound(-0.2, Rounding::Floor), -1);
    EXPECT_TRUE(std::isnan(VzUI::doRound(std::nan(""), Rounding::Round)));
}

TEST_F(LayoutValuesTest, ParamsSortStablyByTheirSort) {
    // No param children gives null rather than an empty list, so callers have to test the pointer
    // first.
    EXPECT_EQ(VzUI::getParams(node("<n/>")), nullptr);
    // A param without sort ranks with sort -1, ahead of 0 and 2. Equals keep their order in the
    // document, which is why "second", with its written -1, stays between "first" and "fourth".
    const auto params = VzUI::getParams(node(R"(<n>
        <param type="int" value="2" sort="2"/>
        <param type="string" value="first"/>
        <param type="int" value="0" sort="0"/>
        <param type="string" value="second" sort="-1"/>
        <param type="string" value="fourth"/>
        <param type="string" sort="1"/>
        <param type="string" value="third"/>
    </n>)"));
    ASSERT_NE(params, nullptr);
    // The one without a value is left out.
    const std::vector<Dynamic> expected = {Dynamic("first"), Dynamic("second"), Dynamic("fourth"),
                                           Dynamic("third"), Dynamic(0),        Dynamic(2)};
    EXPECT_EQ(*params, expected);

    // Type names and "TRUE" are read in either case, while "yes" counts as false. An int that
    // cannot be read still takes its place in the list, as an empty Dynamic, and an unknown type
    // keeps its text. A hex value that cannot be read throws instead, as the last check shows.
    const auto typed = VzUI::getParams(node(R"(<n>
        <param type="BOOL" value="TRUE"/><param type="boolean" value="1"/><param type="bool" value="yes"/>
        <param type="color" value="0xFF00FF00"/><param type="hex" value="red"/>
        <param type="float" value="2.5"/><param type="int" value="0x10"/><param type="int" value="px"/>
        <param type="other" value="Text"/>
    </n>)"));
    ASSERT_NE(typed, nullptr);
    const std::vector<Dynamic> values = {Dynamic(true),
                                         Dynamic(true),
                                         Dynamic(false),
                                         Dynamic(static_cast<int32_t>(0xFF00FF00)),
                                         Dynamic(static_cast<int32_t>(0xFFFF0000)),
                                         Dynamic(2.5),
                                         Dynamic(16),
                                         Dynamic(),
                                         Dynamic("Text")};
    EXPECT_EQ(*typed, values);
    EXPECT_EQ(errorOf([&] { (void)VzUI::getParams(node(R"(<n><param type="hex" value="zz"/></n>)")); }),
              "U.parseHex() unable to parse hex String zz");
}

TEST_F(LayoutValuesTest, ResizeRatioAndSmoothing) {
    const auto ratio = [](const Ref<vudizi::math::VzPoint>& point) { return std::pair(point->x, point->y); };
    // The second number is the axis the ratio belongs to, 0 for x and 1 for y. resize_ratio_x wins
    // over the other two, but an empty one counts as missing and lets resize_ratio_y through. The
    // plain resize_ratio names no axis, so that comes from the argument.
    EXPECT_EQ(
        ratio(VzUI::getResizeRatio(node(R"(<n resize_ratio_x="2" resize_ratio_y="3" resize_ratio="4"/>)"))),
        std::pair(2.0, 0.0));
    EXPECT_EQ(ratio(VzUI::getResizeRatio(node(R"(<n resize_ratio_x="" resize_ratio_y="3"/>)"))),
              std::pair(3.0, 1.0));
    EXPECT_EQ(ratio(VzUI::getResizeRatio(node(R"(<n resize_ratio="1.5"/>)"), 0)), std::pair(1.5, 0.0));
    EXPECT_EQ(ratio(VzUI::getResizeRatio(node("<n/>"))), std::pair(-1.0, 1.0));

    EXPECT_TRUE(VzUI::loadSmooth(node("<n/>"), true));
    EXPECT_FALSE(VzUI::loadSmooth(node("<n/>"), false));
    EXPECT_FALSE(VzUI::loadSmooth(node(R"(<n smooth="false" antialias="true"/>)"), true));
    EXPECT_TRUE(VzUI::loadSmooth(node(R"(<n smooth="" antialias="TRUE"/>)"), false));
    EXPECT_TRUE(VzUI::loadSmooth(node(R"(<n smooth=""/>)"), true)) << "an empty antialias takes the default";
}

// An anchor or a centring sets the coordinate first, then x and y are added: with x="-10" the
// right-flushed widget goes from 1280 - 100 to 1170, and without an anchor x="5" moves it from 1
// to 6. An axis that nothing mentions keeps its start value.
TEST_F(LayoutValuesTest, PositionFromAnchorsCentringAndOffsets) {
    struct Case {
        // Flush says which part of the widget meets the anchor: center flushed center is 640 - 50,
        // or 590. center_on overrules center_on_x and center_on_y, and center_on_x overrules
        // center_x. Centring on front gives 200 + (40 - 100) / 2, or 170. An unknown widget leaves
        // the place alone, but an unknown anchor word puts it at 0.
        const char* element;
        double x;
        double y;
    };
    // The placed widget is 100 by 50 and starts at (1, 2).
    const Case cases[] = {
        {R"(<n><anchor x="right" x-flush="right"/></n>)", 1180, 2},
        {R"(<n x="-10"><anchor x="right" x-flush="RIGHT"/></n>)", 1170, 2},
        {R"(<n><anchor x="center" x-flush="center" y="bottom" y-flush="bottom"/></n>)", 590, 670},
        {R"(<n><anchor y="center" y-flush="center"/></n>)", 1, 335},
        {R"(<n><anchor y="down" y-flush="down"/></n>)", 1, 670},
        {R"(<n><anchor x="left" y="top" x-flush="left" y-flush="top"/></n>)", 0, 0},
        {R"(<n><anchor x="50%" y="back.bottom"/></n>)", 640, 70},
        {R"(<n><anchor x="33.3%" round="floor"/></n>)", 426, 2},
        {R"(<n><anchor x="unknown"/></n>)", 0, 2},
        {R"(<n><anchor x-flush="right"/></n>)", 1, 2},
        {R"(<n center_x="true" center_y="1"/>)", 590, 335},
        {R"(<n center_on="front" center_on_x="back" center_on_y="back"/>)", 170, 35},
        {R"(<n center_on_x="back"/>)", 10, 2},
        {R"(<n center_on_y="front" y="4"/>)", 1, 39},
        {R"(<n center_on="ghost" x="5"/>)", 6, 2},
        {R"(<n center_x="true" center_on_x="front"/>)", 170, 2},
        {R"(<n x="5" y="50%"/>)", 6, 362},
        {"<n/>", 1, 2},
    };
    for (const Case& c : cases) {
        // A new widget for each row, because offsets are added to the current position and would
        // pile up.
        const Ref<VzUIRegion> widget = make<VzUIRegion>(1, 2, 100, 50);
        ui->_loadPosition(node(c.element), widget);
        EXPECT_DOUBLE_EQ(widget->x, c.x) << c.element;
        EXPECT_DOUBLE_EQ(widget->y, c.y) << c.element;
    }
}

TEST_F(LayoutValuesTest, AnchorForTooltips) {
    EXPECT_EQ(ui->_loadAnchor(node(R"(<n x="4"/>)")), nullptr);
    // An anchor element without attributes takes the sides right and top and the flushes left and
    // top. The offsets come from the enclosing element, where 50% for y is half of 720.
    const Ref<vudizi::addons::ui::Anchor> plain = ui->_loadAnchor(node(R"(<n x="4" y="50%"><anchor/></n>)"));
    ASSERT_NE(plain, nullptr);
    EXPECT_DOUBLE_EQ(plain->x.offset, 4);
    EXPECT_DOUBLE_EQ(plain->y.offset, 360);
    EXPECT_EQ(plain->x.side, "right");
    EXPECT_EQ(plain->y.side, "top");
    EXPECT_EQ(plain->x.flush, "left");
    EXPECT_EQ(plain->y.flush, "top");
    const Ref<vudizi::addons::ui::Anchor> given =
        ui->_loadAnchor(node(R"(<n><anchor x="LEFT" y="Bottom" x-flush="right" y-flush="center"/></n>)"));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->x.side, "left");
    EXPECT_EQ(given->y.side, "bottom");
    EXPECT_EQ(given->x.flush, "right");
    EXPECT_EQ(given->y.flush, "center");
}

TEST_F(LayoutValuesTest, CompassPoints) {
    struct Case {
        const char* name;
        double x;
        double y;
    };
    // The point is a fraction of the size, from (0, 0) at the top left to (1, 1) at the bottom
    // right. "mid" is the centre, but "middle" is not a known name and gives (0, 0), as a missing
    // attribute does.
    const Case cases[] = {{nullptr, 0, 0}, {"nw", 0, 0},         {"UL", 0, 0},    {"n", 0.5, 0},
                          {"u", 0.5, 0},   {"ne", 1, 0},         {"ur", 1, 0},    {"w", 0, 0.5},
                          {"c", 0.5, 0.5}, {"center", 0.5, 0.5}, {"m", 0.5, 0.5}, {"mid", 0.5, 0.5},
                          {"e", 1, 0.5},   {"r", 1, 0.5},        {"sw", 0, 1},    {"ll", 0, 1},
                          {"s", 0.5, 1},   {"se", 1, 1},         {"lr", 1, 1},    {"middle", 0, 0}};
    for (const Case& c : cases) {
        const std::string text =
            std::string("<n") + (c.name ? std::string(" resize_point=\"") + c.name + "\"" : "") + "/>";
        const Ref<vudizi::math::VzPoint> point = VzUI::_loadCompass(node(text));
        EXPECT_DOUBLE_EQ(point->x, c.x) << text;
        EXPECT_DOUBLE_EQ(point->y, c.y) << text;
        point->put();
    }
    const Ref<vudizi::math::VzPoint> other = VzUI::_loadCompass(node(R"(<n anchor="se"/>)"), "anchor");
    EXPECT_DOUBLE_EQ(other->x, 1);
    other->put();
}

TEST_F(LayoutValuesTest, PointSizeFactors) {
    struct Case {
        const char* layout;
        double x;
        double y;
    };
    // A factor that is not given becomes 1. value sets both at once, and it also wins over an x
    // and y of 0.5, but it is passed over when y="5" is given, which leaves x at 1.
    const Case cases[] = {
        {R"(<l><point_size x="2" y="3"/></l>)", 2, 3},
        {R"(<l><point_size value="4"/></l>)", 4, 4},
        {R"(<l><point_size x="0.5" y="0.5" value="3"/></l>)", 3, 3},
        {R"(<l><point_size x="2"/></l>)", 2, 1},
        {R"(<l><point_size y="5" value="7"/></l>)", 1, 5},
        {R"(<l><point_size/></l>)", 1, 1},
        {"<l/>", 1, 1},
    };
    for (const Case& c : cases) {
        // The fixture set 2 and 3 and each row leaves its own factors, so they go back to 1 before
        // the next.
        ui->_pointX = ui->_pointY = 1;
        ui->_loadPointSize(node(c.layout));
        EXPECT_DOUBLE_EQ(ui->_pointX, c.x) << c.layout;
        EXPECT_DOUBLE_EQ(ui->_pointY, c.y) << c.layout;
    }
}

TEST_F(LayoutValuesTest, AlignSharesTheGapOrTheSize) {
    const Ref<VzUIRegion> a = region("a", 5, 5, 10, 8);
    const Ref<VzUIRegion> b = region("b", 5, 5, 20, 8);
    const Ref<VzUIRegion> c = region("c", 5, 5, 30, 8);
    const Ref<VzUIRegion> d = region("d", 5, 5, 30, 8);
    ui->_alignThing(node(R"(<align axis="horizontal"><objects value="A,b,c"/>
        <bounds left="0" right="100"/></align>)"));
    // The widgets take 60 of the 100, and the remaining 40 makes two gaps of 20: b starts at 0 +
    // 10 + 20 and c at 30 + 20 + 20. The id "A" finds a, so case does not matter in the list.
    EXPECT_EQ(std::vector<double>({a->x, b->x, c->x}), std::vector<double>({0, 30, 70}));
    EXPECT_EQ(std::vector<double>({a->y, b->y, c->y}), std::vector<double>({5, 5, 5}));

    ui->_alignThing(node(R"(<align axis="horizontal" resize="true" spacing="4"><objects value="a,b,c,d"/>
        <bounds left="0" right="100"/></align>)"));
    // Three spacings of 4 leave 88 for four widgets, 22 each, and each start is 22 + 4 after the
    // one before.
    EXPECT_EQ(std::vector<double>({a->x, b->x, c->x, d->x}), std::vector<double>({0, 26, 52, 78}));
    EXPECT_EQ(std::vector<double>({a->get_width(), b->get_width(), c->get_width(), d->get_width()}),
              std::vector<double>({22, 22, 22, 22}));

    // Without grow the small ones keep their size but still step by the shared one.
    a->resize(10, 8);
    d->resize(40, 8);
    ui->_alignThing(node(R"(<align axis="vertical" resize="true" spacing="0" grow="false">
        <objects value="a,d"/><bounds top="0" bottom="50"/></align>)"));
    EXPECT_EQ(std::vector<double>({a->y, d->y}), std::vector<double>({0, 25}));
    EXPECT_EQ(std::vector<double>({a->get_height(), d->get_height()}), std::vector<double>({8, 8}));
    ui->_alignThing(node(R"(<align axis="vertical" resize="true" shrink="false">
        <objects value="a,d"/><bounds top="0" bottom="4"/></align>)"));
    // Here the share would be 4 / 2, less than 8, and shrink="false" keeps the widgets from being
    // cut to it.
    EXPECT_EQ(std::vector<double>({a->get_height(), d->get_height()}), std::vector<double>({8, 8}));

    // Unknown ids count in the share of the gap: (530 - 10 - 22) / 2 each.
    ui->_alignThing(node(R"(<align axis="horizontal"><objects value="a,ghost,c"/>
        <bounds left="back.right" right="50%"/></align>)"));
    // c is still 22 wide from the second alignment, and it follows a after a single gap; the
    // unknown id takes up a share but no place of its own.
    EXPECT_EQ(std::vector<double>({a->x, c->x}), std::vector<double>({110, 110 + 10 + 249}));
}

TEST_F(LayoutValuesTest, AlignOfOneWidgetGoesToTheLowerBound) {
    const Ref<VzUIRegion> a = region("a", 5, 5, 10, 8);
    ui->_alignThing(
        node(R"(<align axis="horizontal"><objects value="a"/><bounds left="15" right="90"/></align>)"));
    // With a single widget there is no gap to share out, so the free space stays on its far side.
    EXPECT_DOUBLE_EQ(a->x, 15);
    ui->_alignThing(node(
        R"(<align axis="vertical" resize="true"><objects value="a"/><bounds top="15" bottom="90"/></align>)"));
    EXPECT_DOUBLE_EQ(a->y, 15);
    EXPECT_DOUBLE_EQ(a->get_height(), 75);
    EXPECT_TRUE(traces().empty());
}

TEST_F(LayoutValuesTest, AlignErrorsAndBadBounds) {
    // Mistakes in the structure of the element throw, while bad bounds further down are only
    // traced and align nothing.
    EXPECT_EQ(errorOf([&] { ui->_alignThing(node(R"(<align axis="horizontal"/>)")); }),
              "VzUI._alignThing(): <objects> node not found!");
    EXPECT_EQ(
        errorOf([&] { ui->_alignThing(node(R"(<align axis="diagonal"><objects value="back"/></align>)")); }),
        "VzUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
    EXPECT_EQ(errorOf([&] { ui->_alignThing(node(R"(<align><objects value="back"/></align>)")); }),
              "VzUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");

    // Without bounds nothing is aligned, but the position attributes still apply.
    ui->_alignThing(node(R"(<align axis="horizontal" x="5"><objects value="back,ghost,front"/></align>)"));
    // The offset of 5 is added to each widget that exists, 10 to 15 and 200 to 205; the unknown id
    // is skipped without a trace.
    EXPECT_EQ(std::vector<double>({back->x, front->x}), std::vector<double>({15, 205}));
    EXPECT_EQ(traces(), std::vector<std::string>({"missing bound!"}));
    traces().clear();

    ui->_alignThing(node(R"(<align axis="horizontal"><objects value="back,front"/>
        <bounds left="50" right="10"/></align>)"));
    EXPECT_EQ(std::vector<double>({back->x, front->x}), std::vector<double>({15, 205}));
    EXPECT_EQ(traces(), std::vector<std::string>({"bounds max must be > bounds min! (max=10 min=50)"}));
    traces().clear();
    ui->_alignThing(node(R"(<align axis="horizontal"><objects value="back"/><bounds left="5"/></align>)"),
                    true);
    EXPECT_TRUE(traces().empty()) << "errors suppressed";

    // Every objects child is aligned in turn.
    ui->_alignThing(node(R"(<align axis="vertical"><objects value="back"/><objects value="front"/>
        <bounds top="7" bottom="500"/></align>)"));
    // Each list starts afresh at the top bound; in one shared list front would have come after
    // back.
    EXPECT_EQ(std::vector<double>({back->y, front->y}), std::vector<double>({7, 7}));
}

} // namespace
} // namespace vztest
