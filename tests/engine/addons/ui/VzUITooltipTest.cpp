/*
 * Checks how a tooltip's style is completed and copied, and how the tooltip is then drawn and laid
 * out. styleFix fills unset fields first from a default style and then from fixed values, and
 * cloneStyle gives a copy that shares none of the nested objects changed here. A tooltip finishes
 * its style on construction and draws its box and arrow from it; show() then sets the texts, sizes
 * the box and places everything beside the object. Box and outline graphics are found by keys made
 * from size and colours, so tooltips that look alike share them.
 */
#include "engine/addons/ui/VzUITooltip.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextFormat.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzObject;
using vudizi::VzSprite;
using vudizi::addons::ui::Anchor;
using vudizi::addons::ui::BorderDef;
using vudizi::addons::ui::FontDef;
using vudizi::addons::ui::TooltipStyle;
using vudizi::addons::ui::VzUITooltip;
using vudizi::text::VzTextBorderStyle;

class UITooltipTest : public vztest::TextTest {
protected:
    // The arrow's direction is read from the name of its current animation; "none" means that no
    // animation has been started.
    static std::string arrowAnimation(const VzUITooltip& t) {
        return t._arrow->animation->get_name().value_or("none");
    }
    // The size matters to the placement tests: an object at x 30 with the default width of 40 has
    // its right edge at 70.
    static Ref<VzSprite> object(double x, double y, int w = 40, int h = 20) {
        auto o = make<VzSprite>(x, y);
        o->makeGraphic(w, h);
        return o;
    }
};

// The size is put in the TextFormat before the FontDef is made around it. A test can pass an empty
// name and size 0 to get a font that styleFix regards as unset.
Ref<FontDef> font(const std::string& name, int32_t size) {
    auto format = make<platform::TextFormat>();
    format->size = size;
    return make<FontDef>(name, std::nullopt, std::nullopt, format);
}

// Passing null is allowed and yields a new, completely filled style.
TEST_F(UITooltipTest, AStyleWithNothingSetTakesEveryFixedDefault) {
    const Ref<TooltipStyle> s = VzUITooltip::styleFix(nullptr);
    ASSERT_TRUE(s->titleFormat && s->bodyFormat);
    // Title and body get separate fonts, so changing one later cannot change the other.
    EXPECT_NE(s->titleFormat, s->bodyFormat);
    for (const Ref<FontDef>& f : {s->titleFormat, s->bodyFormat}) {
        ASSERT_TRUE(f->format);
        EXPECT_EQ(f->format->size, 8);
        EXPECT_EQ(f->format->color, 0xFF000000u);
        // Bold, face and alignment have no fixed default and stay unset even in a finished style.
        EXPECT_FALSE(f->format->bold || f->format->font || f->format->align);
    }
    for (const Ref<BorderDef>& b : {s->titleBorder, s->bodyBorder}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->style, VzTextBorderStyle::NONE);
        EXPECT_EQ(b->size, 0);
    }
    EXPECT_EQ(s->titleOffset->x + s->titleOffset->y + s->bodyOffset->x + s->bodyOffset->y, 0);
    EXPECT_EQ(int32_t(*s->background), 0xFFFFCA);
    // The colour converts to a signed int32_t, in which opaque black is negative; the second cast
    // brings the bits back to 0xFF000000.
    EXPECT_EQ(uint32_t(int32_t(*s->borderColor)), 0xFF000000u);
    EXPECT_EQ(s->arrow, std::optional<std::string>("vudizi/vudizi-ui/img/tooltip_arrow.png"));
    EXPECT_EQ(s->borderSize, 1);
    EXPECT_EQ(s->titleWidth, 100);
    EXPECT_EQ(s->bodyWidth, 100);
    EXPECT_EQ(s->autoSizeHorizontal, true);
    EXPECT_EQ(s->autoSizeVertical, true);
    EXPECT_EQ(s->leftPadding + s->rightPadding + s->topPadding + s->bottomPadding, 0);
}

// What a style is given, what its default style holds (none when null), and what it ends with.
struct FixCase {
    const char* name;
    // An empty function leaves the style as constructed, with nothing set.
    std::function<void(TooltipStyle&)> own;
    std::function<void(TooltipStyle&)> fallback;
    // Receives the default style as well, so that a case can compare object identity; the pointer
    // is null when the case has no default.
    std::function<void(const TooltipStyle& result, const TooltipStyle* fallback)> check;
};

TEST_F(UITooltipTest, StyleFixTakesTheDefaultStyleFirstThenTheFixedValues) {
    const std::vector<FixCase> cases = {
        {"a negative width is unset: the default's", [](TooltipStyle& s) { s.titleWidth = -5; },
         [](TooltipStyle& d) { d.titleWidth = 60; },
         [](const TooltipStyle& s, const TooltipStyle*) { EXPECT_EQ(s.titleWidth, 60); }},
        {"a negative width without a default: the fixed one", [](TooltipStyle& s) { s.titleWidth = -5; },
         nullptr, [](const TooltipStyle& s, const TooltipStyle*) { EXPECT_EQ(s.titleWidth, 100); }},
        {"an unset padding from the default, a set one kept", [](TooltipStyle& s) { s.leftPadding = 4; },
         [](TooltipStyle& d) {
             // The default sets both paddings and the style only the left one, so 7 comes through
             // while 9 must not replace 4.
             d.bottomPadding = 7;
             d.leftPadding = 9;
         },
         [](const TooltipStyle& s, const TooltipStyle*) {
             EXPECT_EQ(s.bottomPadding, 7);
             EXPECT_EQ(s.leftPadding, 4);
         }},
        {"an unset padding without a default: 0", [](TooltipStyle& s) { s.leftPadding = 4; }, nullptr,
         [](const TooltipStyle& s, const TooltipStyle*) { EXPECT_EQ(s.bottomPadding, 0); }},
        {"a border size of 0 is set", [](TooltipStyle& s) { s.borderSize = 0; },
         [](TooltipStyle& d) { d.borderSize = 3; },
         [](const TooltipStyle& s, const TooltipStyle*) { EXPECT_EQ(s.borderSize, 0); }},
        {"objects taken from the default are shared", nullptr,
         [](TooltipStyle& d) { d.titleBorder = make<BorderDef>(VzTextBorderStyle::OUTLINE, 5); },
         [](const TooltipStyle& s, const TooltipStyle* d) { EXPECT_EQ(s.titleBorder, d->titleBorder); }},
        {"a title font without size or name is filled from the default's",
         [](TooltipStyle& s) {
             // An empty name and a size of 0 count as unset even though the font object exists,
             // and the border is nulled to see that it gets filled too.
             s.titleFormat = font("", 0);
             s.titleFormat->border = nullptr;
         },
         [](TooltipStyle& d) {
             d.titleFormat = font("x", 12);
             d.titleFormat->format->bold = true;
             d.titleFormat->format->color = 0xFF112233u;
         },
         [](const TooltipStyle& s, const TooltipStyle* d) {
             // The style keeps its own font object and has the gaps filled in; name, size, bold
             // and colour arrive one by one from the default's.
             EXPECT_NE(s.titleFormat, d->titleFormat);
             EXPECT_EQ(s.titleFormat->name, "x");
             EXPECT_EQ(s.titleFormat->get_size(), 12);
             EXPECT_EQ(s.titleFormat->format->bold, true);
             EXPECT_EQ(s.titleFormat->format->color, 0xFF112233u);
             ASSERT_TRUE(s.titleFormat->border);
             // The font's border is a separate copy, unlike the titleBorder in the case above,
             // where a missing object is taken over and shared.
             EXPECT_NE(s.titleFormat->border, d->titleFormat->border);
         }},
        {"a set colour stays, and the format's set attributes with it",
         [](TooltipStyle& s) {
             s.background = 0x123456;
             s.bodyFormat = font("mine", 9);
             // False is a set value here, distinct from unset, so the default's true must not
             // replace it.
             s.bodyFormat->format->italic = false;
         },
         [](TooltipStyle& d) {
             d.background = 0x654321;
             d.bodyFormat = font("theirs", 20);
             d.bodyFormat->format->italic = true;
         },
         [](const TooltipStyle& s, const TooltipStyle*) {
             EXPECT_EQ(int32_t(*s.background), 0x123456);
             EXPECT_EQ(s.bodyFormat->name, "mine");
             EXPECT_EQ(s.bodyFormat->get_size(), 9);
             EXPECT_EQ(s.bodyFormat->format->italic, false);
         }},
    };
    for (const FixCase& c : cases) {
        // Adds the case's name to failures raised inside the check function, which would otherwise
        // show only a line in the table.
        SCOPED_TRACE(c.name);
        auto own = make<TooltipStyle>();
        if (c.own) c.own(*own);
        Ref<TooltipStyle> fallback;
        if (c.fallback) {
            fallback = make<TooltipStyle>();
            c.fallback(*fallback);
        }
        // When the case has no default, this passes null and the fixed values are used at once.
        const Ref<TooltipStyle> result = VzUITooltip::styleFix(own, fallback);
        // The style is filled in place and returned, not copied. A caller that still needs the
        // unfilled style has to clone it first.
        EXPECT_EQ(result, own);
        c.check(*result, fallback.get());
    }
}

TEST_F(UITooltipTest, ACloneCanChangeWithoutTouchingItsSource) {
    // Starting from a fixed style guarantees that the fonts, borders and offsets exist, so there
    // is something to copy at each level.
    const Ref<TooltipStyle> source = VzUITooltip::styleFix(nullptr);
    source->titleOffset->set(3, 4);
    source->leftPadding = 6;
    const Ref<TooltipStyle> copy = VzUITooltip::cloneStyle(*source);
    EXPECT_EQ(copy->titleOffset->x, 3);
    EXPECT_EQ(copy->titleOffset->y, 4);
    EXPECT_EQ(copy->leftPadding, 6);
    EXPECT_EQ(int32_t(*copy->background), int32_t(*source->background));
    EXPECT_EQ(copy->arrow, source->arrow);
    EXPECT_EQ(copy->autoSizeVertical, source->autoSizeVertical);
    // Changes an offset, a font, the TextFormat inside that font and a border, since a copy that
    // stopped at any of these levels would still show the change in the source.
    copy->titleOffset->set(9, 9);
    copy->titleFormat->name = "changed";
    copy->titleFormat->format->size = 30;
    copy->bodyBorder->size = 7;
    EXPECT_EQ(source->titleOffset->x, 3);
    EXPECT_EQ(source->titleFormat->name, "");
    EXPECT_EQ(source->titleFormat->format->size, 8);
    EXPECT_EQ(source->bodyBorder->size, 0);

    // A style with nothing set can be cloned as well: its null members stay null and -1 stays -1,
    // with no defaults filled in.
    const Ref<TooltipStyle> empty = VzUITooltip::cloneStyle(TooltipStyle());
    EXPECT_FALSE(empty->titleFormat || empty->titleBorder || empty->titleOffset || empty->background);
    EXPECT_EQ(empty->borderSize, -1);
}

TEST_F(UITooltipTest, ANewTooltipIsABorderedBoxWithItsArrowPointingRight) {
    const auto t = make<VzUITooltip>(100, 50);
    // The key lists width, height, background, border size and border colour, with colours as
    // eight hex digits. The default background has no alpha, hence 0x00FFFFCA.
    EXPECT_EQ(VzUITooltip::getStyleKey(100, 50, *t->style), "100,50,0x00FFFFCA,1,0xFF000000");
    ASSERT_TRUE(t->_bkg->graphic);
    EXPECT_EQ(t->_bkg->graphic->key, std::optional<std::string>("100,50,0x00FFFFCA,1,0xFF000000"));
    const platform::BitmapData& box = *t->_bkg->graphic->get_bitmap();
    EXPECT_EQ(box.width(), 100);
    EXPECT_EQ(box.height(), 50);
    // Opposite corners lie in the border and (1, 1) is the first pixel inside a border of 1. Alpha
    // is masked off there because the background colour was given without one.
    EXPECT_EQ(box.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(box.getPixel32(99, 49), 0xFF000000u);
    EXPECT_EQ(box.getPixel32(1, 1) & 0xFFFFFF, 0xFFFFCAu);
    EXPECT_EQ(arrowAnimation(*t), "right");
    ASSERT_TRUE(t->_arrowBkg && t->_arrowBkg->graphic);
    // This key writes colours as signed decimals: 16777162 is 0xFFFFCA and -16777216 is
    // 0xFF000000. It ends with the direction, as the outline differs with it.
    EXPECT_EQ(t->_arrowBkg->graphic->key, std::optional<std::string>("arrowBkg:16777162,1,-16777216,right"));
    // Outline behind box behind arrow behind the texts.
    const auto& m = t->get_members();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0], t->_arrowBkg);
    EXPECT_EQ(m[1], t->_bkg);
    EXPECT_EQ(m[2], t->_arrow);
}

TEST_F(UITooltipTest, ABorderlessStyleDrawsOneFlatFillAndNoOutline) {
    // A border size of 0 is set, so the fixed default of 1 does not replace it. Without a border
    // no outline sprite is made, which leaves four members instead of five.
    auto s = make<TooltipStyle>();
    s->borderSize = 0;
    s->background = 0x336699;
    const auto t = make<VzUITooltip>(20, 10, nullptr, s);
    EXPECT_FALSE(t->_arrowBkg);
    const platform::BitmapData& box = *t->_bkg->graphic->get_bitmap();
    EXPECT_EQ(box.getPixel32(0, 0) & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(box.getPixel32(10, 5) & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(t->get_members().size(), 4u);
}

// Equal size and style give equal keys, so both tooltips hold the very same graphic. Drawing into
// one tooltip's bitmap would change the other as well.
TEST_F(UITooltipTest, TwoTooltipsOfOneStyleShareTheirBoxAndOutline) {
    const auto a = make<VzUITooltip>(60, 30);
    const auto b = make<VzUITooltip>(60, 30);
    EXPECT_EQ(a->_bkg->graphic, b->_bkg->graphic);
    EXPECT_EQ(a->_arrowBkg->graphic, b->_arrowBkg->graphic);
}

TEST_F(UITooltipTest, ALoneTitleIsCentredInABoxAsWideAsItsField) {
    // No anchor is passed, so the default one applies: the tooltip stands to the left of its
    // object with the arrow pointing right.
    const auto t = make<VzUITooltip>(100, 50);
    const auto o = object(200, 40);
    t->show(o.get(), "Play");
    // Repeats the layout's rounding: heights are cut to whole pixels before the difference is
    // halved and cut again. A box of 20 and a title of 13 would give an offset of 3, not 3.5.
    const int32_t boxH = int32_t(t->_bkg->get_height());
    const double titleH = std::trunc(t->_titleText->textField->get_textHeight() + 4);
    EXPECT_EQ(t->_bkg->get_width(), 100) << "as wide as the title's field";
    EXPECT_NEAR(t->_titleText->y - t->_bkg->y, std::trunc((boxH - titleH) * 0.5), 0.001);
    // The empty body covers the box.
    EXPECT_EQ(t->_bodyText->x, t->_bkg->x);
    EXPECT_EQ(t->_bodyText->y, t->_bkg->y);
    // Left of the object, tops level, the arrow against the object's edge.
    EXPECT_EQ(t->x + t->get_width(), 200);
    EXPECT_EQ(t->_bkg->y, 40);
    EXPECT_EQ(t->_arrow->x + t->_arrow->get_width(), 200);
    EXPECT_EQ(arrowAnimation(*t), "right");
    EXPECT_TRUE(t->visible);
    // Hiding turns off active as well as visible.
    t->hide();
    EXPECT_FALSE(t->visible);
    EXPECT_FALSE(t->active);
}

TEST_F(UITooltipTest, ATooltipRightOfItsObjectPointsLeftFromItsLeftEdge) {
    // This anchor puts the tooltip's left edge on the object's right edge with tops level. The
    // arrow's direction follows from it on construction, before anything is shown.
    const auto a = make<Anchor>(0, 0, "right", "top", "left", "top");
    const auto t = make<VzUITooltip>(100, 50, a);
    EXPECT_EQ(arrowAnimation(*t), "left");
    const auto o = object(30, 40);
    t->show(o.get(), "Title", "A longer body text");
    // The object spans 30 to 70, so the tooltip starts at 70, and it starts with the arrow rather
    // than the box.
    EXPECT_EQ(t->x, 70);
    EXPECT_EQ(t->_arrow->x, 70);
    EXPECT_GT(t->_bkg->x, t->_arrow->x);
    // The arrow overlaps the box's border by the border size.
    EXPECT_EQ(t->_bkg->x, t->_arrow->x + t->_arrow->get_width() - 1);
    EXPECT_GT(t->_bodyText->y, t->_titleText->y);
}

TEST_F(UITooltipTest, CentredSidesPlayNoArrowAnimation) {
    // With both sides centred there is no edge for the arrow to point from, so the helper reports
    // that no animation has a name.
    const auto a = make<Anchor>(0, 0, "center", "center", "center", "center");
    const auto t = make<VzUITooltip>(100, 50, a);
    EXPECT_EQ(arrowAnimation(*t), "none");
}

// An empty tooltip without paddings has no width of its own: its box is the smallest bitmap
// there is, not one that cannot be made.
TEST_F(UITooltipTest, EmptyTextsGiveTheSmallestBoxAtLeastTheOutlineTall) {
    const auto t = make<VzUITooltip>(100, 50);
    // Null is accepted as the object, for a tooltip that is laid out without being anchored to
    // anything.
    t->show(nullptr);
    EXPECT_EQ(t->_bkg->get_width(), 1);
    // The height has a larger minimum than the width, because the box must not be shorter than the
    // arrow's outline beside it.
    EXPECT_EQ(t->_bkg->get_height(), t->_arrowBkg->get_height());
    EXPECT_EQ(t->_titleText->x, t->_bkg->x);
    EXPECT_EQ(t->_bodyText->get_width(), t->_bkg->get_width());
    // The paddings are set on a clone and handed over through set_style, so the style in use does
    // not change behind the tooltip's back.
    auto padded = VzUITooltip::cloneStyle(*t->style);
    padded->leftPadding = 3;
    padded->rightPadding = 4;
    t->set_style(padded);
    t->show(nullptr);
    // 3 on the left and 4 on the right make 7. The minimum of 1 is a floor and is not added to the
    // paddings.
    EXPECT_EQ(t->_bkg->get_width(), 7);
}

TEST_F(UITooltipTest, AHeightIgnoresTextsHangingBelowTheBox) {
    auto s = VzUITooltip::styleFix(nullptr);
    // With vertical auto size off, the box keeps its constructed height of 12 however many lines
    // the body wraps to.
    s->autoSizeVertical = false;
    const auto t = make<VzUITooltip>(100, 12, nullptr, s);
    t->show(nullptr, "", "one two three four five six seven eight nine ten eleven twelve", false, true);
    // Confirms that the text really hangs below the box; without this the height check after it
    // would prove nothing.
    EXPECT_GT(t->_bodyText->y + t->_bodyText->get_height(), t->_bkg->y + t->_bkg->get_height());
    EXPECT_EQ(t->get_height(), 12);
}

TEST_F(UITooltipTest, ALongTitleWrapsAtItsWidthAndTheBoxGrowsWithItsLines) {
    auto s = VzUITooltip::styleFix(nullptr);
    // Narrower than the constructed width of 100, so wrapping at 60 shows that the style's width
    // is the one that counts.
    s->titleWidth = 60;
    const auto t = make<VzUITooltip>(100, 50, nullptr, s);
    t->show(nullptr, "Short");
    const double oneLine = t->_bkg->get_height();
    // Shows the same tooltip again, so the box must be sized anew from the new text and not keep
    // its one-line height.
    t->show(nullptr, "A title that has to wrap over several lines");
    EXPECT_LE(t->_titleText->get_width(), 60);
    // Asks for more than 8 pixels of growth, so that a rounding difference cannot pass for an
    // extra line.
    EXPECT_GT(t->_bkg->get_height(), oneLine + 8);
}

TEST_F(UITooltipTest, ABorderWiderThanTheBoxLeavesItAllBorder) {
    auto s = VzUITooltip::styleFix(nullptr);
    // Borders of 8 on two sides need 16 of the 10 pixels, which leaves the fill a size of -6.
    // Nothing is filled then, and even the middle pixel has the border colour.
    s->borderSize = 8;
    const auto t = make<VzUITooltip>(10, 10, nullptr, s);
    const platform::BitmapData& box = *t->_bkg->graphic->get_bitmap();
    EXPECT_EQ(box.getPixel32(5, 5), 0xFF000000u);
}

// Layouts come from strangers: an arrow image that does not load gives the default arrow, and a
// box wider than any bitmap can be is cut to the widest one there is.
TEST_F(UITooltipTest, AnArrowThatDoesNotLoadAndAHugeWidthStillMakeATooltip) {
    for (const char* arrow : {"", "assets/gfx/no_such_arrow.png"}) {
        SCOPED_TRACE(arrow);
        auto s = make<TooltipStyle>();
        s->arrow = arrow;
        const auto t = make<VzUITooltip>(100, 50, nullptr, s);
        // The fallback is visible in the style too: it ends up naming the default arrow, not the
        // path that failed.
        EXPECT_EQ(t->style->arrow, std::optional<std::string>(VzUITooltip::DEFAULT_ARROW));
        ASSERT_TRUE(t->_arrow->graphic);
        EXPECT_EQ(t->_arrow->get_width(), 8);
    }
    auto s = VzUITooltip::styleFix(nullptr);
    // The box follows the title's field width, so a short text is enough to ask for a box a
    // million pixels wide.
    s->titleWidth = 1000000;
    const auto t = make<VzUITooltip>(100, 50, nullptr, s);
    t->show(nullptr, "Wide");
    // Compared with the platform's own limit and not a written number, so the test follows that
    // limit if it changes.
    EXPECT_EQ(t->_bkg->get_width(), platform::BitmapData::maxSize());
}

} // namespace
