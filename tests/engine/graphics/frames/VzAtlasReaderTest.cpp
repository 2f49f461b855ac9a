/*
 * Reads atlas descriptions as plain text into lists of entries, without any bitmap, graphic or
 * cache. Each format has its own group of tests: Sparrow, sprite sheet packer, TexturePacker as
 * JSON and XML, and LibGdx. The entries carry the same fields whatever the format, so expected
 * ones are written out and mostly compared whole. Much of what is pinned down is leniency, such as
 * missing numbers read as 0, and where it ends in an error.
 */
#include "engine/graphics/frames/VzAtlasReader.h"

#include "kit/Error.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <string>

using vudizi::Error;
using vudizi::graphics::frames::VzAtlasEntry;
using vudizi::graphics::frames::VzAtlasReader;
using vudizi::graphics::frames::VzFrameAngle;
using vztest::errorOf;

namespace {

// The closing root tag follows directly after the fragment, so an unfinished tag in it breaks the
// whole document.
std::string sheet(const std::string& subTextures) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"a.png\">\n" + subTextures +
           "</TextureAtlas>\n";
}

// A function that returns a value cannot use ASSERT_EQ, so a wrong count is reported by EXPECT_EQ
// and an empty list falls back to a default entry instead of being indexed.
VzAtlasEntry one(const std::string& attributes) {
    const auto entries = VzAtlasReader::readSparrow(sheet("<SubTexture " + attributes + "/>"), "test.xml");
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? VzAtlasEntry{} : entries[0];
}

} // namespace

// One line of attributes with the entry it must give. The source size and offset are expected even
// where the attributes leave them out.
struct SparrowCase {
    const char* attributes;
    double x, y, width, height;
    double sourceWidth, sourceHeight;
    double offsetX, offsetY;
    VzFrameAngle angle;
    bool flipX, flipY;
};

// Flags count as set just for the exact text "true"; "True", "TRUE", "1" and "yes" all read as
// false. Without frame attributes the source size is the region's, swapped when turned: 10 x 20
// becomes 20 x 10. With them it is taken as written, turned or not.
TEST(VzAtlasReaderSparrow, AttributeTable) {
    const VzFrameAngle up = VzFrameAngle::ANGLE_0, turned = VzFrameAngle::ANGLE_NEG_90;
    // The last row shows two kinds of number. The position is read as a decimal, so " 3e1" is 30.
    // The frame attributes are cut to whole numbers: "-7.9" gives -7 and an offset of 7, "0x10"
    // gives 16 and an offset of -16, and "abc" gives 0. An empty frameX still counts as present.
    const SparrowCase cases[] = {
        {R"(name="a" x="1" y="2" width="10" height="20")", 1, 2, 10, 20, 10, 20, 0, 0, up, false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" rotated="true")", 0, 0, 10, 20, 20, 10, 0, 0, turned,
         false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" rotated="true" frameX="0" frameY="0" frameWidth="30" frameHeight="40")",
         0, 0, 10, 20, 30, 40, 0, 0, turned, false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" rotated="True")", 0, 0, 10, 20, 10, 20, 0, 0, up,
         false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" rotated="1" flipX="yes" flipY="TRUE")", 0, 0, 10, 20,
         10, 20, 0, 0, up, false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" flipX="true" flipY="true")", 0, 0, 10, 20, 10, 20, 0,
         0, up, true, true},
        {R"(name="a" x="0" y="0" width="10" height="20" frameX="-3" frameY="-5" frameWidth="16" frameHeight="28")",
         0, 0, 10, 20, 16, 28, 3, 5, up, false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" frameX="0" frameY="0" frameWidth="16" frameHeight="28")",
         0, 0, 10, 20, 16, 28, 0, 0, up, false, false},
        {R"(name="a" x="0" y="0" width="10" height="20" frameX="" frameY="-2" frameWidth="16" frameHeight="28")",
         0, 0, 10, 20, 16, 28, 0, 2, up, false, false},
        {R"(name="a" x="10.5" y=" 3e1" width="10" height="20" frameX="-7.9" frameY="0x10" frameWidth="16.9" frameHeight="abc")",
         10.5, 30, 10, 20, 16, 0, 7, -16, up, false, false},
    };
    for (const SparrowCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        const VzAtlasEntry e = one(c.attributes);
        EXPECT_EQ(e.name, "a");
        EXPECT_DOUBLE_EQ(e.x, c.x);
        EXPECT_DOUBLE_EQ(e.y, c.y);
        EXPECT_DOUBLE_EQ(e.width, c.width);
        EXPECT_DOUBLE_EQ(e.height, c.height);
        EXPECT_DOUBLE_EQ(e.sourceWidth, c.sourceWidth);
        EXPECT_DOUBLE_EQ(e.sourceHeight, c.sourceHeight);
        EXPECT_DOUBLE_EQ(e.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(e.offsetY, c.offsetY);
        EXPECT_EQ(e.angle, c.angle);
        EXPECT_EQ(e.flipX, c.flipX);
        EXPECT_EQ(e.flipY, c.flipY);
    }
}

// Element names are case-sensitive and a nested SubTexture is passed over. Names keep their
// leading space, with entities decoded. Both entries called "idle0010" are returned, so dealing
// with duplicates is left to the caller.
TEST(VzAtlasReaderSparrow, ReadsOnlyDirectSubTexturesInDocumentOrderWithNamesVerbatim) {
    const auto entries = VzAtlasReader::readSparrow(sheet(R"(
        <SubTexture name="idle0010" x="0" y="0" width="1" height="1"/>
        <subtexture name="lower" x="0" y="0" width="1" height="1"/>
        <Other name="other" x="0" y="0" width="1" height="1"/>
        <SubTexture name=" idle0002 &amp; co" x="0" y="0" width="1" height="1">
            <SubTexture name="nested" x="0" y="0" width="1" height="1"/>
        </SubTexture>
        <!-- a comment -->
        <SubTexture name="idle0010" x="5" y="0" width="1" height="1"/>)"),
                                                    "t");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "idle0010");
    EXPECT_EQ(entries[1].name, " idle0002 & co");
    EXPECT_EQ(entries[2].name, "idle0010");
    EXPECT_DOUBLE_EQ(entries[2].x, 5);
}

// A root without children is valid, while a text without any root is an error.
TEST(VzAtlasReaderSparrow, EmptyRootGivesNoEntries) {
    EXPECT_TRUE(VzAtlasReader::readSparrow("<TextureAtlas/>", "t").empty());
}

// Attributes are required in the order name, x, y, width, height, and the first gap is reported:
// the second row lacks x, width and height but names x. The presence of frameX makes frameY,
// frameWidth and frameHeight required as well.
TEST(VzAtlasReaderSparrow, MissingRequiredAttributeNamesTheFirstInReadingOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(x="0" y="0" width="1" height="1")", "SubTexture is missing attribute name"},
        {R"(name="a" y="0")", "SubTexture is missing attribute x"},
        {R"(name="a" x="0" width="1")", "SubTexture is missing attribute y"},
        {R"(name="a" x="0" y="0" height="1")", "SubTexture is missing attribute width"},
        {R"(name="a" x="0" y="0" width="1")", "SubTexture is missing attribute height"},
        {R"(name="a" x="0" y="0" width="1" height="1" frameX="0")", "SubTexture is missing attribute frameY"},
        {R"(name="a" x="0" y="0" width="1" height="1" frameX="0" frameY="0" frameHeight="1")",
         "SubTexture is missing attribute frameWidth"},
        {R"(name="a" x="0" y="0" width="1" height="1" frameX="0" frameY="0" frameWidth="1")",
         "SubTexture is missing attribute frameHeight"},
    };
    for (const auto& [attributesOfCase, message] : cases) {
        const char* attributes = attributesOfCase; // clang 14 cannot capture a structured binding
        SCOPED_TRACE(attributes);
        // The message is compared whole here and has no source name in front, unlike the ones in
        // the next test.
        EXPECT_EQ(errorOf([&] {
                      (void)VzAtlasReader::readSparrow(sheet(std::string("<SubTexture ") + attributes + "/>"),
                                                       "t");
                  }),
                  message);
    }
}

// Each text must end in an Error with a readable reason, neither a crash nor an entry with odd
// numbers. A document type is refused outright, so entities declared in it are not resolved. 1e400
// is too large for a double and is reported like "nan".
TEST(VzAtlasReaderSparrow, HostileOrBrokenTextIsAClearError) {
    std::string deep;
    // 200 levels are well formed, so it is the depth limit that refuses them and not a tag
    // mismatch.
    for (int i = 0; i < 200; ++i) deep += "<a>";
    for (int i = 0; i < 200; ++i) deep += "</a>";
    const std::pair<std::string, std::string> cases[] = {
        {"", "No document element"},
        {"<?xml version=\"1.0\"?><!-- only a comment -->", "No document element"},
        {"not xml at all", "No document element"},
        {sheet(R"(<SubTexture name="a" x="0" y="0" width="1")"), "malformed XML"},
        {"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><SubTexture name=\"&e;\" x=\"0\" "
         "y=\"0\" "
         "width=\"1\" height=\"1\"/></r>",
         "document type declarations are not allowed"},
        {deep, "nested deeper than"},
        {sheet(R"(<SubTexture name="a" x="0" y="0" width="-1" height="1"/>)"), "width that is negative"},
        {sheet(R"(<SubTexture name="a" x="nan" y="0" width="1" height="1"/>)"), "x that is not a number"},
        {sheet(R"(<SubTexture name="a" x="1e400" y="0" width="1" height="1"/>)"), "x that is not a number"},
        {sheet(R"(<SubTexture name="a" x="0" y="0" width="1" height="99999"/>)"),
         "beyond the largest texture"},
        {sheet(
             R"(<SubTexture name="a" x="0" y="0" width="1" height="1" frameX="0" frameY="0" frameWidth="-4" frameHeight="1"/>)"),
         "source width that is negative"},
    };
    for (const auto& [text, fragment] : cases) {
        // The nested text is 1400 characters long, so the trace is cut to its beginning.
        SCOPED_TRACE(text.substr(0, 80));
        const std::string& input = text; // clang 14 cannot capture a structured binding
        const std::string message =
            errorOf([&] { (void)VzAtlasReader::readSparrow(input, "images/bf.xml"); });
        EXPECT_NE(message.find(fragment), std::string::npos) << message;
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the source name.
        EXPECT_EQ(message.rfind("images/bf.xml: ", 0), 0u) << message;
    }
}

// Names and line ends are trimmed and blank lines around the text are ignored. Numbers that are
// missing read as 0, and whatever follows a second equals sign is dropped.
TEST(VzAtlasReaderPacker, LinesAndTheirQuirks) {
    const auto entries = VzAtlasReader::readSpriteSheetPacker(
        "\n  arrow left = 0 1 10 20\r\nspaced=1  2 3 4\r\nshort = 5 6\nx = 1 2 3 4 = 9\n\n", "t");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (VzAtlasEntry{"arrow left", 0, 1, 10, 20, 10, 20, 0, 0}));
    // Two spaces make an empty piece: y reads 0 and width, height shift to the next pieces.
    EXPECT_EQ(entries[1], (VzAtlasEntry{"spaced", 1, 0, 2, 3, 2, 3, 0, 0}));
    // Just two numbers are given, so width and height are 0 and no error is raised.
    EXPECT_EQ(entries[2], (VzAtlasEntry{"short", 5, 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(entries[3], (VzAtlasEntry{"x", 1, 2, 3, 4, 3, 4, 0, 0}));
}

// A carriage return left on a line would end up in its last number, so both texts must give equal
// entries.
TEST(VzAtlasReaderPacker, WindowsLineEndsReadTheSame) {
    EXPECT_EQ(VzAtlasReader::readSpriteSheetPacker("a = 1 2 3 4\r\nb = 5 6 7 8\r\n", "t"),
              VzAtlasReader::readSpriteSheetPacker("a = 1 2 3 4\nb = 5 6 7 8\n", "t"));
}

// A line without an equals sign is an error even after a good one. The empty text fails too,
// unlike an empty Sparrow root. This errorOf gives an empty string when nothing was thrown.
TEST(VzAtlasReaderPacker, LineWithoutEqualsOrBadSizeFails) {
    EXPECT_NE(errorOf([] { (void)VzAtlasReader::readSpriteSheetPacker("a = 1 2 3 4\nbroken\n", "p.txt"); }),
              "");
    EXPECT_NE(errorOf([] { (void)VzAtlasReader::readSpriteSheetPacker("", "p.txt"); }), "");
    EXPECT_NE(errorOf([] {
                  (void)VzAtlasReader::readSpriteSheetPacker("a = 0 0 -5 4", "p.txt").size();
              }).find("negative"),
              std::string::npos);
}

// In the array form the name comes from "filename", in the object form from the key. The width and
// height of spriteSourceSize are ignored, as the 99s show, and its fractional x is kept.
TEST(VzAtlasReaderTexturePackerJson, ArrayAndObjectForms) {
    const char* array = R"({"frames": [
        {"filename": "up", "frame": {"x": 1, "y": 2, "w": 10, "h": 20}, "rotated": false,
         "sourceSize": {"w": 12, "h": 22}, "spriteSourceSize": {"x": 1.5, "y": 1, "w": 99, "h": 99}},
        {"filename": "turned", "frame": {"x": 0, "y": 0, "w": 10, "h": 20}, "rotated": true,
         "sourceSize": {"w": 10, "h": 20}, "spriteSourceSize": {"x": 0, "y": 0}}]})";
    const auto a = VzAtlasReader::readTexturePackerJson(std::string_view(array), "t");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (VzAtlasEntry{"up", 1, 2, 10, 20, 12, 22, 1.5, 1}));
    // The frame gives the upright 10 x 20, so the stored rectangle becomes 20 x 10 while the
    // source size stays as it is.
    EXPECT_EQ(a[1], (VzAtlasEntry{"turned", 0, 0, 20, 10, 10, 20, 0, 0, VzFrameAngle::ANGLE_NEG_90}));

    const char* object = R"({"frames": {
        "z": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "sourceSize": {"w": 1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}},
        "a": {"frame": {"x": 2, "y": 0, "w": 1, "h": 1}, "sourceSize": {"w": 1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}}}})";
    const auto o = VzAtlasReader::readTexturePackerJson(std::string_view(object), "t");
    ASSERT_EQ(o.size(), 2u);
    // Members come in the order of the text, not sorted by key. These entries also leave out
    // "rotated", which is allowed.
    EXPECT_EQ(o[0].name, "z");
    EXPECT_EQ(o[1].name, "a");
}

// A missing member is named by its path, so "frame.h" tells a missing height from a missing frame.
// Broken JSON must at least name its source.
TEST(VzAtlasReaderTexturePackerJson, MissingPartsAndBadTextFail) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"frames\": [", "t.json"},
        {"{}", "has no frames"},
        {R"({"frames": [{"filename": "a", "sourceSize": {"w": 1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}}]})",
         "missing member frame"},
        {R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 1}, "sourceSize": {"w": 1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}}]})",
         "missing member frame.h"},
        {R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "sourceSize": {"w": -1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}}]})",
         "negative"},
        {R"({"frames": [7]})", "not an object"},
    };
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        const std::string_view input = text; // clang 14 cannot capture a structured binding
        const std::string message =
            errorOf([&] { (void)VzAtlasReader::readTexturePackerJson(input, "t.json"); });
        EXPECT_NE(message.find(fragment), std::string::npos) << message;
    }
}

// Child elements are read whatever they are called, and just r="y" means turned, so "yes" does
// not. The stored size is not swapped here, in contrast to the JSON format.
TEST(VzAtlasReaderTexturePackerXml, EntriesTrimAndRotation) {
    const auto entries = VzAtlasReader::readTexturePackerXml(R"(<TextureAtlas imagePath="a.png">
        <sprite n="plain" x="1" y="2" w="10" h="20"/>
        <any n="trimmed" x="0" y="0" w="10" h="20" oX="3" oY="4" oW="16" oH="28" r="y"/>
        <sprite n="onlyOX" x="0" y="0" w="10" h="20" oX="3"/>
        <sprite x="0" y="0" w="1" h="1" r="yes"/>
    </TextureAtlas>)",
                                                             "t");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (VzAtlasEntry{"plain", 1, 2, 10, 20, 10, 20, 0, 0}));
    EXPECT_EQ(entries[1], (VzAtlasEntry{"trimmed", 0, 0, 10, 20, 16, 28, 3, 4, VzFrameAngle::ANGLE_NEG_90}));
    // oX alone is enough to mark an entry as trimmed. The absent oW and oH then read as 0, so the
    // source size is 0 x 0 and not the region's size.
    EXPECT_EQ(entries[2], (VzAtlasEntry{"onlyOX", 0, 0, 10, 20, 0, 0, 3, 0}));
    // A missing name is no error in this format and stays empty as nullopt, which differs from an
    // empty string.
    EXPECT_EQ(entries[3], (VzAtlasEntry{std::nullopt, 0, 0, 1, 1, 1, 1, 0, 0}));
    EXPECT_NE(errorOf([] { (void)VzAtlasReader::readTexturePackerXml("<a><b></a>", "t"); }), "");
}

// After the header an entry takes seven lines: the name and six values. "cut" ends after two of
// them and is dropped without an error.
TEST(VzAtlasReaderLibGdx, HeaderEntriesAndOffsets) {
    const char* text =
        "\nsheet.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "walk\n  rotate: false\n  xy: 1, 2\n  size: 10, 30\n  orig: 12, 40\n  offset: 2, 4\n  index: 3\n"
        "jump\n  rotate: true\n  xy: 5, 6\n  size: 7, 8\n  orig: 8, 7\n  offset: 0, 0\n  index: -1\n"
        "odd\n  rotate: false\n  xy: 0, 0\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0\n  index: x\n"
        "cut\n  rotate: false\n";
    const auto entries = VzAtlasReader::readLibGdx(text, "t");
    ASSERT_EQ(entries.size(), 3u);
    // A picture 40 high with a stored rectangle 30 high and an offset line of (2, 4): 40 - 4 - 30.
    EXPECT_EQ(entries[0], (VzAtlasEntry{"walk_3", 1, 2, 10, 30, 12, 40, 2, 6}));
    // The vertical offset is 7 - 0 - 8 = -1, since orig is 7 high and the stored size 8. Index -1
    // means that no suffix is added to the name.
    EXPECT_EQ(entries[1], (VzAtlasEntry{"jump", 5, 6, 7, 8, 8, 7, 0, -1, VzFrameAngle::ANGLE_90}));
    // An index that is not a number still adds a suffix, here "_null".
    EXPECT_EQ(entries[2].name, "odd_null");
}

// The fourth line decides the header's length: if it is the repeat line, four lines are dropped,
// otherwise five. Atlas texts with a size line have repeat in fifth place, those written by
// VzAtlas have no size line and repeat in fourth. Here the fourth line is the filter, so "extra"
// goes as well.
TEST(VzAtlasReaderLibGdx, FourthLineWithoutRepeatDropsFiveHeaderLines) {
    const char* text = "sheet.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nextra\n"
                       "a\nrotate: false\nxy: 1, 1\nsize: 1, 1\norig: 1, 1\noffset: 0, 0\nindex: -1\r\n";
    const auto entries = VzAtlasReader::readLibGdx(text, "t");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a");
    const auto windows = VzAtlasReader::readLibGdx("p\r\ns\r\nf\r\nrepeat: none\r\nb\r\nrotate: false\r\nxy: "
                                                   "1, 1\r\nsize: 1, 1\r\norig: 1, 1\r\noffset: 0, "
                                                   "0\r\nindex: -1",
                                                   "t");
    ASSERT_EQ(windows.size(), 1u);
    // Lines are split at the line feed alone, so a name in a Windows file keeps its carriage
    // return, while the numbers read correctly.
    EXPECT_EQ(windows[0].name, "b\r");
    // Three lines are fewer than any header, which gives an empty list and no error.
    EXPECT_TRUE(VzAtlasReader::readLibGdx("a\nb\nc", "t").empty());
}

// The first number is read between colon and comma, the second after the comma. Without a colon
// the first is 0, as in "x, 5"; without a comma both are 0, as in "xy: 9". Text that is no number
// reads as 0.
TEST(VzAtlasReaderLibGdx, GetDimensions) {
    const std::pair<const char*, VzAtlasReader::Dimensions> cases[] = {
        {"  xy: 12, 34", {12, 34}}, {"size:7,8", {7, 8}}, {"xy: a, b", {0, 0}},
        {"no separators", {0, 0}},  {"x, 5", {0, 5}},     {"xy: 9", {0, 0}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        const auto d = VzAtlasReader::getDimensions(line);
        EXPECT_EQ(d.x, expected.x);
        EXPECT_EQ(d.y, expected.y);
    }
}
