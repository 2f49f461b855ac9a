/*
 * Feeds small XML snippets to a layout's tooltip, label and attribute readers and compares the
 * records they return, which pins down the order of merging and the fallback values. A snippet is
 * parsed by node(), which keeps its document alive, and then passed to a loader; define() fills
 * the layout's definition index beforehand when a test needs merging. The game is fixed at 1280 by
 * 720 because percentages resolve against it, so 50% of the height is 360. Game size, trace
 * function and trace list outlive a test, so set-up saves or clears them and tear-down restores
 * them.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/ButtonLabelStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/core/VzG.h"
#include "kit/Trace.h"
#include "kit/Xml.h"
#include "platform/display/TextFormat.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::TooltipData;
using vudizi::addons::ui::TooltipStyle;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUI9SliceSprite;

// The trace handler is a free function that cannot reach the fixture, so the lines sit in a
// function-local static. It outlives each test, which is why both SetUp and TearDown clear it.
std::vector<std::string>& tooltipNodesTraces() {
    static std::vector<std::string> lines;
    return lines;
}

// The message is only a view, so its text is copied into an owned string before the caller's
// buffer can go away.
void keepTooltipNodesTrace(std::string_view message, const vudizi::SourceLocation&) {
    tooltipNodesTraces().emplace_back(message);
}

// A layout whose definitions a test may set.
class TooltipNodesLayout : public VzUI {
public:
    using VzUI::_definition_index;
};

// A layout on a 1280 by 720 game, with no tooltip definitions until a test adds them; traces
// are kept.
class TooltipNodesTest : public ::testing::Test {
protected:
    // The old globals are read before they are overwritten, or TearDown would restore the test's
    // own values. The layout is made last, so it sees the fixed size and anything traced while
    // building it lands in the cleared list.
    void SetUp() override {
        _width = VzG::width;
        _height = VzG::height;
        VzG::width = 1280;
        VzG::height = 720;
        _trace = vudizi::getTraceFunction();
        vudizi::setTraceFunction(keepTooltipNodesTrace);
        tooltipNodesTraces().clear();
        ui = make<TooltipNodesLayout>();
    }
    // The layout is destroyed while the test's handler is still in place, and the list is cleared
    // after that, so a line traced during destruction does not leak into the next test.
    void TearDown() override {
        ui->destroy();
        tooltipNodesTraces().clear();
        vudizi::setTraceFunction(_trace);
        VzG::width = _width;
        VzG::height = _height;
    }
    // A pugi node is only a handle into its document and does not keep it alive. The document is
    // therefore stored in the fixture, and the returned node stays usable until the fixture goes
    // away.
    pugi::xml_node node(const std::string& text) {
        documents.push_back(vudizi::xml::parse(text, "test layout"));
        return documents.back()->first_child();
    }

    // Stores a definition element under the id, as a layout's definitions are.
    void define(const std::string& id, const std::string& text) {
        // The index entry holds the document together with its node, so it needs no place in the
        // documents list. Give ids in lower case: the merging test below finds "warn" through
        // use_def="WARN".
        const std::shared_ptr<const pugi::xml_document> document = vudizi::xml::parse(text, "test layout");
        ui->_definition_index[id] = vudizi::addons::ui::XmlAccess{document, document->first_child()};
    }

    Ref<TooltipNodesLayout> ui;
    // Owns what node() parsed; clearing it in the middle of a test would leave the nodes already
    // handed out dangling.
    std::vector<std::shared_ptr<pugi::xml_document>> documents;

private:
    int32_t _width = 0;
    int32_t _height = 0;
    vudizi::TraceFunction _trace = nullptr;
};

// Unset is written in three ways: a null pointer, an empty optional, or -1 for the integer fields.
// The style record itself is the exception and exists from the start, so readers can write into it
// without a null check.
TEST_F(TooltipNodesTest, RecordsStartUnset) {
    const TooltipData data;
    ASSERT_NE(data.style, nullptr);
    EXPECT_TRUE(data.title.empty());
    EXPECT_TRUE(data.body.empty());
    EXPECT_EQ(data.anchor, nullptr);
    EXPECT_FALSE(data.delay || data.moving || data.init);
    const TooltipStyle& style = *data.style;
    EXPECT_FALSE(style.titleFormat || style.bodyFormat || style.titleBorder || style.bodyBorder);
    EXPECT_FALSE(style.titleOffset || style.bodyOffset);
    EXPECT_FALSE(style.background || style.borderColor || style.arrow);
    EXPECT_FALSE(style.autoSizeVertical || style.autoSizeHorizontal);
    for (const int32_t field : {style.titleWidth, style.bodyWidth, style.borderSize, style.leftPadding,
                                style.rightPadding, style.topPadding, style.bottomPadding})
        EXPECT_EQ(field, -1);
    // The temporary is compared while it is still alive, so equal addresses could only mean one
    // shared style.
    EXPECT_NE(TooltipData().style, data.style) << "each record has a style of its own";
}

// Reading a node is not the same as leaving the record alone. Paddings go from -1 to 0 and both
// auto sizes become true even without attributes, while border size, colours and arrow stay unset
// for a later step to fill.
TEST_F(TooltipNodesTest, BareNodeTakesTheReadersDefaults) {
    const Ref<TooltipData> data = ui->_loadTooltipData(node("<tooltip/>"));
    const TooltipStyle& style = *data->style;
    EXPECT_EQ(style.borderSize, -1);
    EXPECT_EQ(
        std::vector<int32_t>({style.leftPadding, style.rightPadding, style.topPadding, style.bottomPadding}),
        std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(style.autoSizeHorizontal, std::optional(true));
    EXPECT_EQ(style.autoSizeVertical, std::optional(true));
    EXPECT_FALSE(style.background || style.borderColor || style.arrow);
    EXPECT_FALSE(style.titleFormat || style.bodyFormat) << "no text, no text style";
    EXPECT_EQ(data->anchor, nullptr);
    EXPECT_TRUE(data->title.empty() && data->body.empty());
}

TEST_F(TooltipNodesTest, StyleAttributes) {
    // Covers the attributes in one node. The x on the tooltip itself is the anchor's offset, while
    // x and x-flush on the nested anchor element name its side and flush.
    const Ref<TooltipData> data = ui->_loadTooltipData(node(R"(<tooltip background="0xFF112233" border="2"
        border_color="0x80FF0000" auto_size_horizontal="false" auto_size_vertical="0"
        pad_all="4" pad_left="10" x="3"><anchor x="left" x-flush="right"/></tooltip>)"));
    const TooltipStyle& style = *data->style;
    // 0xFF112233 does not fit a positive int32_t, so the literal is unsigned and is cast to the
    // signed value with the same bits.
    EXPECT_EQ(style.background, std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFF112233))));
    EXPECT_EQ(style.borderSize, 2);
    EXPECT_EQ(style.borderColor, std::optional(vudizi::util::VzColor(static_cast<int32_t>(0x80FF0000))));
    EXPECT_EQ(style.autoSizeHorizontal, std::optional(false));
    EXPECT_EQ(style.autoSizeVertical, std::optional(false));
    EXPECT_EQ(
        std::vector<int32_t>({style.leftPadding, style.rightPadding, style.topPadding, style.bottomPadding}),
        std::vector<int32_t>({4, 4, 4, 4}))
        << "pad_all beats the sides";
    ASSERT_NE(data->anchor, nullptr);
    EXPECT_DOUBLE_EQ(data->anchor->x.offset, 3);
    EXPECT_EQ(data->anchor->x.side, "left");
    EXPECT_EQ(data->anchor->x.flush, "right");

    // Without pad_all the sides are read one by one: 10 stays 10, 2.9 is cut to 2, 50% of the 720
    // high game gives 360, and the unreadable "x" gives 0.
    const Ref<TooltipData> sides = ui->_loadTooltipData(
        node(R"(<tooltip pad_left="10" pad_right="2.9" pad_top="50%" pad_bottom="x"/>)"));
    EXPECT_EQ(std::vector<int32_t>({sides->style->leftPadding, sides->style->rightPadding,
                                    sides->style->topPadding, sides->style->bottomPadding}),
              std::vector<int32_t>({10, 2, 360, 0}));
}

TEST_F(TooltipNodesTest, ArrowImage) {
    EXPECT_EQ(ui->_loadTooltipData(node(R"(<tooltip arrow=""/>)"))->style->arrow,
              std::optional<std::string>(""));
    // The raw: prefix is dropped and the rest is kept as the path.
    EXPECT_EQ(ui->_loadTooltipData(node(R"(<tooltip arrow="raw:vudizi/vudizi-ui/img/tooltip_arrow.png"/>)"))
                  ->style->arrow,
              std::optional<std::string>("vudizi/vudizi-ui/img/tooltip_arrow.png"));
    // Must come before the failing image below, since it shows that the two cases above traced
    // nothing.
    EXPECT_TRUE(tooltipNodesTraces().empty());
    // A missing image leaves the default arrow, and says so.
    EXPECT_EQ(ui->_loadTooltipData(node(R"(<tooltip arrow="ghost"/>)"))->style->arrow, std::nullopt);
    // The message quotes the attribute's name, arrow, and not the image name ghost that failed.
    EXPECT_EQ(tooltipNodesTraces(), std::vector<std::string>({"couldn't load bmp \"arrow\""}));
}

TEST_F(TooltipNodesTest, TextsAndTheirStyles) {
    // Without a title child, the tooltip's own text, x, y and width describe the title. The body
    // child carries its own set, and what it leaves out, such as y, is not taken from the tooltip.
    const Ref<TooltipData> data = ui->_loadTooltipData(node(R"(<tooltip text="Hi" x="3" y="50%" width="90">
        <body text="Body text" x="5" width="120" size="12" color="0xFF00FF00" border="outline"
            border_color="0xFF0000FF" border_size="2.7"/>
    </tooltip>)"));
    EXPECT_EQ(data->title, "Hi");
    EXPECT_EQ(data->body, "Body text");
    const TooltipStyle& style = *data->style;
    ASSERT_TRUE(style.titleOffset && style.bodyOffset);
    // The title's y is 50% of 720, so 360; the body has no y and gets 0.
    EXPECT_EQ(std::pair(style.titleOffset->x, style.titleOffset->y), std::pair(3.0, 360.0));
    EXPECT_EQ(std::pair(style.bodyOffset->x, style.bodyOffset->y), std::pair(5.0, 0.0));
    EXPECT_EQ(style.titleWidth, 90);
    EXPECT_EQ(style.bodyWidth, 120);
    ASSERT_TRUE(style.titleFormat && style.bodyFormat && style.titleBorder && style.bodyBorder);
    EXPECT_EQ(style.bodyFormat->get_size(), 12);
    // The title names no size, so it falls back to 8 and does not pick up the body's 12.
    EXPECT_EQ(style.titleFormat->get_size(), 8);
    ASSERT_TRUE(style.bodyFormat->format && style.titleFormat->format);
    EXPECT_EQ(style.bodyFormat->format->color, std::optional<uint32_t>(0xFF00FF00u));
    EXPECT_EQ(style.titleFormat->format->color, std::optional<uint32_t>(0xFF000000u)) << "black by default";
    // 2.7 becomes 2 here, and the title, which gives no border size, gets 1.
    EXPECT_DOUBLE_EQ(style.bodyBorder->size, 2) << "border sizes round down by default";
    EXPECT_DOUBLE_EQ(style.titleBorder->size, 1);
}

TEST_F(TooltipNodesTest, EmptyTitleKeepsTheTextButNotItsStyle) {
    // A title child takes over the style as a whole, so the tooltip's width of 90 is lost and
    // titleWidth stays -1, while x 7 and size 20 come from the child. Only the text survives from
    // the tooltip, because the child's is empty.
    const Ref<TooltipData> data = ui->_loadTooltipData(
        node(R"(<tooltip text="Kept" width="90"><title text="" x="7" size="20"/></tooltip>)"));
    EXPECT_EQ(data->title, "Kept");
    EXPECT_EQ(data->style->titleWidth, -1);
    EXPECT_DOUBLE_EQ(data->style->titleOffset->x, 7);
    EXPECT_EQ(data->style->titleFormat->get_size(), 20);

    // A title child with text does replace the tooltip's text. An element that is neither title
    // nor body is passed over, so its text does not end up in the body.
    const Ref<TooltipData> replaced =
        ui->_loadTooltipData(node(R"(<tooltip text="Old"><title text="New"/><other text="No"/></tooltip>)"));
    EXPECT_EQ(replaced->title, "New");
    EXPECT_TRUE(replaced->body.empty());
}

TEST_F(TooltipNodesTest, DefinitionsFillWhatTheNodeLeavesOut) {
    // The definition under this id applies without being asked for: the plain tooltip below has no
    // use_def and still gets its values.
    define("default:tooltip", R"(<definition background="0xFF010203" border="3" pad_all="6" arrow=""/>)");
    define("warn", R"(<definition background="0xFFFF0000" border_color="0xFF00FF00" pad_all="9"/>)");
    const Ref<TooltipData> plain = ui->_loadTooltipData(node("<tooltip/>"));
    EXPECT_EQ(plain->style->background,
              std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFF010203))));
    EXPECT_EQ(plain->style->borderSize, 3);
    EXPECT_EQ(plain->style->leftPadding, 6);
    EXPECT_EQ(plain->style->arrow, std::optional<std::string>(""));

    // The default is merged in first, so the named definition fills only what both the node and
    // the default leave out; the node beats both.
    const Ref<TooltipData> named = ui->_loadTooltipData(node(R"(<tooltip use_def="WARN" border="1"/>)"));
    // Both definitions set a background, and the default's 0xFF010203 beats warn's 0xFFFF0000.
    // Only warn has a border colour, so that one gets through.
    EXPECT_EQ(named->style->background,
              std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFF010203))));
    EXPECT_EQ(named->style->borderColor,
              std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFF00FF00))));
    // The padding is the default's 6 and not warn's 9; the border is the node's own 1 and not the
    // default's 3.
    EXPECT_EQ(named->style->leftPadding, 6);
    EXPECT_EQ(named->style->borderSize, 1);

    const Ref<TooltipData> unknown = ui->_loadTooltipData(node(R"(<tooltip use_def="ghost"/>)"));
    EXPECT_EQ(unknown->style->leftPadding, 6) << "an unknown definition is ignored";
}

TEST_F(TooltipNodesTest, TextDefinitionComesAfterItsTextAndOffset) {
    // The definition sets text and x as well, so the checks can tell the sources apart: "Body" and
    // 5 come from the node, while width 50, size 14 and the colour, which the node leaves out,
    // come from the definition.
    define("loud", R"(<definition x="20" text="Other" width="50" size="14" color="0xFF0000FF"/>)");
    const Ref<TooltipData> data =
        ui->_loadTooltipData(node(R"(<tooltip><body text="Body" x="5" use_def="loud"/></tooltip>)"));
    EXPECT_EQ(data->body, "Body");
    ASSERT_TRUE(data->style->bodyOffset);
    EXPECT_DOUBLE_EQ(data->style->bodyOffset->x, 5);
    EXPECT_EQ(data->style->bodyWidth, 50);
    EXPECT_EQ(data->style->bodyFormat->get_size(), 14);
    EXPECT_EQ(data->style->bodyFormat->format->color, std::optional<uint32_t>(0xFF0000FFu));
    // A body alone creates no title format; it stays null because there is no title text.
    EXPECT_EQ(data->style->titleFormat, nullptr);
}

TEST_F(TooltipNodesTest, LabelStylesFromNodesAndDefinitions) {
    // One node supplies alignment, colour, font and border together. The border size of 2.9 is cut
    // to 2, as it is for tooltips.
    const Ref<vudizi::addons::ui::ButtonLabelStyle> style = ui->getLabelStyleFromData(node(
        R"(<n align="" color="0xFF00FF00" size="12" border="outline" border_color="0xFF0000FF" border_size="2.9"/>)"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->align, std::nullopt) << "an empty alignment is none";
    EXPECT_EQ(style->color, std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFF00FF00))));
    ASSERT_TRUE(style->font && style->border);
    EXPECT_EQ(style->font->get_size(), 12);
    EXPECT_DOUBLE_EQ(style->border->size, 2);
    EXPECT_EQ(style->border->style, vudizi::text::VzTextBorderStyle::OUTLINE);
    EXPECT_EQ(static_cast<int32_t>(style->border->color), static_cast<int32_t>(0xFF0000FF));

    // Alignment text keeps its case. With no colour given the label is opaque white, unlike
    // tooltip text, which defaults to black.
    const Ref<vudizi::addons::ui::ButtonLabelStyle> plain =
        ui->getLabelStyleFromData(node(R"(<n align="Center"/>)"));
    EXPECT_EQ(plain->align, std::optional<std::string>("Center"));
    EXPECT_EQ(plain->color, std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFF))));
    EXPECT_DOUBLE_EQ(plain->border->size, 1);

    // An unknown id gives null and not a style full of defaults, so callers have to check the
    // result.
    EXPECT_EQ(ui->getLabelStyleFromDefinition("ghost"), nullptr);
    define("hot", R"(<definition align="right" color="0xFFFF0000"/>)");
    const Ref<vudizi::addons::ui::ButtonLabelStyle> defined = ui->getLabelStyleFromDefinition("hot");
    ASSERT_NE(defined, nullptr);
    EXPECT_EQ(defined->align, std::optional<std::string>("right"));
    EXPECT_EQ(defined->color, std::optional(vudizi::util::VzColor(static_cast<int32_t>(0xFFFF0000))));
}

TEST_F(TooltipNodesTest, SmallLoaders) {
    struct ColorCase {
        const char* element;
        const char* attribute;
        int32_t expected;
    };
    // Missing and empty colours both fall back to opaque white. The value attribute counts on an
    // element named color but is ignored on one named n.
    const ColorCase colors[] = {
        {R"(<n color="0xFF00FF00"/>)", "color", static_cast<int32_t>(0xFF00FF00)},
        {"<n/>", "color", static_cast<int32_t>(0xFFFFFFFF)},
        {R"(<n color=""/>)", "color", static_cast<int32_t>(0xFFFFFFFF)},
        {R"(<color value="0xFF0000FF"/>)", "color", static_cast<int32_t>(0xFF0000FF)},
        {R"(<n value="0xFF0000FF"/>)", "color", static_cast<int32_t>(0xFFFFFFFF)},
        {R"(<n fill="0x11223344"/>)", "fill", 0x11223344},
    };
    for (const ColorCase& c : colors)
        EXPECT_EQ(static_cast<int32_t>(VzUI::_loadColor(node(c.element), c.attribute)), c.expected)
            << c.element;
    // A fallback passed by the caller replaces the white one.
    EXPECT_EQ(static_cast<int32_t>(VzUI::_loadColor(node("<n/>"), "color", vudizi::util::VzColor(5))), 5);
    // Text that is present but is no colour throws; the fallback covers only missing or empty
    // values.
    EXPECT_EQ(errorOf([&] { (void)VzUI::_loadColor(node(R"(<n color="nope"/>)")); }),
              "U.parseHex() unable to parse hex String nope");

    struct TileCase {
        const char* tile;
        int32_t expected;
    };
    // Several spellings lead to one rule, and case does not matter: "Horizontal" equals "h" and
    // "TRUE" tiles both ways. A null tile stands for a node without the attribute.
    const TileCase tiles[] = {{"h", VzUI9SliceSprite::TILE_H},      {"Horizontal", VzUI9SliceSprite::TILE_H},
                              {"v", VzUI9SliceSprite::TILE_V},      {"vertical", VzUI9SliceSprite::TILE_V},
                              {"all", VzUI9SliceSprite::TILE_BOTH}, {"both", VzUI9SliceSprite::TILE_BOTH},
                              {"hv", VzUI9SliceSprite::TILE_BOTH},  {"TRUE", VzUI9SliceSprite::TILE_BOTH},
                              {"vh", VzUI9SliceSprite::TILE_BOTH},  {"false", VzUI9SliceSprite::TILE_NONE},
                              {"", VzUI9SliceSprite::TILE_NONE},    {nullptr, VzUI9SliceSprite::TILE_NONE}};
    for (const TileCase& c : tiles) {
        // For a null entry the attribute is left out altogether, which also keeps the null pointer
        // away from the string concatenation.
        const std::string text =
            std::string("<n") + (c.tile ? std::string(" tile=\"") + c.tile + "\"" : "") + "/>";
        EXPECT_EQ(VzUI::_loadTileRule(node(text)), c.expected) << text;
    }

    struct BorderCase {
        const char* element;
        double size;
    };
    // Sizes are rounded down unless the node asks otherwise: 2.7 gives 2, but 2.2 with
    // round="ceil" gives 3. Unreadable text gives the default 1, and 1% of 720 is 7.2, so 7.
    const BorderCase borders[] = {{"<n/>", 1},
                                  {R"(<n border_size="2.7"/>)", 2},
                                  {R"(<n border_size="2.2" round="ceil"/>)", 3},
                                  {R"(<n border_size="abc"/>)", 1},
                                  {R"(<n border_size="1%"/>)", 7}};
    for (const BorderCase& c : borders)
        EXPECT_DOUBLE_EQ(ui->_loadBorder(node(c.element))->size, c.size) << c.element;

    EXPECT_EQ(ui->_loadFontDef(node("<n/>"))->get_size(), 8);
    // Percentages work for font sizes too, and they use the height: 10% of 720 is 72.
    EXPECT_EQ(ui->_loadFontDef(node(R"(<n size="10%"/>)"))->get_size(), 72);
    EXPECT_EQ(VzUI::_loadFontFace(node("<n/>")), std::nullopt);
    // The face is compared with VzUI::font for the same name and style, so the test does not fix
    // how that call spells its result.
    EXPECT_EQ(VzUI::_loadFontFace(node(R"(<n font="vcr" style="bold"/>)")), VzUI::font("vcr", "bold"));

    // The fixture gives the layout no translations, so the flag comes back unchanged and the
    // context has no effect.
    EXPECT_EQ(ui->_loadString(node(R"(<n label="$PLAY" context="MENU"/>)"), "label"), "$PLAY");
    EXPECT_EQ(ui->_loadString(node("<n/>"), "label"), "");
}

} // namespace
} // namespace vztest
