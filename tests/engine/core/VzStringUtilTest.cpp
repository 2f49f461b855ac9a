/*
 * Tests the text helpers: debug strings, splitting and trimming, formatting of times, money and
 * sizes, number lists, CSV maps made from arrays or images, host and domain extraction, and class
 * names. Most tests are tables of input and expected text, and the string passed along with a
 * check names the failing row. Bad input is expected to give an empty text, an absent value or a
 * fallback rather than an exception. Only the image test touches global state, the asset library,
 * which it resets before and after.
 */
#include "engine/core/VzStringUtil.h"
#include "engine/core/VzAxes.h"
#include "engine/core/VzBitmapClass.h"
#include "engine/core/VzPoint.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace vudizi;
using vudizi::util::LabelValuePair;
using vudizi::util::VzColor;
using vudizi::util::VzStringUtil;

TEST(VzStringUtil, DebugTextForm) {
    EXPECT_EQ(
        VzStringUtil::getDebugString({LabelValuePair::weak("x", 10), LabelValuePair::weak("y", 2.34567)}),
        "(x: 10 | y: 2.346)");
    EXPECT_EQ(
        VzStringUtil::getDebugString({LabelValuePair::weak("name", "a b"), LabelValuePair::weak("v", nullptr),
                                      LabelValuePair::weak("on", true)}),
        "(name: a b | v: null | on: true)");
    // The pairs go back to their pool, emptied.
    Ref<LabelValuePair> pair = LabelValuePair::weak("k", 1);
    (void)VzStringUtil::getDebugString({pair});
    // The test's reference still points at the pair after it went back to the pool, which is how
    // its emptied state can be seen. A pooled pair that kept its value would hold on to that
    // object.
    EXPECT_TRUE(pair->label.empty());
    EXPECT_TRUE(pair->value.isNull());
    EXPECT_EQ(LabelValuePair::weak("again", 2), pair);
    const int32_t before = LabelValuePair::get_pool().get_length();
    pair->put();
    // Only the first put counts. A second entry for the same pair would let two later callers
    // share it.
    pair->put();
    EXPECT_EQ(LabelValuePair::get_pool().get_length(), before + 1);
}

TEST(VzStringUtil, SplitKeepsEveryPieceBetweenTheSeparators) {
    using Pieces = std::vector<std::string_view>;
    // n separators give n + 1 pieces, empty ones included, so even an empty text gives one piece.
    // The pieces are views, so the text has to outlive them.
    const struct {
        std::string_view text;
        Pieces pieces;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}},
        {"", {""}},          {"abc", {"abc"}},         {",", {"", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(VzStringUtil::split(c.text, ','), c.pieces) << c.text;
}

TEST(VzStringUtil, SplitAtALongerSeparatorMovesPastTheWholeOfIt) {
    using Pieces = std::vector<std::string_view>;
    // The search resumes behind the whole match: in "a===b" it matches at index 1 and goes on at
    // index 3, leaving "=b". An empty separator returns the text whole, since it could otherwise
    // match forever without advancing.
    const struct {
        std::string_view text;
        std::string_view separator;
        Pieces pieces;
    } cases[] = {
        {"a==b", "==", {"a", "b"}},
        {"a===b", "==", {"a", "=b"}},
        {"====", "==", {"", "", ""}},
        {"a=b", "==", {"a=b"}},
        {"level<=3", "<=", {"level", "3"}},
        {"a, b", ", ", {"a", "b"}},
        {"abc", "", {"abc"}},
        {"", "", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VzStringUtil::split(c.text, c.separator), c.pieces) << c.text << " at " << c.separator;
}

TEST(VzStringUtil, TrimDropsTheBlanksAtEitherEndOnly) {
    // Blanks inside the text stay, a text of blanks alone becomes empty, and a control character
    // that is not whitespace is kept.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  a b \t", "a b"}, {"\r\n\v\fx\n", "x"}, {"", ""}, {" \t ", ""}, {"a", "a"}, {"\x01a", "\x01a"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(VzStringUtil::trim(text), trimmed) << text;
}

TEST(VzStringUtil, Times) {
    // Hundredths are cut off, not rounded: 59.999 shows .99, so it can never read as 60 seconds.
    // 600.05 has no exact binary form and is stored slightly lower, hence .04. Minutes are not
    // carried into hours, so 3725 seconds is 62:05.
    struct Case {
        double seconds;
        bool hundredths;
        const char* text;
    } cases[] = {{5, false, "0:05"},     {59.999, true, "0:59.99"}, {75.456, true, "1:15.45"},
                 {3725, false, "62:05"}, {0, true, "0:00.00"},      {600.05, true, "10:00.04"}};
    for (const Case& c : cases)
        EXPECT_EQ(VzStringUtil::formatTime(c.seconds, c.hundredths), c.text) << c.seconds;
    // Ticks are milliseconds: 3500 - 1000 = 2500 gives 2.5s. The order of the two does not matter,
    // as the next line shows with a difference of -2000.
    EXPECT_EQ(VzStringUtil::formatTicks(1000, 3500), "2.5s");
    EXPECT_EQ(VzStringUtil::formatTicks(3000, 1000), "2s");
}

TEST(VzStringUtil, Money) {
    // Decimals are cut off after two places, so 1.999 stays 1.99, and are padded to two, as in
    // .50. Groups after the first keep their zeros: 1005003 becomes 1,005,003. Without the English
    // style, comma and dot swap roles. Infinity gives 0, as it has no digits to group.
    struct Case {
        double amount;
        bool decimals, english;
        const char* text;
    } cases[] = {{1234567.891, true, true, "1,234,567.89"},
                 {1234567.891, true, false, "1.234.567,89"},
                 {-5.5, true, true, "-5.50"},
                 {0.5, true, true, "0.50"},
                 {1000, false, true, "1,000"},
                 {1000.5, true, true, "1,000.50"},
                 {999, false, true, "999"},
                 {1.999, true, true, "1.99"},
                 {1005003, false, true, "1,005,003"},
                 {0, false, true, "0"},
                 {INFINITY, false, true, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(VzStringUtil::formatMoney(c.amount, c.decimals, c.english), c.text) << c.amount;
}

TEST(VzStringUtil, Bytes) {
    // Units change at 1024, not 1000: 1536 / 1024 = 1.5. Values beyond the last unit stay in PB
    // with a larger number.
    EXPECT_EQ(VzStringUtil::formatBytes(512), "512Bytes");
    EXPECT_EQ(VzStringUtil::formatBytes(1023), "1023Bytes");
    EXPECT_EQ(VzStringUtil::formatBytes(1024), "1kB");
    EXPECT_EQ(VzStringUtil::formatBytes(1536), "1.5kB");
    EXPECT_EQ(VzStringUtil::formatBytes(1048576), "1MB");
    EXPECT_TRUE(VzStringUtil::formatBytes(1e30).ends_with("PB"));
    // 1234 / 1024 is about 1.2, and a precision of 0 leaves 1.
    EXPECT_EQ(VzStringUtil::formatBytes(1234, 0), "1kB");
}

TEST(VzStringUtil, ListsAndMarkup) {
    DynamicArray values{1, nullptr, "a"};
    // A null element is written as the word null, whereas a null array gives an empty text.
    EXPECT_EQ(VzStringUtil::formatArray(&values), "1, null, a");
    EXPECT_EQ(VzStringUtil::formatArray(nullptr), "");
    DynamicRecord map;
    map.set("one", 1);
    map.set("two", 2);
    // Only the keys are listed, not the values.
    EXPECT_EQ(VzStringUtil::formatStringMap(map), "one, two");
    EXPECT_EQ(VzStringUtil::formatStringMap(DynamicRecord()), "");
    EXPECT_EQ(VzStringUtil::filterDigits("a1b2-3.4"), "1234");
    EXPECT_EQ(VzStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
    // The nesting is fixed: the font tag is innermost, then bold, italic and underline outermost.
    EXPECT_EQ(VzStringUtil::htmlFormat("hi", 8, "FF0000", true, true, true),
              "<u><i><b><font size='8' color='#FF0000'>hi</font></b></i></u>");
}

TEST(VzStringUtil, SmallStringTools) {
    EXPECT_EQ(VzStringUtil::insert("xyz", 1, "Q"), "xQyz");
    // The first character takes two bytes, so inserting at byte 1 would tear it apart.
    EXPECT_EQ(VzStringUtil::insert("\xC3\xA9tude", 1, "-"), "\xC3\xA9-tude"); // counts characters
    EXPECT_EQ(VzStringUtil::insert("ab", 9, "!"), "ab!");
    EXPECT_EQ(VzStringUtil::remove("x-y-z", "-"), "xyz");
    // Removing an empty text returns the input unchanged, as there is nothing to search for.
    EXPECT_EQ(VzStringUtil::remove("abc", ""), "abc");
    EXPECT_TRUE(VzStringUtil::contains("abc", "bc"));
    EXPECT_FALSE(VzStringUtil::contains("abc", "cb"));
    std::vector<std::string> names{"beta", "Alpha", "delta"};
    EXPECT_EQ(VzStringUtil::sortAlphabetically(names), (std::vector<std::string>{"Alpha", "beta", "delta"}));
    const std::string empty;
    EXPECT_TRUE(VzStringUtil::isNullOrEmpty(nullptr));
    EXPECT_TRUE(VzStringUtil::isNullOrEmpty(&empty));
}

TEST(VzStringUtil, NumberLists) {
    const std::string ints = "1, 2,x,0x1F";
    // Blanks before a number are accepted, 0x1F is read as hexadecimal 31, and an unreadable entry
    // becomes 0 so that the positions of the others hold.
    EXPECT_EQ(VzStringUtil::toIntArray(&ints), (std::vector<int32_t>{1, 2, 0, 31}));
    const std::string empty;
    // Empty and null input both give no list at all, which callers can tell apart from a list.
    EXPECT_FALSE(VzStringUtil::toIntArray(&empty));
    EXPECT_FALSE(VzStringUtil::toIntArray(nullptr));
    const std::string floats = " 1.5,-2e2,y";
    const auto f = VzStringUtil::toFloatArray(&floats);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->size(), 3u);
    EXPECT_EQ((*f)[0], 1.5);
    EXPECT_EQ((*f)[1], -200);
    // Floats can mark an unreadable entry as NaN, unlike the integer list, where it is 0.
    EXPECT_TRUE(std::isnan((*f)[2]));
}

TEST(VzStringUtil, Csv) {
    const std::vector<int32_t> data{0, 1, 2, 3, 4};
    // The height is 5 / 2 = 2 whole rows, so the fifth value is dropped. Inverting swaps only 0
    // and 1 and leaves 2 and 3 alone.
    EXPECT_EQ(VzStringUtil::arrayToCSV(data, 2), "0, 1\n2, 3");
    EXPECT_EQ(VzStringUtil::arrayToCSV(data, 2, true), "1, 0\n2, 3");
    // A width of zero or less gives an empty text, which also avoids dividing by zero.
    EXPECT_EQ(VzStringUtil::arrayToCSV(data, 0), "");
    EXPECT_EQ(VzStringUtil::arrayToCSV(data, -2), "");

    Ref<platform::BitmapData> bmp = make<platform::BitmapData>(2, 1, false, 0xFF000000u);
    bmp->setPixel32(1, 0, 0xFFFFFFFFu);
    // Black pixels become 1 and others 0. A scale of 2 repeats each pixel twice across and each
    // row twice down.
    EXPECT_EQ(VzStringUtil::bitmapToCSV(*bmp), "1, 0");
    EXPECT_EQ(VzStringUtil::bitmapToCSV(*bmp, true), "0, 1");
    EXPECT_EQ(VzStringUtil::bitmapToCSV(*bmp, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    std::vector<VzColor> map{VzColor::WHITE, VzColor::RED};
    // With a colour list, each pixel becomes its index there, or -1 when absent: black is not
    // listed, and white is at index 0.
    EXPECT_EQ(VzStringUtil::bitmapToCSV(*bmp, false, 1, &map), "-1, 0");
    EXPECT_EQ(static_cast<int32_t>(map[0]), 0xFFFFFF); // the caller's list lost its alpha
}

TEST(VzStringUtil, ImageToCSV) {
    vztest::TempDir dir;
    platform::Assets::reset();
    // The root has to be set before the manifest is loaded, since the library looks for its files
    // below it.
    platform::Assets::setRoot(dir.path());
    std::filesystem::create_directories(dir.path() / "assets/images");
    std::filesystem::create_directories(dir.path() / "manifest");
    Ref<platform::BitmapData> png = make<platform::BitmapData>(2, 2, true, 0xFFFFFFFFu);
    png->setPixel32(0, 0, 0xFF000000u);
    png->setPixel32(1, 1, 0x80000000u); // black under any alpha
    png->savePNG(dir.path() / "assets/images/map.png");
    std::ofstream(dir.path() / "assets/images/notes.txt") << "not an image";
    std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    platform::Assets::loadLibrary("default");

    EXPECT_EQ(VzStringUtil::imageToCSV("assets/images/map.png"), "1, 0\n0, 1");
    // The inverted grid is 0, 1 over 1, 0, and the scale then doubles every cell in both
    // directions.
    EXPECT_EQ(VzStringUtil::imageToCSV("assets/images/map.png", true, 2),
              "0, 0, 1, 1\n0, 0, 1, 1\n1, 1, 0, 0\n1, 1, 0, 0");
    std::vector<VzColor> map{VzColor::WHITE};
    EXPECT_EQ(VzStringUtil::imageToCSV("assets/images/map.png", false, 1, &map), "-1, 0\n0, -1");
    // Read past the library's cache.
    EXPECT_TRUE(platform::Assets::cache.bitmapData.empty());
    // A missing file, a file that is no image, a path with a parent step and an empty name all end
    // in an empty text.
    for (const char* id : {"assets/images/missing.png", "assets/images/notes.txt", "../map.png", ""})
        EXPECT_EQ(VzStringUtil::imageToCSV(id), "") << id;

    // The class pairs a name with a function that creates the bitmap. The middle pixel is neither
    // black nor white and still counts as 0. A class without such a function gives an empty text.
    static const graphics::VzBitmapClass stripes{"test.Stripes", [](int32_t, int32_t) {
                                                     Ref<platform::BitmapData> b =
                                                         make<platform::BitmapData>(3, 1, false, 0xFF000000u);
                                                     b->setPixel32(1, 0, 0xFF123456u);
                                                     return b;
                                                 }};
    EXPECT_EQ(VzStringUtil::imageToCSV(stripes), "1, 0, 1");
    static const graphics::VzBitmapClass empty{"test.Empty", nullptr};
    EXPECT_EQ(VzStringUtil::imageToCSV(empty), "");
    // Stops later tests from using a root folder that is deleted at the end of this one.
    platform::Assets::reset();
}

TEST(VzStringUtil, HostAndDomain) {
    // The host is lower-cased and loses user name and port, and %41 is decoded to A first. The
    // domain is simply the last two labels, so a.b.c.d.co.uk gives co.uk. Single names and numeric
    // addresses have no domain.
    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    } cases[] = {
        {"https://user@WWW.Example.com:8080/path?q", "www.example.com", "example.com"},
        // The user information of the pattern has no colon, so a password stops the host there.
        {"https://user:pw@example.com/", "user", ""},
        {"example.org/index.html", "example.org", "example.org"},
        {"http://localhost:3000/", "localhost", ""},
        {"http://127.0.0.1/", "127.0.0.1", ""},
        {"http://[::1]:80/", "[::1]", ""},
        {"ftp://a.b.c.d.co.uk", "a.b.c.d.co.uk", "co.uk"},
        {"http://ab/", "", ""},
        {"http://ex%41mple.com/", "example.com", "example.com"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VzStringUtil::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(VzStringUtil::getDomain(c.url), c.domain) << c.url;
    }
    // A long hostile address ends, and without a crash.
    const std::string longUrl = "http://" + std::string(200000, 'a') + "@";
    EXPECT_NO_FATAL_FAILURE((void)VzStringUtil::getHost(longUrl));
}

TEST(VzStringUtil, ClassNames) {
    // The double colon is turned into a dot, and the short form keeps what follows the last dot.
    // An absent name stays absent.
    EXPECT_EQ(VzStringUtil::formatPackage(std::string("pkg::sub.Item"), true), "Item");
    EXPECT_EQ(VzStringUtil::formatPackage(std::string("pkg::sub.Item"), false), "pkg.sub.Item");
    EXPECT_EQ(VzStringUtil::formatPackage(std::nullopt, false), std::nullopt);
    Ref<math::VzPoint> p = make<math::VzPoint>();
    EXPECT_EQ(VzStringUtil::getClassName(p.get()), "vudizi.math.VzPoint");
    EXPECT_EQ(VzStringUtil::getClassName(p.get(), true), "VzPoint");
    EXPECT_EQ(VzStringUtil::getClassName(nullptr), std::nullopt);
    // Two different objects of one class match, because their class names are compared. Two nulls
    // also match, but null and an object do not.
    EXPECT_TRUE(VzStringUtil::sameClassName(p.get(), make<math::VzPoint>().get()));
    EXPECT_TRUE(VzStringUtil::sameClassName(nullptr, nullptr));
    EXPECT_FALSE(VzStringUtil::sameClassName(p.get(), nullptr));
    // The result names the enum type, not the value, so X and XY give the same type name.
    EXPECT_EQ(VzStringUtil::getEnumName(util::VzAxes::XY), "vudizi.util.VzAxes");
    EXPECT_EQ(VzStringUtil::getEnumName(util::VzAxes::X, true), "VzAxes");
}
