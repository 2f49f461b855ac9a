/*
 * Exercises VzText against rendered pixels: when it rebuilds, how width, colour, borders and
 * format ranges change the picture, and how it handles the bitmap cache, an atlas and oversized
 * layouts. A setter that changes something shown leaves a rebuild pending, and regenGraphic, draw
 * or a size query carries it out. Pixel checks go through the fixture's pixels(), which
 * regenerates first and returns a reference into the current graphic, so that reference is used
 * before the text changes again.
 */
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/atlas/VzAtlas.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/sprites/text/TextFixture.h"
#include "tests/support/SmallBitmaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace vudizi;
using namespace vudizi::text;

namespace vztest {
namespace {

using VzTextTest = TextTest;

TEST_F(VzTextTest, EmptyTextHoldsASpaceAndIsTextHeightPlusGutterHigh) {
    auto t = make<VzText>(0, 0, 0);
    EXPECT_EQ(t->text, "");
    // The field holds one space in place of the empty string, so it still has a line to measure,
    // while text reports what was set.
    EXPECT_EQ(t->textField->get_text(), " ");
    EXPECT_FALSE(t->regenPending());
    // Heights are whole pixels: the measured text height plus the gutter, with the fraction cut
    // off.
    EXPECT_DOUBLE_EQ(t->get_height(), std::trunc(t->textField->get_textHeight() + VzText::VERTICAL_GUTTER));
    EXPECT_EQ(t->graphic->width, static_cast<int32_t>(t->textField->get_width()));
    EXPECT_EQ(t->graphic->height, static_cast<int32_t>(t->textField->get_textHeight() + 4));
}

TEST_F(VzTextTest, AnEmptiedTextKeepsItsHeightAndIsCleared) {
    auto t = make<VzText>(0, 0, 50, std::string("Hi"), 20);
    const double h = t->get_height();
    ASSERT_GT(countRgb(pixels(*t), 0xFFFFFF), 0);
    t->set_text(std::string(""));
    EXPECT_DOUBLE_EQ(t->get_height(), h);
    EXPECT_EQ(countRgb(pixels(*t), 0xFFFFFF), 0);
    // No explicit regenGraphic here: draw has to notice the pending text by itself.
    t->set_text(std::string("Hi"));
    t->draw();
    EXPECT_FALSE(t->regenPending()) << "drawing rebuilds";
    EXPECT_GT(countRgb(pixels(*t), 0xFFFFFF), 0);
}

TEST_F(VzTextTest, RebuildsOnlyWhenSomethingShownChanged) {
    auto t = make<VzText>(0, 0, 0, std::string("score"), 16);
    ASSERT_FALSE(t->regenPending());
    t->set_text(std::string("score"));
    EXPECT_FALSE(t->regenPending()) << "same text";
    // Setting the size marks a rebuild even for the same 16, unlike the setters below, which leave
    // equal values alone.
    t->set_size(16);
    EXPECT_TRUE(t->regenPending()) << "size always rebuilds";
    t->regenGraphic();
    t->set_bold(false);
    t->set_wordWrap(false);
    t->set_color(0xFFFFFF);
    t->set_borderColor(0xFF00FF00);
    t->set_borderSize(3);
    EXPECT_FALSE(t->regenPending()) << "unchanged values, and border fields without a style";
    // These setters together leave one pending rebuild, and the quality of 1.5 is capped at 1.
    t->set_text(std::string("1"));
    t->set_color(0xFF0000);
    t->set_borderStyle(VzTextBorderStyle::OUTLINE);
    t->set_borderQuality(1.5);
    EXPECT_DOUBLE_EQ(t->borderQuality, 1.0);
    EXPECT_TRUE(t->regenPending());
    // The render count must grow with the first measurement and then stay put through get_height,
    // updateHitbox and draw.
    const auto renders = t->textField->renderCount();
    (void)t->get_width(); // measuring regenerates the pending text
    EXPECT_FALSE(t->regenPending());
    const auto afterRebuild = t->textField->renderCount();
    EXPECT_GT(afterRebuild, renders);
    (void)t->get_height();
    t->updateHitbox();
    t->draw();
    EXPECT_EQ(t->textField->renderCount(), afterRebuild) << "one rebuild for many setters";
}

TEST_F(VzTextTest, WidthZeroGrowsWithTextAndPositiveWidthWraps) {
    // A field width of 0 lets the field size itself to the text; a positive width is kept, and
    // turns wrapping on and auto size off.
    auto t = make<VzText>(0, 0, 0, std::string("ab"), 16);
    const double narrow = t->get_width();
    t->set_text(std::string("abcdefgh"));
    EXPECT_GT(t->get_width(), narrow);
    EXPECT_FALSE(t->get_wordWrap());
    EXPECT_TRUE(t->get_autoSize());

    auto w = make<VzText>(0, 0, 40, std::string("wrap these words please"), 16);
    EXPECT_TRUE(w->get_wordWrap());
    EXPECT_FALSE(w->get_autoSize());
    EXPECT_DOUBLE_EQ(w->get_width(), 40);
    EXPECT_GT(w->textField->get_numLines(), 1);
    EXPECT_GT(w->get_height(), 2 * 16);
}

TEST_F(VzTextTest, TextPixelsUseTheColourWithoutItsAlphaWhileAlphaApplies) {
    auto t = make<VzText>(0, 0, 0, std::string("H"), 20);
    // The 0x80 alpha in the text colour is dropped and the glyphs stay opaque. The sprite's own
    // alpha goes to the colour transform instead.
    t->set_color(static_cast<int32_t>(0x80FF0000u));
    EXPECT_GT(countRgb(pixels(*t), 0xFF0000, 255), 10) << "opaque red: the colour's alpha is ignored";
    t->set_alpha(0.5);
    EXPECT_TRUE(t->useColorTransform);
    EXPECT_DOUBLE_EQ(t->colorTransform.alphaMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(t->colorTransform.redMultiplier, 1) << "colour is in the text, not the transform";
    t->set_alpha(1);
    EXPECT_FALSE(t->useColorTransform);
}

TEST_F(VzTextTest, ShadowCopiesDownRightAndTextAtOrigin) {
    // Both texts have the same width, size and string, so a column found in the plain one is valid
    // in the shadowed one.
    auto plain = make<VzText>(0, 0, 60, std::string("I"), 20);
    auto shadow = make<VzText>(0, 0, 60, std::string("I"), 20);
    shadow->setBorderStyle(VzTextBorderStyle::SHADOW, static_cast<int32_t>(0xFF0000FFu), 2, 1);
    const auto& p = pixels(*plain);
    const auto& s = pixels(*shadow);
    // Becomes the left edge of the letter: the first fully opaque pixel on the middle row, or -1
    // if there is none.
    int textCol = -1;
    const int row = p.height() / 2;
    for (int x = 0; x < p.width() && textCol < 0; ++x)
        if ((p.getPixel32(x, row) >> 24) == 255) textCol = x;
    ASSERT_GE(textCol, 0);
    EXPECT_EQ(s.getPixel32(textCol, row) & 0xFFFFFF, 0xFFFFFFu) << "text stays at (0, 0)";
    EXPECT_GT(countRgb(s, 0x0000FF, 255), 0);
    // The blue copies lie right of the text, none left of it.
    int rightmostText = textCol;
    while ((p.getPixel32(rightmostText + 1, row) >> 24) == 255) ++rightmostText;
    // With size 2 the farthest copy lies 2 right and 2 down, so the pixel 2 past the letter's
    // right edge, 2 rows lower, is shadow.
    EXPECT_EQ(s.getPixel32(rightmostText + 2, row + 2) & 0xFFFFFF, 0x0000FFu);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < textCol; ++x)
            EXPECT_NE(s.getPixel32(x, y) & 0xFFFFFF, 0x0000FFu) << x << "," << y;
}

TEST_F(VzTextTest, OutlineSurroundsTextOnAllSides) {
    for (auto style : {VzTextBorderStyle::OUTLINE, VzTextBorderStyle::OUTLINE_FAST}) {
        auto t = make<VzText>(0, 0, 60, std::string("I"), 20);
        t->setBorderStyle(style, static_cast<int32_t>(0xFF00FF00u), 2, 1);
        const auto& b = pixels(*t);
        const int row = b.height() / 2;
        int first = -1, last = -1;
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, row) & 0xFFFFFF) == 0xFFFFFF && (b.getPixel32(x, row) >> 24) == 255) {
                if (first < 0) first = x;
                last = x;
            }
        // A border of 2 needs two columns left of the letter. The check also keeps first - 2
        // inside the bitmap and catches a row where no white was found.
        ASSERT_GE(first, 2) << toString(style);
        EXPECT_EQ(b.getPixel32(first - 2, row) & 0xFFFFFF, 0x00FF00u) << toString(style);
        EXPECT_EQ(b.getPixel32(last + 2, row) & 0xFFFFFF, 0x00FF00u) << toString(style);
    }
}

TEST_F(VzTextTest, TranslucentBorderIsCompositedOnce) {
    // The border's alpha is 0x80. Overlapping passes drawn straight onto each other would add up,
    // 128 + 128 * 127 / 255 being about 192, so the alpha may apply only once per pixel.
    auto t = make<VzText>(0, 0, 60, std::string("I"), 20);
    t->setBorderStyle(VzTextBorderStyle::OUTLINE, static_cast<int32_t>(0x8000FF00u), 3, 1);
    const auto& b = pixels(*t);
    int half = 0, maxA = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint32_t p = b.getPixel32(x, y);
            // Anti-aliased rims have a lower alpha; the 0x70 floor keeps them out of both figures.
            if ((p & 0xFFFFFF) == 0x00FF00 && (p >> 24) > 0x70) {
                half += std::abs(int(p >> 24) - 0x80) <= 1;
                maxA = std::max(maxA, int(p >> 24));
            }
        }
    ASSERT_GE(maxA, 0);
    EXPECT_LE(maxA, 0x81) << "overlapping passes must not darken each other";
    EXPECT_GT(half, 20);
}

TEST_F(VzTextTest, BorderPassesFollowSizeAndQuality) {
    // Quality 0.4 with size 2: one pass of 2 pixels, so 1 pixel off the text is border-free on
    // the shadow's diagonal while 2 pixels is covered.
    auto t = make<VzText>(0, 0, 60, std::string("I"), 20);
    t->setBorderStyle(VzTextBorderStyle::SHADOW, static_cast<int32_t>(0xFF0000FFu), 2, 0.4);
    auto full = make<VzText>(0, 0, 60, std::string("I"), 20);
    full->setBorderStyle(VzTextBorderStyle::SHADOW, static_cast<int32_t>(0xFF0000FFu), 2, 1);
    EXPECT_LT(countRgb(pixels(*t), 0x0000FF), countRgb(pixels(*full), 0x0000FF));
}

TEST_F(VzTextTest, SetFormatDefaultsLeaveBorderAlphaButDrawNoBorder) {
    auto t = make<VzText>(0, 0, 0, std::string("x"), 8);
    // Only a size and a colour are given here; alignment comes out as left and the border style as
    // NONE.
    t->setFormat(std::nullopt, 20, static_cast<int32_t>(0xFFFFFF00u));
    EXPECT_EQ(t->borderStyle, VzTextBorderStyle::NONE);
    EXPECT_EQ(t->get_size(), 20);
    EXPECT_EQ(t->get_alignment().value, "left");
    EXPECT_GT(countRgb(pixels(*t), 0xFFFF00, 255), 0);
    t->set_alignment("center");
    EXPECT_EQ(t->get_alignment().value, "center");
}

TEST_F(VzTextTest, MarkupAndFormatRanges) {
    // The ranges are character positions in the text with its markers removed, with an exclusive
    // end.
    struct Case {
        std::string input, marker, text;
        std::vector<std::pair<int, int>> ranges;
    };
    // The same marker opens and closes. In "hello ^world^" the markers go and "world" covers 6 to
    // 11. An unclosed marker gives an end of -1. In the fourth case the closing tag is ordinary
    // text, so the range runs on to the next marker: the accented letter, four characters and x
    // make 6, with the accented letter counted as one and not by its bytes.
    const std::vector<Case> cases = {
        {"hello ^world^", "^", "hello world", {{6, 11}}},
        {"a ^b", "^", "a b", {{2, -1}}},
        {"^ab^ cd ^ef^", "^", "ab cd ef", {{0, 2}, {6, 8}}},
        {"<r>é</r>x<r>y", "<r>", "é</r>xy", {{0, 6}}},
        {"plain", "^", "plain", {}},
    };
    for (const auto& c : cases) {
        auto t = make<VzText>(0, 0, 0, std::string("old"), 16);
        auto f = make<VzTextFormat>(0xFF0000);
        t->applyMarkup(c.input, {make<VzTextFormatMarkerPair>(f, c.marker)});
        EXPECT_EQ(t->text, c.text) << c.input;
        std::vector<std::pair<int, int>> got;
        for (const auto& r : t->formatRanges()) got.emplace_back(r->range.start, r->range.end);
        EXPECT_EQ(got, c.ranges) << c.input;
        t->regenGraphic(); // ranges past the end are skipped, ends cut to the length
    }
    auto t = make<VzText>(0, 0, 0, std::string("keep"), 16);
    // With an empty rule list even the new string is not taken over; the old text stays.
    t->applyMarkup("^x^", {});
    EXPECT_EQ(t->text, "keep") << "no rules: nothing at all";
}

TEST_F(VzTextTest, RangesColourTheirCharacters) {
    auto t = make<VzText>(0, 0, 0, std::string("II"), 20);
    auto red = make<VzTextFormat>(0xFF0000);
    // Range 1 to 2 covers the second letter alone, so both colours must appear in one picture.
    t->addFormat(red, 1, 2);
    const auto& b = pixels(*t);
    EXPECT_GT(countRgb(b, 0xFF0000, 255), 5);
    EXPECT_GT(countRgb(b, 0xFFFFFF, 255), 5);
    t->clearFormats();
    EXPECT_EQ(countRgb(pixels(*t), 0xFF0000, 255), 0);
}

TEST_F(VzTextTest, RemoveFormatSplitsTrimsAndRemoves) {
    struct Case {
        int start, end;
        std::vector<std::pair<int, int>> left;
    };
    // Removing 2 to 4 from 0 to 10 splits it into 0 to 2 and 4 to 10, a cut at either end trims
    // it, and the full span removes it. 10 to 12 meets only the exclusive end, so nothing changes.
    const std::vector<Case> cases = {
        {2, 4, {{0, 2}, {4, 10}}}, {0, 4, {{4, 10}}}, {6, 10, {{0, 6}}}, {0, 10, {}}, {10, 12, {{0, 10}}}};
    for (const auto& c : cases) {
        auto t = make<VzText>(0, 0, 0, std::string("0123456789"), 8);
        auto f = make<VzTextFormat>(0xFF0000);
        // A second format over the same characters shows that removal goes by format as well as
        // position; it is the extra 1 in the size check.
        auto other = make<VzTextFormat>(0x00FF00);
        t->addFormat(f, 0, 10);
        t->addFormat(other, 0, 10);
        t->removeFormat(f, c.start, c.end);
        std::vector<std::pair<int, int>> got;
        for (const auto& r : t->formatRanges())
            if (r->format == f) got.emplace_back(r->range.start, r->range.end);
        EXPECT_EQ(got, c.left) << c.start << "-" << c.end;
        EXPECT_EQ(t->formatRanges().size(), got.size() + 1) << "other formats are untouched";
    }
    auto t = make<VzText>(0, 0, 0, std::string("0123456789"), 8);
    auto f = make<VzTextFormat>();
    // Without positions, removeFormat drops both ranges of the format.
    t->addFormat(f, 0, 3)->addFormat(f, 5, 8)->removeFormat(f);
    EXPECT_TRUE(t->formatRanges().empty());
}

TEST_F(VzTextTest, OldBitmapsLeaveTheCache) {
    auto t = make<VzText>(0, 0, 0, std::string("0"), 16);
    const auto before = cache()._cache.size();
    for (int i = 0; i < 1000; ++i) {
        // Multiples of 7919 give a new string from the second pass on, so the text is rebuilt each
        // time. The replaced bitmap has to leave the cache, or the count would grow by about a
        // thousand.
        t->set_text(std::to_string(i * 7919));
        t->regenGraphic();
    }
    EXPECT_EQ(cache()._cache.size(), before);
    EXPECT_TRUE(t->get_embedded());
    EXPECT_TRUE(t->get_embedded());
    t->destroy();
    // A destroyed text has no field: these getters answer 0 or false, and setting text or
    // regenerating must still run without one.
    EXPECT_EQ(t->textField, nullptr);
    EXPECT_DOUBLE_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
    t->set_text(std::string("after"));
    t->regenGraphic();
}

TEST_F(VzTextTest, StampOnAtlasDrawsFromTheAtlasWhenItFits) {
    auto t = make<VzText>(0, 0, 0, std::string("Stamp"), 16);
    const auto roomy = make<graphics::atlas::VzAtlas>("text", false, 1, false, math::VzPoint::get(128, 128),
                                                      math::VzPoint::get(256, 256));
    t->regenGraphic();
    // Taken after the rebuild and before stamping, to show that moving to the atlas keeps the
    // frame size.
    const int32_t width = t->frameWidth;
    const int32_t height = t->frameHeight;
    ASSERT_TRUE(t->stampOnAtlas(*roomy));
    EXPECT_EQ(t->graphic, roomy->get_graphic()) << "the text now draws from the atlas";
    EXPECT_EQ(t->frameWidth, width);
    EXPECT_EQ(t->frameHeight, height);

    auto wide = make<VzText>(0, 0, 0, std::string("A line far too wide for a tiny atlas"), 16);
    const auto tiny = make<graphics::atlas::VzAtlas>("tiny", false, 1, false, math::VzPoint::get(16, 16),
                                                     math::VzPoint::get(16, 16));
    EXPECT_FALSE(wide->stampOnAtlas(*tiny));
}

// Any length becomes a side a bitmap can be made with: nothing of nothing, the whole pixels of a
// length, the limit past it, wherever the length comes from.
TEST(BitmapSideTest, AnyLengthClampsToASideABitmapTakes) {
    // Lowers the bitmap limit to 96 pixels a side, so the cases can go past it cheaply.
    const SmallBitmaps small(96);
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut, not rounded: 95.9 gives 95 and 0.5 gives 0. NaN and negatives give 0,
    // while infinity and 3e9, which no 32-bit int can hold, give the limit.
    const struct {
        double length;
        int side;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {-1, 0},
                 {-inf, 0},
                 {0, 0},
                 {0.5, 0},
                 {1, 1},
                 {95.9, 95},
                 {96, 96},
                 {96.5, 96},
                 {3e9, 96},
                 {1e300, 96},
                 {inf, 96}};
    for (const auto& c : cases) EXPECT_EQ(platform::BitmapData::clampSide(c.length), c.side) << c.length;
    EXPECT_EQ(platform::BitmapData::clampSide(std::ceil(0.5)), 1) << "rounded up by a caller covering it";
}

// A text that lays out larger than a bitmap may be shows what fits and goes on: one long line, a
// column of line breaks (either kind), a long text wrapped to a width, and a width beyond the
// limit, each with and without a border that copies the text around.
TEST_F(VzTextTest, TextBeyondTheBitmapLimitIsCutToIt) {
    const SmallBitmaps small(96);
    struct Case {
        const char* what;
        double fieldWidth;
        std::string text;
    };
    std::string lines, returns, words;
    for (int i = 0; i < 40; ++i) {
        lines += "line\n";
        returns += "line\r";
        words += "short words ";
    }
    const Case cases[] = {{"one long line", 0, std::string(200, 'W')},
                          {"line breaks", 0, lines},
                          {"carriage returns", 0, returns},
                          {"wrapped words", 60, words},
                          {"a field wider than a bitmap", 5000, "wide"},
                          {"a field wider than the int range", 3e9, "wide"}};
    for (const Case& c : cases)
        for (const auto style : {VzTextBorderStyle::NONE, VzTextBorderStyle::OUTLINE}) {
            SCOPED_TRACE(std::string(c.what) + " " + toString(style));
            Ref<VzText> t;
            ASSERT_NO_THROW({
                t = make<VzText>(0, 0, c.fieldWidth, c.text, 16);
                t->setBorderStyle(style, static_cast<int32_t>(0x8000FF00u), 2, 1);
                t->regenGraphic();
                t->draw();
            });
            EXPECT_LE(t->graphic->width, 96);
            EXPECT_LE(t->graphic->height, 96);
            // A cut text must not come out blank, so at least one opaque white pixel is required.
            EXPECT_GT(countRgb(pixels(*t), 0xFFFFFF, 255), 0) << "the part that fits is drawn";
        }
}

} // namespace
} // namespace vztest
