/*
 * Checks text layout and drawing with the DejaVu Sans faces installed on the system. Before each
 * test the fixture fills the shared font registry with the regular and the bold face, and its
 * field helper builds a text field in a known format. Layout is checked against advances and
 * metrics read straight from the font, and drawing by reading pixels back from the field's bitmap.
 * Many tests build two fields by different routes and require the same result, which guards
 * shortcuts such as partial layout, cached glyphs and skipped redraws.
 */
#include "platform/display/TextField.h"

#include "kit/Error.h"
#include "platform/display/Assets.h"
#include "platform/display/Font.h"
#include "platform/display/Sprite.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::BitmapData;
using platform::Font;
using platform::Matrix;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using platform::TextFormatAlign;
using platform::TextLayout;
using vudizi::make;
using vudizi::Ref;

namespace {

const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Bounding box of drawn pixels, with both ends inclusive. It starts inside out, so the first pixel
// found sets all four sides, and maxX stays at -1 when nothing was drawn.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    [[nodiscard]] bool any() const { return maxX >= 0; }
};

// Scans the bitmap for the bounds of its ink. The default colour means any colour; it cannot clash
// with a real filter, because the comparison uses only the lower 24 bits.
Ink inkOf(BitmapData& b, std::uint32_t rgb = 0xFFFFFFFF) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const std::uint32_t p = b.getPixel32(x, y);
            // Pixels less than about half opaque are skipped, so faint antialiased edges do not
            // widen the box.
            if ((p >> 24) < 128) continue;
            if (rgb != 0xFFFFFFFF && (p & 0xFFFFFF) != rgb) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

class TextFieldTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs with a
        // null font.
        ASSERT_TRUE(std::filesystem::exists(SANS)) << "fonts-dejavu-core is missing";
        // The registry is static and shared by the process, so fonts left by other tests must go
        // before these two are added.
        Font::clearRegistry();
        sans = Font::fromFile(SANS);
        Font::registerFont(sans);
        Font::registerFont(Font::fromFile(SANS_BOLD));
    }
    void TearDown() override { Font::clearRegistry(); }

    // Makes a black text in the regular face. The default format is set before the text so that
    // the text takes it.
    Ref<TextField> field(const std::string& text, double size = 20) {
        auto f = make<TextField>();
        auto format = make<TextFormat>("DejaVu Sans", size, 0x000000u);
        f->set_defaultTextFormat(format);
        f->set_text(text);
        return f;
    }
    // Sums the advances of the regular face without kerning. It therefore predicts a line's width
    // only for plain text in that face.
    double advances(const std::u32string& s, double size) {
        double w = 0;
        for (char32_t c : s) w += sans->glyph(c, size, false, false).advance;
        return w;
    }

    Ref<Font> sans;
};

} // namespace

TEST_F(TextFieldTest, FontNamesAndStyles) {
    EXPECT_EQ(sans->get_fontName(), "DejaVu Sans");
    EXPECT_EQ(sans->get_fontStyle(), platform::FontStyle::REGULAR);
    const Font::Face bold = Font::resolve("DejaVu Sans", true, false);
    ASSERT_TRUE(bold.font);
    EXPECT_EQ(bold.font->get_fontStyle(), platform::FontStyle::BOLD);
    // The registered bold face answers the request, so no bold has to be faked.
    EXPECT_FALSE(bold.synthBold);
    const Font::Face boldItalic = Font::resolve("DejaVu Sans", true, true);
    // No bold italic face is registered. The bold face is chosen and only its slant is faked,
    // which keeps the real bold shapes.
    EXPECT_EQ(boldItalic.font->get_fontStyle(), platform::FontStyle::BOLD);
    EXPECT_TRUE(boldItalic.synthItalic);
    // The full name selects the bold face even though the bold flag is false.
    EXPECT_EQ(Font::resolve("DejaVu Sans Bold", false, false).font, bold.font);
    // An unknown name resolves to the regular face instead of failing, and the fallback test below
    // relies on this.
    EXPECT_EQ(Font::resolve("No Such Font", false, false).font, sans);
    EXPECT_EQ(Font::enumerateFonts().size(), 2u);
}

TEST_F(TextFieldTest, BadFontBytesAreAClearError) {
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    try {
        (void)Font::fromBytes(junk);
        FAIL() << "no error";
    } catch (const vudizi::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Font data is not a readable font");
    }
    EXPECT_THROW((void)Font::fromBytes({}), vudizi::Error);
}

TEST_F(TextFieldTest, SingleLineMetricsAndAutoSize) {
    Ref<TextField> f = field("Hello, world");
    const Font::Metrics m = sans->metrics(20);
    EXPECT_DOUBLE_EQ(f->get_textWidth(), advances(U"Hello, world", 20));
    EXPECT_DOUBLE_EQ(f->get_textHeight(), m.ascent + m.descent);
    EXPECT_EQ(f->get_numLines(), 1);
    // A field is 100 wide until told otherwise, whatever its text. Only auto size ties the width
    // to the text.
    EXPECT_DOUBLE_EQ(f->get_width(), 100.0);
    f->set_autoSize(TextFieldAutoSize::LEFT);
    // The 4 is a gutter of 2 pixels on each side, the same 2 at which lines start in the tests
    // below.
    EXPECT_DOUBLE_EQ(f->get_width(), f->get_textWidth() + 4);
    EXPECT_DOUBLE_EQ(f->get_height(), f->get_textHeight() + 4);
    // The bitmap rounds up to whole pixels, so a width of 104.3 would need 105 columns. Rounding
    // down would cut the last one.
    EXPECT_EQ(f->bitmap()->width(), static_cast<int>(std::ceil(f->get_width())));
}

TEST_F(TextFieldTest, WordWrapBreaksAtSpacesWithinTheWidth) {
    Ref<TextField> f = field("the quick brown fox jumps over the lazy dog", 16);
    f->set_wordWrap(true);
    f->set_width(120);
    ASSERT_GT(f->get_numLines(), 2);
    double height = 0;
    for (int i = 0; i < f->get_numLines(); ++i) {
        const auto lm = f->getLineMetrics(i);
        // The gutters take 4 of the 120 pixels, which leaves 116 for the text of a line.
        EXPECT_LE(lm.width, 120 - 4) << "line " << i;
        EXPECT_DOUBLE_EQ(lm.x, 2.0);
        height += lm.height;
    }
    EXPECT_DOUBLE_EQ(f->get_textHeight(), height);
    // Every line after the first starts right after a space.
    const std::string text = f->get_text();
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const auto box = f->getCharBoundaries(i);
        ASSERT_TRUE(box);
        // An exact comparison works because a left-aligned line starts at exactly 2. The first
        // character is left out since nothing precedes it. The text is ASCII, so byte and
        // character indexes agree.
        if (i > 0 && box->x == 2.0) {
            EXPECT_EQ(text[i - 1], ' ') << "at " << i;
        }
    }
    // A word wider than the line is broken by characters.
    Ref<TextField> g = field("Supercalifragilistic", 16);
    g->set_wordWrap(true);
    g->set_width(60);
    EXPECT_GT(g->get_numLines(), 2);
    // 60 less the gutters leaves 56, and the limit holds even though the word has no space to
    // break at.
    EXPECT_LE(g->get_textWidth(), 56.0);
}

TEST_F(TextFieldTest, MultiLineTextWithLeading) {
    Ref<TextField> f = field("one\ntwo\r\nthree\n");
    // A carriage return with its line feed counts as one break, and the final line feed opens a
    // fourth, empty line.
    EXPECT_EQ(f->get_numLines(), 4);
    const Font::Metrics m = sans->metrics(20);
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 4 * (m.ascent + m.descent));
    // The widest line sets the text width. The match with "three" also shows that the line breaks
    // add no width.
    EXPECT_DOUBLE_EQ(f->get_textWidth(), advances(U"three", 20));
    auto leading = make<TextFormat>();
    leading->leading = 5.0;
    // Fields left unset in a format change nothing, so the size stays 20 and only the leading is
    // added.
    f->setTextFormat(leading);
    // Leading goes between lines: four lines have three gaps, so 15 is added and not 20.
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 4 * (m.ascent + m.descent) + 3 * 5.0);
    EXPECT_DOUBLE_EQ(f->getLineMetrics(1).height, m.ascent + m.descent + 5.0);
    // Four lines have indexes 0 to 3, so both 4 and -1 are out of range and throw.
    EXPECT_THROW((void)f->getLineMetrics(4), vudizi::Error);
    EXPECT_THROW((void)f->getLineMetrics(-1), vudizi::Error);
}

TEST_F(TextFieldTest, AlignmentMovesThePixels) {
    struct Case {
        TextFormatAlign align;
        double expectLeft;
    };
    Ref<TextField> probe = field("Score: 1200");
    const double w = probe->get_textWidth();
    // A width of 200 leaves 196 between the gutters. A text 110 wide would start at 2, at 2 + 43 =
    // 45 when centred, and at 2 + 86 = 88 when right aligned.
    for (const Case& c : {Case{TextFormatAlign::LEFT, 2.0}, Case{TextFormatAlign::CENTER, 2 + (196 - w) / 2},
                          Case{TextFormatAlign::RIGHT, 2 + 196 - w}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Ref<TextField> f = field("Score: 1200");
        f->set_width(200);
        auto format = make<TextFormat>();
        format->align = c.align;
        f->setTextFormat(format);
        EXPECT_DOUBLE_EQ(f->getLineMetrics(0).x, c.expectLeft);
        const Ink ink = inkOf(*f->bitmap());
        ASSERT_TRUE(ink.any());
        // The ink of "S" starts within its side bearing of the line's start.
        EXPECT_NEAR(ink.minX, c.expectLeft, 3.0);
        // The right end is checked as well, so a drawing that starts in the right place but is
        // stretched or cut fails too.
        EXPECT_NEAR(ink.maxX, c.expectLeft + w, 3.0);
    }
}

TEST_F(TextFieldTest, JustifyFillsWrappedLinesButNotTheLast) {
    Ref<TextField> f = field("aa bb cc dd ee ff gg hh", 16);
    f->set_wordWrap(true);
    f->set_width(100);
    auto format = make<TextFormat>();
    format->align = TextFormatAlign::JUSTIFY;
    f->setTextFormat(format);
    ASSERT_GT(f->get_numLines(), 1);
    // A justified line is widened to the full 96 pixels between the gutters, while the last line
    // keeps its natural width.
    EXPECT_DOUBLE_EQ(f->getLineMetrics(0).width, 96.0);
    EXPECT_LT(f->getLineMetrics(f->get_numLines() - 1).width, 96.0);
}

TEST_F(TextFieldTest, AutoSizeKeepsTheNamedEdge) {
    struct Case {
        TextFieldAutoSize mode;
        double anchor; // 0 left edge, 0.5 centre, 1 right edge
    };
    for (const Case& c : {Case{TextFieldAutoSize::LEFT, 0}, Case{TextFieldAutoSize::CENTER, 0.5},
                          Case{TextFieldAutoSize::RIGHT, 1}}) {
        SCOPED_TRACE(c.anchor);
        Ref<TextField> f = field("abc");
        f->set_x(100);
        f->set_width(200);
        // The point that must stay put: 100 for the left edge, 200 for the centre and 300 for the
        // right edge.
        const double before = 100 + 200 * c.anchor;
        f->set_autoSize(c.mode);
        const double w = f->get_width();
        // If the field shrank to a width of 40, x would stay at 100 for LEFT, become 180 for
        // CENTER and 260 for RIGHT. Auto size thus changes x as well as the width.
        EXPECT_DOUBLE_EQ(f->get_x() + w * c.anchor, before);
        // Drawn in its parent, the ink sits at the kept edge (inside the gutter).
        auto parent = make<platform::Sprite>();
        parent->addChild(f);
        auto canvas = make<BitmapData>(400, 40, true, 0);
        canvas->draw(*parent);
        const Ink ink = inkOf(*canvas);
        ASSERT_TRUE(ink.any());
        // maxX is inclusive, so 1 is added to get the right edge of the ink.
        const double inkAnchor = ink.minX + (ink.maxX + 1 - ink.minX) * c.anchor;
        // The gutter moves the expected ink 2 pixels inwards: 2 to the right for the left edge,
        // none for the centre and 2 to the left for the right edge.
        EXPECT_NEAR(inkAnchor, before + 2 - 4 * c.anchor, 3.0);
    }
}

TEST_F(TextFieldTest, RangeFormatChangesOnlyItsCharacters) {
    Ref<TextField> plain = field("AAAAAA");
    Ref<TextField> f = field("AAAAAA");
    auto red = make<TextFormat>();
    red->color = 0xFF0000u;
    // The end index is exclusive, so characters 2 and 3 turn red. The start of character 4
    // therefore bounds the red ink on the right.
    f->setTextFormat(red, 2, 4);
    EXPECT_DOUBLE_EQ(f->get_textWidth(), plain->get_textWidth());
    const auto c2 = f->getCharBoundaries(2);
    const auto c4 = f->getCharBoundaries(4);
    ASSERT_TRUE(c2 && c4);
    const Ink redInk = inkOf(*f->bitmap(), 0xFF0000);
    ASSERT_TRUE(redInk.any());
    // One pixel of slack lets a glyph's edge reach slightly outside its advance box.
    EXPECT_GE(redInk.minX, static_cast<int>(c2->x) - 1);
    EXPECT_LE(redInk.maxX, static_cast<int>(c4->x) + 1);
    // Outside the range the pixels are exactly those of the plain text.
    BitmapData& a = *f->bitmap();
    BitmapData& b = *plain->bitmap();
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Columns within 2 pixels of the range are skipped, since red and black ink may meet
            // there. Everywhere else a change of colour must not move or alter a single pixel.
            if (x >= c2->x - 2 && x <= c4->x + 2) continue;
            ASSERT_EQ(a.getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
        }
    }
    // A bold range widens only itself: characters before it stay put.
    auto bold = make<TextFormat>();
    bold->bold = true;
    Ref<TextField> g = field("AAAAAA");
    g->setTextFormat(bold, 2, 4);
    EXPECT_DOUBLE_EQ(g->getCharBoundaries(1)->x, plain->getCharBoundaries(1)->x);
    // Character 5 lies after the bold range and is pushed right by its wider glyphs.
    EXPECT_GT(g->getCharBoundaries(5)->x, plain->getCharBoundaries(5)->x);
    EXPECT_TRUE(*g->getTextFormat(2, 4)->bold);
    // Characters 0 and 1 are not bold but 2 and 3 are. A range without one common value reports no
    // value, so callers must test it before reading.
    EXPECT_FALSE(g->getTextFormat(0, 4)->bold.has_value());
}

TEST_F(TextFieldTest, SetTextFormatIndexRules) {
    struct Case {
        int begin, end;
        std::vector<bool> changed;
    };
    // Both indexes at -1 mean the whole text. A begin of -1 alone starts at 0, and an end of -1
    // alone picks the single character at begin. An end past the text is cut to its length. A
    // range that is empty, reversed or starts past the end changes nothing and does not throw.
    const std::vector<Case> cases{
        {-1, -1, {true, true, true, true}},   {-1, 2, {true, true, false, false}},
        {2, -1, {false, false, true, false}}, {1, 3, {false, true, true, false}},
        {2, 2, {false, false, false, false}}, {3, 1, {false, false, false, false}},
        {4, 6, {false, false, false, false}}, {2, 99, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.begin) + ", " + std::to_string(c.end));
        Ref<TextField> f = field("abcd");
        auto u = make<TextFormat>();
        u->underline = true;
        f->setTextFormat(u, c.begin, c.end);
        // A range of one character cannot be mixed, so the optional value is read without a test.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(*f->getTextFormat(i, i + 1)->underline, c.changed[i]) << i;
    }
}

TEST_F(TextFieldTest, MultibyteTextCountsCharacters) {
    Ref<TextField> f = field("h\xC3\xA9llo \xE2\x9C\x93!");
    // The text is 11 bytes long but 8 characters: the accented letter takes two bytes and the
    // check mark three. All indexes in this interface count characters.
    EXPECT_EQ(f->get_length(), 8);
    auto red = make<TextFormat>();
    red->color = 0xFF0000u;
    f->setTextFormat(red, 1, 2);
    EXPECT_EQ(*f->getTextFormat(1, 2)->color, 0xFF0000u);
    // The neighbour stays black. Indexing by bytes would have coloured only half of the accented
    // letter or shifted the range.
    EXPECT_EQ(*f->getTextFormat(2, 3)->color, 0u);
    const auto e = f->getCharBoundaries(1);
    const auto l = f->getCharBoundaries(2);
    ASSERT_TRUE(e && l);
    EXPECT_DOUBLE_EQ(l->x, e->x + sans->glyph(U'\u00e9', 20, false, false).advance);
    EXPECT_TRUE(f->getCharBoundaries(7));
    // Index 8 equals the length, and it gives an empty result where getLineMetrics would throw.
    EXPECT_FALSE(f->getCharBoundaries(8));
    // The red ink is the one character "é".
    const Ink ink = inkOf(*f->bitmap(), 0xFF0000);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, static_cast<int>(e->x) - 1);
    EXPECT_LE(ink.maxX, static_cast<int>(l->x) + 1);
}

TEST_F(TextFieldTest, Utf8DecodingReplacesBadBytes) {
    EXPECT_EQ(TextLayout::decodeUtf8("a\xC3\xA9"), U"a\u00e9");
    EXPECT_EQ(TextLayout::decodeUtf8("\xF0\x9F\x8E\xB5"), U"\U0001F3B5");
    // A lead byte with nothing after it yields one replacement character, and the decoder must not
    // read past the end of the string.
    EXPECT_EQ(TextLayout::decodeUtf8("\xC3"), U"\uFFFD");
    // An overlong form of the slash. It is rejected and each of its bytes is replaced, so the text
    // never gains a character hidden in a longer encoding.
    EXPECT_EQ(TextLayout::decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    // This sequence would encode a surrogate, which UTF-8 forbids, so its three bytes give three
    // replacements.
    EXPECT_EQ(TextLayout::decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(TextLayout::encodeUtf8(U"h\u00e9\u2713\U0001F3B5"), "h\xC3\xA9\xE2\x9C\x93\xF0\x9F\x8E\xB5");
}

TEST_F(TextFieldTest, SameTextDrawsTheSamePixelsAndUnchangedTextCostsNothing) {
    Ref<TextField> a = field("Score: 123456 | Misses: 7");
    Ref<TextField> b = field("Score: 123456 | Misses: 7");
    a->set_width(300);
    b->set_width(300);
    const auto pa = a->bitmap()->data();
    const auto pb = b->bitmap()->data();
    // The sizes must match first, because the comparison below takes its length from the first
    // range alone.
    ASSERT_EQ(pa.size(), pb.size());
    EXPECT_TRUE(std::equal(pa.begin(), pa.end(), pb.begin()));
    EXPECT_TRUE(inkOf(*a->bitmap()).any());

    // Taken after the first drawing, so the checks below measure only the work done since.
    const int renders = a->renderCount();
    const std::size_t glyphs = sans->cachedGlyphCount();
    const std::uint64_t version = a->bitmap()->version();
    for (int i = 0; i < 5; ++i) {
        // Setting the same text must not mark the field as changed. Otherwise a score rewritten on
        // each frame would be drawn again each time.
        a->set_text("Score: 123456 | Misses: 7");
        (void)a->get_textWidth();
        (void)a->bitmap();
    }
    EXPECT_EQ(a->renderCount(), renders);
    EXPECT_EQ(a->bitmap()->version(), version);
    // The new text uses the same digits in another order. It needs exactly one new drawing and no
    // new glyphs.
    a->set_text("Score: 654321 | Misses: 7");
    (void)a->bitmap();
    EXPECT_EQ(a->renderCount(), renders + 1);
    // Every glyph was already rasterised once.
    EXPECT_EQ(sans->cachedGlyphCount(), glyphs);
}

TEST_F(TextFieldTest, UnknownFontFallsBackToTheDefault) {
    Ref<TextField> known = field("Fallback");
    Ref<TextField> unknown = make<TextField>();
    unknown->set_defaultTextFormat(make<TextFormat>("No Such Font", 20.0, 0x000000u));
    unknown->set_text("Fallback");
    EXPECT_DOUBLE_EQ(unknown->get_textWidth(), known->get_textWidth());
    const auto pa = known->bitmap()->data();
    const auto pb = unknown->bitmap()->data();
    // Passing both ends makes this comparison fail on different sizes too.
    EXPECT_TRUE(std::equal(pa.begin(), pa.end(), pb.begin(), pb.end()));
}

TEST_F(TextFieldTest, DrawsIntoABitmapThroughAMatrix) {
    Ref<TextField> f = field("Hi");
    f->set_autoSize(TextFieldAutoSize::LEFT);
    const Ink own = inkOf(*f->bitmap());
    auto target = make<BitmapData>(120, 60, true, 0);
    Matrix m;
    // A shift by whole pixels needs no blending between pixels, so the ink box must move by
    // exactly 30 and 10.
    m.translate(30, 10);
    target->draw(*f, m);
    const Ink drawn = inkOf(*target);
    EXPECT_EQ(drawn.minX, own.minX + 30);
    EXPECT_EQ(drawn.minY, own.minY + 10);
    EXPECT_EQ(drawn.maxX, own.maxX + 30);
}

TEST_F(TextFieldTest, EmptyTextHasOneLineAndNoHeight) {
    Ref<TextField> f = field("");
    EXPECT_EQ(f->get_numLines(), 1);
    EXPECT_DOUBLE_EQ(f->get_textWidth(), 0.0);
    // An empty text still counts as one line but has no height, while a single space has the
    // height of a full line. Code that places things below a field must allow for the zero.
    EXPECT_DOUBLE_EQ(f->get_textHeight(), 0.0);
    f->set_text(" ");
    const Font::Metrics m = sans->metrics(20);
    EXPECT_DOUBLE_EQ(f->get_textHeight(), m.ascent + m.descent);
}

TEST_F(TextFieldTest, GlyphCacheStaysBoundedWhenTheSizeKeepsChanging) {
    Ref<TextField> f = field("Zoom");
    for (int i = 0; i < 300; ++i) {
        auto size = make<TextFormat>();
        // Sizes run from 10 to 84.75 in quarter steps. Three distinct letters at 300 sizes would
        // leave 900 glyphs if none were dropped, far above the limit of 256.
        size->size = 10 + i * 0.25;
        f->setTextFormat(size);
        (void)f->bitmap();
    }
    EXPECT_LE(sans->cachedGlyphCount(), 64u * 4u);
}

TEST_F(TextFieldTest, FontAssetsRegisterUnderTheirName) {
    // The fixture has already registered a bold face of the same name. Without clearing it, the
    // lookup below could find that one and not the font loaded as an asset.
    Font::clearRegistry();
    vztest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets/fonts");
    std::filesystem::create_directories(dir.path() / "manifest");
    std::filesystem::copy_file(SANS_BOLD, dir.path() / "assets/fonts/bold.ttf");
    // The manifest gives only the root folder and lists no files. The font is then asked for by
    // its path below the asset root. The temporary stream closes here, before the library is
    // loaded.
    std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    // The asset library is static state, so it is reset before use and again at the end, when the
    // temporary folder is about to vanish.
    platform::Assets::reset();
    platform::Assets::setRoot(dir.path());
    platform::Assets::loadLibrary("default");
    Ref<Font> font = platform::Assets::getFont("assets/fonts/bold.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), "DejaVu Sans");
    EXPECT_EQ(font->get_fontStyle(), platform::FontStyle::BOLD);
    // Fetching the asset also registers it: the lookup by name returns the same object, and so
    // does a second fetch.
    EXPECT_EQ(Font::resolve("DejaVu Sans", true, false).font, font);
    EXPECT_EQ(platform::Assets::getFont("assets/fonts/bold.ttf"), font);
    platform::Assets::reset();
}

TEST_F(TextFieldTest, AHugeTextGetsABoundedBitmap) {
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "line of text that is quite long indeed, over and over again\n";
    Ref<TextField> f = field(lines, 40);
    f->set_autoSize(TextFieldAutoSize::LEFT);
    // The field reports the full height of its text. Only the bitmap is limited, so its size must
    // not be taken for the size of the field.
    EXPECT_GT(f->get_height(), 100000.0);
    const Ref<BitmapData>& b = f->bitmap();
    // The limit is on the area, 16,777,216 pixels, and not on each side. One factor is widened
    // first so that the product is computed in 64 bits.
    EXPECT_LE(static_cast<long long>(b->width()) * b->height(), 4096LL * 4096LL);
    EXPECT_GT(b->height(), 0);
}

namespace {

// Which columns of a field's look hold any ink.
std::vector<bool> inkColumns(BitmapData& b) {
    // Rows are folded together, so two looks that differ only vertically compare equal, while a
    // different bitmap width makes the vectors unequal.
    std::vector<bool> columns(static_cast<std::size_t>(b.width()), false);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, y) >> 24) >= 128) columns[static_cast<std::size_t>(x)] = true;
    return columns;
}

} // namespace

TEST_F(TextFieldTest, HorizontalScrollStaysWithinTheTextAndShiftsItsLook) {
    auto f = field("WWWWWWWWWWWWWWWWWWWW");
    f->set_width(60);
    f->set_height(30);
    const int max = f->get_maxScrollH();
    // The scroll range is what the text and its gutters need beyond the field: a text 380 wide
    // would give 380 + 4 - 60 = 324. Rounding up keeps the last fraction of a pixel reachable.
    EXPECT_EQ(max, static_cast<int>(std::ceil(f->get_textWidth() + 4 - 60)));
    ASSERT_GT(max, 100);
    // Values outside 0 to the maximum are cut to the nearest end and do not throw.
    f->set_scrollH(-5);
    EXPECT_EQ(f->get_scrollH(), 0);
    f->set_scrollH(max + 50);
    EXPECT_EQ(f->get_scrollH(), max);

    // The last letters show at the right edge once scrolled to the end; the text field draws
    // only what is in view, so the look is as wide as the field and no wider.
    auto end = field("WWWWWWWWWWWWWWWWWWWWi");
    end->set_width(60);
    end->set_height(30);
    end->set_scrollH(end->get_maxScrollH());
    auto start = field("iWWWWWWWWWWWWWWWWWWWW");
    start->set_width(60);
    start->set_height(30);
    EXPECT_EQ(end->bitmap()->width(), 60);
    const std::vector<bool> scrolled = inkColumns(*end->bitmap());
    const std::vector<bool> unscrolled = inkColumns(*start->bitmap());
    // One text ends in a narrow letter and the other begins with it, so a field that ignored its
    // scroll position would show up more clearly than with equal letters.
    EXPECT_NE(scrolled, unscrolled);
    // Scrolling back shows the start again, drawn anew.
    const int renders = end->renderCount();
    end->set_scrollH(0);
    (void)end->bitmap();
    // A change of scroll position costs one new drawing, since the bitmap holds only the part in
    // view.
    EXPECT_EQ(end->renderCount(), renders + 1);

    auto fits = field("ab");
    fits->set_width(200);
    EXPECT_EQ(fits->get_maxScrollH(), 0);
    fits->set_scrollH(30);
    EXPECT_EQ(fits->get_scrollH(), 0) << "a text that fits does not scroll";
}

TEST_F(TextFieldTest, ReplacingCharactersLeavesWhatSettingTheEditedTextLeaves) {
    struct Case {
        std::string text;
        int begin, end;
        std::string inserted;
        std::string edited;
    };
    // Indexes count characters and the end is exclusive. Both are cut to the text: 3 to 99 in
    // "Hello" replaces "lo" and gives "Help", and -4 to 1 replaces the "H". Equal indexes insert,
    // as at 5 in "Hello world", and an empty insertion there changes nothing.
    const std::vector<Case> cases = {
        {"Hello world", 5, 5, ", big", "Hello, big world"},
        {"Hello world", 0, 6, "", "world"},
        {"Hello world", 10, 11, "D!", "Hello worlD!"},
        {"Hello", 3, 99, "p", "Help"},
        {"Hello", -4, 1, "J", "Jello"},
        {"Hello", 2, 2, "", "Hello"},
        {"Hello", 1, 2, "e", "Hello"},
        {"h\u00e9llo w\u00f6rld", 1, 2, "a", "hallo w\u00f6rld"},
        {"hello", 5, 5, " \u00e9t\u00e9", "hello \u00e9t\u00e9"},
    };
    for (const Case& c : cases) {
        // Each case runs once with a uniform format and once with a larger size on the first two
        // characters. An edit that reused the old layout in the second run would give wrong
        // widths.
        for (bool styled : {false, true}) {
            auto edited = field(c.text);
            auto reference = field(c.text);
            for (const auto& f : {edited, reference}) {
                f->set_width(300);
                f->set_height(40);
                // A second format on some characters: setting a text drops it, and so must this.
                if (styled) f->setTextFormat(make<TextFormat>(std::nullopt, 30.0), 0, 2);
                (void)f->bitmap();
            }
            // Both fields were already drawn, so the replacement has to bring an existing layout
            // and bitmap up to date and cannot rely on a first drawing.
            edited->replaceText(c.begin, c.end, c.inserted);
            reference->set_text(c.edited);
            const std::string what = c.text + " -> " + c.edited + (styled ? " styled" : "");
            ASSERT_EQ(edited->get_text(), c.edited) << what;
            // Fatal on a mismatch, because the loop below uses one length for both fields.
            ASSERT_EQ(edited->get_length(), reference->get_length()) << what;
            EXPECT_DOUBLE_EQ(edited->get_textWidth(), reference->get_textWidth()) << what;
            for (int i = 0; i < reference->get_length(); ++i) {
                const auto a = edited->getCharBoundaries(i);
                const auto b = reference->getCharBoundaries(i);
                ASSERT_EQ(a.has_value(), b.has_value()) << what << " at " << i;
                if (a) {
                    EXPECT_EQ(*a, *b) << what << " at " << i;
                }
            }
            EXPECT_EQ(edited->bitmap()->data().size(), reference->bitmap()->data().size()) << what;
            EXPECT_TRUE(std::equal(edited->bitmap()->data().begin(), edited->bitmap()->data().end(),
                                   reference->bitmap()->data().begin()))
                << what;
        }
    }
}

TEST_F(TextFieldTest, EveryGlyphsInkStaysWithinTheReachOfItsFace) {
    // Latin text, and glyphs of the face that reach farthest left and right of their pen.
    std::vector<char32_t> sample;
    for (char32_t c = 0x20; c < 0x250; ++c) sample.push_back(c);
    for (char32_t c : {0x0361, 0x0488, 0x0489, 0x0EB1, 0x1671, 0x2031, 0xFDFD, 0x1F634}) sample.push_back(c);
    for (double size : {8.0, 17.5, 33.0}) {
        // The two bits of style run through regular, bold, italic and both. All four are asked of
        // the regular face, so bold and slant are faked and can push ink further out.
        for (int style = 0; style < 4; ++style) {
            const bool bold = (style & 1) != 0;
            const bool italic = (style & 2) != 0;
            const Font::Metrics m = sans->metrics(size, bold, italic);
            for (char32_t c : sample) {
                const Font::Glyph& g = sans->glyph(c, size, bold, italic);
                // Glyphs without pixels, such as the space, have no ink to bound.
                if (g.width == 0) continue;
                // The pen is rounded to a whole pixel before the glyph is placed.
                EXPECT_LE(0.5 - g.left, m.inkLeft) << "U+" << std::hex << unsigned(c) << " size " << size;
                // Rounding the pen can move the ink by half a pixel either way. A glyph with left
                // 2 and width 10 needs a right reach of 12.5, and one with left -3 needs a left
                // reach of 3.5. Too small a reach could make a drawing that skips glyphs by it
                // lose visible ink.
                EXPECT_LE(g.left + g.width + 0.5, m.inkRight)
                    << "U+" << std::hex << unsigned(c) << " size " << size;
            }
        }
    }
}

TEST_F(TextFieldTest, AScrolledFieldDrawsWhatTheWholeLineDrawsInItsView) {
    // Glyphs whose ink reaches far out of their pen box, slanted by a faked italic, underlined.
    const std::string text = "fj\u0488W\u2031 jf\u1671Wj\u0488f\u2031 \u0361j";
    auto format = make<TextFormat>("DejaVu Sans", 20, 0x000000u);
    // No italic face is registered, so the slant is faked and the ink leans further over
    // neighbouring glyphs.
    format->italic = true;
    format->underline = true;
    auto whole = make<TextField>();
    whole->set_defaultTextFormat(format);
    whole->set_text(text);
    // The extra 100 pixels keep the whole line in view, so this bitmap is the unscrolled
    // reference. They also keep x + scroll inside it at the largest scroll.
    whole->set_width(whole->get_textWidth() + 100);
    whole->set_height(40);
    const Ref<BitmapData> all = whole->bitmap();
    auto view = make<TextField>();
    view->set_defaultTextFormat(format);
    view->set_text(text);
    view->set_width(40);
    view->set_height(40);
    const int max = view->get_maxScrollH();
    ASSERT_GT(max, 100);
    // Counts all differing pixels but reports only the first five, so a broken drawing does not
    // flood the output.
    int mismatches = 0;
    // Tries each whole-pixel scroll position, so each glyph crosses both edges of the view in
    // small steps. A glyph dropped while part of its ink still shows is caught here.
    for (int scroll = 0; scroll <= max; ++scroll) {
        view->set_scrollH(scroll);
        BitmapData& shown = *view->bitmap();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.getPixel32(x, y) != all->getPixel32(x + scroll, y) && mismatches++ < 5)
                    ADD_FAILURE() << "scrolled " << scroll << ": pixel " << x << "," << y;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(TextFieldTest, PasswordDisplayShowsAsterisksAndKeepsTheText) {
    auto secret = field("hello");
    secret->set_width(200);
    secret->set_height(30);
    secret->set_displayAsPassword(true);
    EXPECT_TRUE(secret->get_displayAsPassword());
    // Only the display changes. The stored text must stay readable to the program.
    EXPECT_EQ(secret->get_text(), "hello");
    auto stars = field("*****");
    stars->set_width(200);
    stars->set_height(30);
    EXPECT_DOUBLE_EQ(secret->get_textWidth(), stars->get_textWidth());
    // Advances follow the asterisk and not the hidden letter, so a caret placed by them fits what
    // is shown.
    EXPECT_DOUBLE_EQ(secret->getCharAdvance(0), stars->getCharAdvance(0));
    EXPECT_EQ(inkColumns(*secret->bitmap()), inkColumns(*stars->bitmap()));
    secret->set_displayAsPassword(false);
    auto plain = field("hello");
    plain->set_width(200);
    plain->set_height(30);
    // Switching the display off must lay the text out again with its real letters. A layout kept
    // from the asterisks would have the wrong width.
    EXPECT_DOUBLE_EQ(secret->get_textWidth(), plain->get_textWidth());
    // A new text keeps the display: every character of it shows as an asterisk.
    secret->set_displayAsPassword(true);
    secret->set_text("hi");
    EXPECT_DOUBLE_EQ(secret->get_textWidth(), 2 * stars->getCharAdvance(0));
}

TEST_F(TextFieldTest, CharacterAdvancesAddUpToTheLineWidth) {
    auto f = field("Type here");
    double sum = 0;
    for (int i = 0; i < f->get_length(); ++i) sum += f->getCharAdvance(i);
    // The sum is built in a different way from the field's own width, so a tiny rounding
    // difference is allowed.
    EXPECT_NEAR(sum, advances(U"Type here", 20), 1e-9);
    // Indexes outside the text have no advance and give 0, so callers can ask at either end
    // without a check.
    EXPECT_EQ(f->getCharAdvance(-1), 0);
    EXPECT_EQ(f->getCharAdvance(f->get_length()), 0);
}

TEST_F(TextFieldTest, AnEditedTextLaysOutAsTheSameTextSetAfresh) {
    struct Edit {
        std::string before;
        std::string after;
    };
    // The edits append, delete, insert in the middle, work on trailing spaces, empty and fill the
    // text, add a line, and swap a one-byte for a two-byte character. "AVAV" and "To To" split or
    // join letter pairs that fonts commonly kern, where a change also affects the neighbour. The
    // accented literals are split because a following "c" would be read as part of the hex escape.
    const Edit edits[] = {
        {"Type", "Typed"},
        {"Type", "Tpe"},
        {"AVAV", "AVXAV"},
        {"ab  ", "ab  c"},
        {"ab c", "ab "},
        {"x", ""},
        {"", "x"},
        {"one", "one\ntwo"},
        {"abc", "a\xC3\xA9"
                "c"},
        {"a\xC3\xA9"
         "c",
         "abc"},
        {"To To", "ToTo"},
    };
    // Kerning makes a letter's advance depend on the next one, so a layout that reuses the
    // unchanged part of a text has to be tested with and without it.
    for (const bool kerning : {false, true}) {
        for (const Edit& e : edits) {
            auto edited = field(e.before);
            edited->set_width(300);
            auto format = make<TextFormat>();
            format->kerning = kerning;
            edited->set_defaultTextFormat(format);
            // The helper set this text under the old default format. Clearing it first makes the
            // next call a real change, so the text takes the new format.
            edited->set_text("");
            edited->set_text(e.before);
            (void)edited->get_textWidth();
            // The width was read just before, so the old text is already laid out and this call
            // tests the change from one layout to the next.
            edited->set_text(e.after);
            auto fresh = field(e.after);
            fresh->set_width(300);
            fresh->set_defaultTextFormat(format);
            fresh->set_text("");
            fresh->set_text(e.after);
            const std::string what = e.before + " -> " + e.after + (kerning ? " with kerning" : "");
            EXPECT_DOUBLE_EQ(edited->get_textWidth(), fresh->get_textWidth()) << what;
            EXPECT_DOUBLE_EQ(edited->get_textHeight(), fresh->get_textHeight()) << what;
            ASSERT_EQ(edited->get_length(), fresh->get_length()) << what;
            for (int i = 0; i < fresh->get_length(); ++i) {
                const auto a = edited->getCharBoundaries(i);
                const auto b = fresh->getCharBoundaries(i);
                ASSERT_EQ(a.has_value(), b.has_value()) << what << " at " << i;
                // Both fields agree here that the character has no box, so there is nothing
                // further to compare.
                if (!a) continue;
                EXPECT_DOUBLE_EQ(a->x, b->x) << what << " at " << i;
                EXPECT_DOUBLE_EQ(a->width, b->width) << what << " at " << i;
            }
            // The drawing is compared too, since correct boxes alone would not show ink left over
            // from the earlier text.
            EXPECT_EQ(inkColumns(*edited->bitmap()), inkColumns(*fresh->bitmap())) << what;
        }
    }
}
