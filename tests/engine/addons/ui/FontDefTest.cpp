/*
 * Checks how a font definition is built, restyled, cloned and put onto a text. A definition
 * couples a file id with a text format and a border, and the tests follow it from a name, a string
 * or an XML node through to a text and back. The letter before the extension (b, i or z) carries
 * the style, so the bold and italic flags and the file id have to change together. The fixture
 * lays out a fresh asset folder for each test, because font lookup goes through the global asset
 * library and the font name map. Most tests are tables of cases run in a loop.
 */
#include "engine/addons/ui/FontDef.h"
#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/FontFixer.h"
#include "engine/sprites/text/VzText.h"
#include "platform/display/Assets.h"
#include "platform/display/TextFormat.h"
#include "tests/common/TempDir.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::Assets;
using platform::TextFormatAlign;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::BorderDef;
using vudizi::addons::ui::FontDef;
using vudizi::addons::ui::FontFixer;
using vudizi::text::VzText;
using vudizi::text::VzTextBorderStyle;
namespace fs = std::filesystem;

// A font family on disk: the plain face "vcr.ttf", its bold "vcrb.ttf" and italic "vcri.ttf",
// and a bold italic that only exists as "vcrz.otf".
class FontDefTest : public vztest::TextTest {
protected:
    // The files and the manifest are written before the library is loaded, so that the ids the
    // tests ask for can be found. Both global stores are emptied as well, or fonts from an earlier
    // test could answer a lookup here.
    void SetUp() override {
        TextTest::SetUp();
        Assets::reset();
        Assets::setRoot(dir.path());
        fs::create_directories(dir.path() / "assets/fonts");
        fs::create_directories(dir.path() / "manifest");
        // All four faces are copies of one regular font, so a bold or italic flag in these tests
        // can only come from the letter in the file name, not from the font's data. If the font is
        // not installed, the copy throws and the test fails here.
        const fs::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        for (const char* face : {"vcr.ttf", "vcrb.ttf", "vcri.ttf", "vcrz.otf"})
            fs::copy_file(sans, dir.path() / "assets/fonts" / face);
        // The stream is a temporary, destroyed at the end of this statement, so the manifest is
        // flushed and closed before loadLibrary asks for it.
        std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
        Assets::loadLibrary("default");
        FontFixer::name2File.reset();
    }
    // Undoes SetUp before the base fixture's own teardown, so that no name or asset id pointing
    // into this test's folder is left for the next test.
    void TearDown() override {
        FontFixer::name2File.reset();
        Assets::reset();
        TextTest::TearDown();
    }
    // The returned node is only a handle into the document, so the document must outlive it.
    // Parsing into the same document again invalidates nodes taken from it earlier.
    static pugi::xml_node parse(pugi::xml_document& document, const char* text) {
        EXPECT_TRUE(document.load_string(text));
        return document.first_child();
    }

    vztest::TempDir dir;
};

// The format's fields are unset rather than zero or false, while get_size still answers 0 for the
// missing size.
TEST_F(FontDefTest, ADefinitionFromANameAloneHasTheDefaults) {
    const auto d = make<FontDef>("a");
    EXPECT_EQ(d->extension, ".ttf");
    EXPECT_EQ(d->file, "");
    EXPECT_EQ(d->get_size(), 0);
    ASSERT_TRUE(d->format);
    EXPECT_FALSE(d->format->size || d->format->bold || d->format->italic || d->format->color ||
                 d->format->align);
    ASSERT_TRUE(d->border);
    EXPECT_EQ(d->border->style, VzTextBorderStyle::NONE);
    EXPECT_EQ(d->border->size, 1);
    EXPECT_EQ(d->border->quality, 1);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check. What the format and border print after it is left open.
    EXPECT_EQ(d->toString().rfind("{name:a,size:0,file:,extension:.ttf,format:", 0), 0u) << d->toString();
}

// The style is the last letter of the stem, in either case, and counts only if it is b, i or z:
// "vcrI.ttf" gives "i" but "vcrx.otf" gives nothing. Stripping removes stacked extensions, so
// "both.otf.ttf" becomes "both", while the extension reported is the last one.
TEST_F(FontDefTest, StyleLettersAndExtensions) {
    struct Case {
        std::optional<std::string> text;
        std::string style;
        std::string extension;
        // No text stays no text, which is kept apart from an empty string.
        std::optional<std::string> stripped;
    };
    const Case cases[] = {
        {"assets/fonts/vcr.ttf", "", ".ttf", "assets/fonts/vcr"},
        {"assets/fonts/vcrb.ttf", "b", ".ttf", "assets/fonts/vcrb"},
        {"assets/fonts/vcrI.ttf", "i", ".ttf", "assets/fonts/vcrI"},
        {"assets/fonts/vcrz.otf", "z", ".otf", "assets/fonts/vcrz"},
        {"assets/fonts/vcrx.otf", "", ".otf", "assets/fonts/vcrx"},
        {"both.otf.ttf", "", ".ttf", "both"},
        {"vcrb", "b", "", "vcrb"},
        {".ttf", "", ".ttf", ""},
        {"", "", "", ""},
        {std::nullopt, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        EXPECT_EQ(FontDef::getFontStyle(c.text), c.style);
        EXPECT_EQ(FontDef::getFontExtension(c.text), c.extension);
        EXPECT_EQ(FontDef::stripFontExtensions(c.text), c.stripped);
    }
}

// The old style letter is dropped before the new one is added: "vcrz.otf" with "italic" loses the
// z, gains an i and keeps its own ending, giving "vcri.otf". The new id is not checked against the
// assets, as "vcrz.ttf" does not exist in the folder.
TEST_F(FontDefTest, SetFontStyleSetsTheFlagsAndRewritesTheFile) {
    struct Case {
        std::string fileBefore;
        std::string word;
        bool bold;
        bool italic;
        std::string fileAfter;
    };
    const Case cases[] = {
        {"assets/fonts/vcr.ttf", "BOLD", true, false, "assets/fonts/vcrb.ttf"},
        {"assets/fonts/vcrb.ttf", "regular", false, false, "assets/fonts/vcr.ttf"},
        {"assets/fonts/vcr.ttf", "Z", true, true, "assets/fonts/vcrz.ttf"},
        {"assets/fonts/vcrz.otf", "italic", false, true, "assets/fonts/vcri.otf"},
        {"assets/fonts/vcri.ttf", "bolditalic", true, true, "assets/fonts/vcrz.ttf"},
        {"assets/fonts/vcr.ttf", "all", true, true, "assets/fonts/vcrz.ttf"},
        {"assets/fonts/vcr.ttf", "ib", true, true, "assets/fonts/vcrz.ttf"},
        {"assets/fonts/vcr.ttf", "", false, false, "assets/fonts/vcr.ttf"},
        // A file without a known extension gains none.
        {"assets/fonts/vcr", "b", true, false, "assets/fonts/vcrb"},
        // An empty file stands for the default font, yet is rewritten all the same.
        {"", "i", false, true, "i"},
        {"", "none", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBefore + " " + c.word);
        // The definition's own extension is .ttf in each case, so an .otf or missing ending in the
        // result shows that the ending is taken from the file id.
        const auto d = make<FontDef>("vcr", ".ttf", c.fileBefore);
        d->setFontStyle(c.word);
        // The flags start out unset, and an unset flag does not equal false, so the plain styles
        // must really write false.
        EXPECT_EQ(d->format->bold, c.bold);
        EXPECT_EQ(d->format->italic, c.italic);
        EXPECT_EQ(d->file, c.fileAfter);
    }
}

// For a bare stem the ending comes from the asset that exists, not from the default extension:
// "assets/fonts/vcrz" resolves to the .otf file.
TEST_F(FontDefTest, FromStrFindsTheFamilyAmongTheFontAssets) {
    struct Case {
        std::string text;
        std::string name;
        std::string file;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        // A plain file id: named without its extension, plain.
        {"assets/fonts/vcr.ttf", "assets/fonts/vcr", "assets/fonts/vcr.ttf", false, false},
        // A stem that exists with one of the extensions.
        {"assets/fonts/vcr", "assets/fonts/vcr", "assets/fonts/vcr.ttf", false, false},
        // Styled ids keep the whole id; the letter sets the flags.
        {"assets/fonts/vcrb.ttf", "assets/fonts/vcrb.ttf", "assets/fonts/vcrb.ttf", true, false},
        {"assets/fonts/vcri.ttf", "assets/fonts/vcri.ttf", "assets/fonts/vcri.ttf", false, true},
        {"assets/fonts/vcrz.otf", "assets/fonts/vcrz.otf", "assets/fonts/vcrz.otf", true, true},
        {"assets/fonts/vcrz", "assets/fonts/vcrz", "assets/fonts/vcrz.otf", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = make<FontDef>("");
        d->fromStr(c.text);
        EXPECT_EQ(d->name, c.name);
        EXPECT_EQ(d->file, c.file);
        EXPECT_EQ(d->format->bold, c.bold);
        EXPECT_EQ(d->format->italic, c.italic);
    }
}

// The b of "missingb" is still read and applied to the file already held, which turns "vcr.ttf"
// into "vcrb.ttf". The name and the family stay as they were.
TEST_F(FontDefTest, FromStrOfAnUnknownFontOnlyTakesItsStyle) {
    const auto d = make<FontDef>("keep", ".ttf", "assets/fonts/vcr.ttf");
    d->fromStr("assets/fonts/missingb.ttf");
    EXPECT_EQ(d->name, "keep");
    EXPECT_EQ(d->file, "assets/fonts/vcrb.ttf");
    EXPECT_TRUE(*d->format->bold);
}

// The second argument is the depth of the search. The id given is a real asset that would be found
// at the default depth, so unchanged fields show that the limit is tested before any lookup or
// styling.
TEST_F(FontDefTest, FromStrGivesUpPastThreeLevels) {
    const auto d = make<FontDef>("keep", ".ttf", "kept");
    d->fromStr("assets/fonts/vcrb.ttf", 4);
    EXPECT_EQ(d->name, "keep");
    EXPECT_EQ(d->file, "kept");
    EXPECT_FALSE(d->format->bold) << "nothing is done at all";
}

// Missing attributes fall back to size 8, opaque white and left alignment. Alignment words are
// read in either case, and an unknown one such as "middle" also gives left.
TEST_F(FontDefTest, FromXmlReadsTheFontAttributes) {
    struct Case {
        const char* node;
        std::string file;
        int32_t size;
        uint32_t color;
        TextFormatAlign align;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {R"(<text/>)", "", 8, 0xFFFFFFFFu, TextFormatAlign::LEFT, false, false},
        {R"(<text font="vcr" size="12" color="0xFF112233" align="CENTER"/>)", "assets/fonts/vcr.ttf", 12,
         0xFF112233u, TextFormatAlign::CENTER, false, false},
        {R"(<text font="vcr" style="bold" align="right"/>)", "assets/fonts/vcrb.ttf", 8, 0xFFFFFFFFu,
         TextFormatAlign::RIGHT, true, false},
        {R"(<text font="vcr" style="italic" align="justify"/>)", "assets/fonts/vcri.ttf", 8, 0xFFFFFFFFu,
         TextFormatAlign::JUSTIFY, false, true},
        // The bold italic face exists only as .otf.
        {R"(<text font="vcr" style="z" align="middle"/>)", "assets/fonts/vcrz.otf", 8, 0xFFFFFFFFu,
         TextFormatAlign::LEFT, true, true},
        // An empty face keeps the text's default font, but an italic style still writes its letter.
        {R"(<text style="i"/>)", "i", 8, 0xFFFFFFFFu, TextFormatAlign::LEFT, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        pugi::xml_document document;
        const auto d = FontDef::fromXML(parse(document, c.node));
        EXPECT_EQ(d->file, c.file);
        EXPECT_EQ(d->get_size(), c.size);
        EXPECT_EQ(d->format->color, c.color);
        EXPECT_EQ(d->format->align, c.align);
        EXPECT_EQ(d->format->bold, c.bold);
        EXPECT_EQ(d->format->italic, c.italic);
        // The extension field keeps its default even where the file found is the .otf one, so the
        // file's real ending has to be read from the file id.
        EXPECT_EQ(d->extension, ".ttf");
    }
    pugi::xml_document document;
    // The name is the attribute as written, not the asset path that the file resolves to.
    EXPECT_EQ(FontDef::fromXML(parse(document, R"(<text font="vcr"/>)"))->name, "vcr");
    EXPECT_ANY_THROW((void)FontDef::fromXML(parse(document, R"(<text color="not a colour"/>)")));
}

// A "border" attribute wins over the shorthands, even when it says "none", and its value is case
// sensitive. Among the shorthands shadow comes before outline, and "none" or "false" passes on to
// the next. The colour of a shorthand in use replaces border_color, which counts again once no
// shorthand is set.
TEST_F(FontDefTest, BorderFromXml) {
    struct Case {
        const char* node;
        VzTextBorderStyle style;
        // Signed, so an opaque colour is a negative number here; both sides of the comparison are
        // cast to the same 32 bits.
        int32_t color;
        double size;
        double quality;
    };
    const Case cases[] = {
        {R"(<text/>)", VzTextBorderStyle::NONE, 0, 1, 0},
        {R"(<text border="outline" border_color="0xFF00FF00" border_size="2" border_quality="0.5"/>)",
         VzTextBorderStyle::OUTLINE, int32_t(0xFF00FF00u), 2, 0.5},
        {R"(<text border="outline_fast" border_color="red"/>)", VzTextBorderStyle::OUTLINE_FAST,
         int32_t(0xFFFF0000u), 1, 0},
        {R"(<text border="shadow"/>)", VzTextBorderStyle::SHADOW, 0, 1, 0},
        {R"(<text border="none" outline="red"/>)", VzTextBorderStyle::NONE, 0, 1, 0},
        {R"(<text border="SHADOW"/>)", VzTextBorderStyle::NONE, 0, 1, 0},
        // Without "border" the first shorthand set gives style and colour.
        {R"(<text outline="0xFF0000FF" border_color="red"/>)", VzTextBorderStyle::OUTLINE,
         int32_t(0xFF0000FFu), 1, 0},
        {R"(<text shadow="none" outline="false" outline_fast="blue"/>)", VzTextBorderStyle::OUTLINE_FAST,
         int32_t(0xFF0000FFu), 1, 0},
        {R"(<text shadow="0xFF123456" outline="blue"/>)", VzTextBorderStyle::SHADOW, int32_t(0xFF123456u), 1,
         0},
        // A shorthand that is no colour gives colour 0, not an error.
        {R"(<text shadow="true" border_color="red"/>)", VzTextBorderStyle::SHADOW, 0, 1, 0},
        {R"(<text shadow="NONE" border_color="red"/>)", VzTextBorderStyle::NONE, int32_t(0xFFFF0000u), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        pugi::xml_document document;
        const auto b = BorderDef::fromXML(parse(document, c.node));
        EXPECT_EQ(b->style, c.style);
        EXPECT_EQ(static_cast<int32_t>(b->color), c.color);
        EXPECT_EQ(b->size, c.size);
        EXPECT_EQ(b->quality, c.quality);
    }
    pugi::xml_document document;
    // Unlike a shorthand, an unreadable border_color throws, even though this node asks for no
    // border style.
    EXPECT_ANY_THROW((void)BorderDef::fromXML(parse(document, R"(<text border_color="nope"/>)")));
    const auto withBorder =
        FontDef::fromXML(parse(document, R"(<text border="outline" border_color="red"/>)"));
    EXPECT_EQ(withBorder->border->style, VzTextBorderStyle::OUTLINE);
}

// The size passes through the whole-number get_size on its way into the copy, so 12.7 becomes 12
// there. Letter spacing is set to show that format fields beyond the constructor's arguments above
// are carried over too.
TEST_F(FontDefTest, CloneIsDeepAndTruncatesTheSize) {
    const auto format = make<platform::TextFormat>(std::string("vcr"), 12.7, 0xFF00FF00u, true);
    format->letterSpacing = 2;
    const auto d = make<FontDef>("vcr", ".otf", "assets/fonts/vcrb.ttf", format,
                                 make<BorderDef>(VzTextBorderStyle::SHADOW, 5, 2, 3));
    const auto copy = d->clone();
    EXPECT_EQ(copy->get_size(), 12);
    EXPECT_EQ(copy->format->size, 12);
    EXPECT_EQ(copy->name, "vcr");
    EXPECT_EQ(copy->extension, ".otf");
    EXPECT_EQ(copy->file, "assets/fonts/vcrb.ttf");
    EXPECT_EQ(copy->format->letterSpacing, 2);
    EXPECT_EQ(copy->format->bold, true);
    EXPECT_NE(copy->format.get(), d->format.get());
    ASSERT_NE(copy->border.get(), d->border.get());
    EXPECT_EQ(copy->border->style, VzTextBorderStyle::SHADOW);
    EXPECT_EQ(copy->border->quality, 3);
    // Writing to the copy's border and reading the original's proves that the two share no border
    // object.
    copy->border->size = 9;
    EXPECT_EQ(d->border->size, 2);
    EXPECT_EQ(d->format->size, 12.7) << "the original keeps its own";
}

// The text starts at size 8 with no border, so the values read afterwards come from the
// definition.
TEST_F(FontDefTest, AppliedToATextAndReadBack) {
    pugi::xml_document document;
    const auto d = FontDef::fromXML(parse(
        document,
        R"(<text font="vcr" size="14" color="0xFF102030" align="center" border="outline" border_color="red" border_size="3" border_quality="0.5"/>)"));
    auto text = make<VzText>(0, 0, 100, std::string("Hi"), 8);
    d->applyVz(text.get());
    EXPECT_EQ(text->get_font(), "DejaVu Sans") << "the text names the face it loaded from the file";
    EXPECT_EQ(text->get_size(), 14);
    EXPECT_EQ(text->get_alignment(), vudizi::text::VzTextAlign::CENTER);
    EXPECT_EQ(text->borderStyle, VzTextBorderStyle::OUTLINE);
    EXPECT_EQ(static_cast<int32_t>(text->borderColor), int32_t(0xFFFF0000u));
    EXPECT_EQ(text->borderSize, 1) << "setFormat resets the border's size and quality";
    // Applying the border again after the format restores size 3 and quality 0.5. It has to happen
    // before the definition is read back, or the copy would report a border size of 1.
    d->border->apply(text.get());
    EXPECT_EQ(text->borderSize, 3);
    EXPECT_EQ(text->borderQuality, 0.5);

    // The face's name leads back to the file it was registered from.
    const auto back = FontDef::copyFromVzText(*text);
    EXPECT_EQ(back->file, "assets/fonts/vcr.ttf");
    EXPECT_EQ(back->get_size(), 14);
    EXPECT_EQ(back->border->style, VzTextBorderStyle::OUTLINE);
    EXPECT_EQ(back->border->size, 3);
    EXPECT_EQ(back->border->quality, 0.5);
    // The text was never added to a state or group, so the test destroys it itself.
    text->destroy();
}

} // namespace
