/*
 * Pins down what the static helpers of U return, from reading XML attributes through text, path,
 * key, array, geometry and colour work to copying XML. Most cases are small tables of input and
 * expected result, run through one loop that streams the input into the failure message, so a new
 * rule usually means a new row. The reader cases share one XML element built on first use, while
 * the others build what they need. EXPECT lines let a case go on after a failure, and ASSERT lines
 * stand where the next lines would dereference or index a missing result.
 */
#include "engine/addons/ui/U.h"

#include "engine/addons/ui/AnchorPoint.h"
#include "engine/addons/ui/Rounding.h"
#include "engine/addons/ui/SortMethod.h"
#include "engine/addons/ui/XY.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "kit/Error.h"
#include "platform/display/BitmapData.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::BlendMode;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::U;
using vudizi::math::VzPoint;

// One element whose attributes the cases read.
class UElement {
public:
    // Wraps the attribute text in a single element and parses it. A parse failure is reported with
    // the full text, so a typo in a case shows up here and not as a puzzling missing attribute
    // later.
    explicit UElement(const std::string& attributes) {
        const std::string text = "<e " + attributes + "/>";
        EXPECT_TRUE(_document.load_string(text.c_str())) << text;
    }
    // The returned node is a light handle into _document and does not own anything, so the
    // UElement has to outlive each node taken from it.
    [[nodiscard]] pugi::xml_node node() const { return _document.first_child(); }

private:
    pugi::xml_document _document;
};

// Built once, on the first call, and kept until the program ends, so the nodes the reader cases
// take from it stay valid. Several cases read the same attributes, so changing one here can alter
// results in more than one test.
const UElement& uElement() {
    // The x delimiter is needed because the pt value contains a closing parenthesis followed by a
    // quote, which would end a plain raw string early. The blank at the end of each piece
    // separates its last attribute from the next piece.
    static const UElement element(
        R"x(empty="" text="Hello World" t1="TRUE" t2="True" t3="1" f1="yes" f2="0" )x"
        R"x(px="12px" hex="0x1F" word="abc" half="0.5" pt="(10, 20)" )x"
        R"x(red="#FF0000" argb="0x80112233" bad="zz" list="A,B" gap="a,,b" )x"
        R"x(nums="1,x,0x10" blend="Multiply" odd="shader" img="Buttons/OK-Big")x");
    return element;
}

TEST(UReaders, TextAndNames) {
    const pugi::xml_node e = uElement().node();
    EXPECT_EQ(U::xml_str(e, "text"), "Hello World");
    // The third argument asks for lower case.
    EXPECT_EQ(U::xml_str(e, "text", true), "hello world");
    EXPECT_EQ(U::xml_str(e, "empty", false, "default"), "") << "a present empty attribute is not absent";
    EXPECT_EQ(U::xml_str(e, "missing", false, "default"), "default");
    EXPECT_EQ(U::xml_str(e, "missing"), "");

    struct NameCase {
        const char* attributes;
        const char* name;
    };
    // A non-empty name wins over id, an empty name falls back to id, and the result is in lower
    // case. With neither present the name is an empty string.
    for (const NameCase& c :
         {NameCase{R"(name="" id="Foo")", "foo"}, NameCase{R"(name="Bar" id="Foo")", "bar"},
          NameCase{R"(id="Foo")", "foo"}, NameCase{R"(name="")", ""}}) {
        const UElement element(c.attributes);
        EXPECT_EQ(U::xml_name(element.node()), c.name) << c.attributes;
    }
}

TEST(UReaders, BooleansAndNumbers) {
    const pugi::xml_node e = uElement().node();
    for (const char* yes : {"t1", "t2", "t3"}) EXPECT_TRUE(U::xml_bool(e, yes)) << yes;
    // The default passed is true, so a false result proves that the attribute's own text decided.
    // Text that is present but not a true word, such as yes or an empty string, does not fall back
    // to the default.
    for (const char* no : {"f1", "f2", "empty"}) EXPECT_FALSE(U::xml_bool(e, no, true)) << no;
    EXPECT_TRUE(U::xml_bool(e, "missing", true));

    struct IntCase {
        const char* attribute;
        int32_t expected;
    };
    // The default 7 comes back just for the absent attribute. Leading digits count, so 12px gives
    // 12, and a 0x prefix is read as hexadecimal, so 0x1F gives 31.
    for (const IntCase& c : {IntCase{"px", 12}, IntCase{"hex", 31}, IntCase{"word", 0}, IntCase{"empty", 0},
                             IntCase{"missing", 7}})
        EXPECT_EQ(U::xml_i(e, c.attribute, 7), c.expected) << c.attribute << ": a present non-number is 0";
    EXPECT_DOUBLE_EQ(U::xml_f(e, "half", 3), 0.5);
    EXPECT_DOUBLE_EQ(U::xml_f(e, "px", 3), 12);
    // The float reader marks a present non-number with NaN where the integer reader gives 0. NaN
    // equals nothing, itself included, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(U::xml_f(e, "word", 3)));
    EXPECT_TRUE(std::isnan(U::xml_f(e, "empty", 3)));
    EXPECT_DOUBLE_EQ(U::xml_f(e, "missing", 3), 3);

    const Ref<VzPoint> point = U::xml_pt(e, "pt");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->x, 10);
    EXPECT_EQ(point->y, 20);
    const Ref<VzPoint> fallback = make<VzPoint>(1, 2);
    EXPECT_EQ(U::xml_pt(e, "missing", fallback), fallback);
    EXPECT_FALSE(U::xml_pt(e, "empty", fallback)) << "present: pointify of empty text";
}

TEST(UReaders, ColoursThrowOnTextThatIsNoColour) {
    const pugi::xml_node e = uElement().node();
    // Six digits gain a full alpha byte, so FF0000 becomes 0xFFFF0000, while eight digits keep the
    // alpha they carry. The cast is there because these values exceed the int32_t maximum and are
    // held as the negative number with the same bits.
    EXPECT_EQ(U::xml_color(e, "red"), std::optional<vudizi::util::VzColor>(int32_t(0xFFFF0000)));
    EXPECT_EQ(U::xml_color(e, "argb"), std::optional<vudizi::util::VzColor>(int32_t(0x80112233)));
    // An empty colour takes the default, unlike xml_str, where a present empty attribute wins over
    // it.
    EXPECT_EQ(U::xml_color(e, "empty", true, 5), std::optional<vudizi::util::VzColor>(5));
    EXPECT_EQ(U::xml_color(e, "missing"), std::nullopt);
    EXPECT_EQ(vztest::errorOf([&] { (void)U::xml_color(e, "bad"); }),
              "U.parseHex() unable to parse hex String zz");

    EXPECT_EQ(U::parseHex("#00FF00"), int32_t(0xFF00FF00));
    EXPECT_EQ(vztest::errorOf([] { (void)U::parseHex("Red!"); }),
              "U.parseHex() unable to parse hex String Red!");
    // With the third argument true, bad text gives a fallback value instead of an error: 0 unless
    // a fourth argument supplies another.
    EXPECT_EQ(U::parseHex("Red!", false, true), 0);
    EXPECT_EQ(U::parseHex("Red!", false, true, 9), 9);

    // Both the # and the 0x prefix are accepted within a list. One bad entry makes the whole list
    // throw, so no partly filled list comes back.
    const UElement colours(R"(ok="#ff0000,0x00ff00" bad="#ff0000,nope")");
    const auto list = U::xml_colorArray(colours.node(), "ok");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<vudizi::util::VzColor>{int32_t(0xFFFF0000), int32_t(0xFF00FF00)}));
    EXPECT_EQ(vztest::errorOf([&] { (void)U::xml_colorArray(colours.node(), "bad"); }),
              "U.parseHex() unable to parse hex String nope");
}

TEST(UReaders, Arrays) {
    const pugi::xml_node e = uElement().node();
    // Items are put in lower case unless the third argument is false. An empty item between two
    // commas keeps its place, so a,,b has three items.
    EXPECT_EQ(U::xml_strArray(e, "list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(U::xml_strArray(e, "list", false), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(U::xml_strArray(e, "gap"), (std::vector<std::string>{"a", "", "b"}));
    const std::vector<std::string> fallback{"d"};
    EXPECT_EQ(U::xml_strArray(e, "empty", true, fallback), fallback) << "empty counts as absent here";
    EXPECT_EQ(U::xml_strArray(e, "missing"), std::nullopt);

    // The same text gives 0 for x as integers but NaN as floats. The float list is checked item by
    // item because comparing whole vectors would fail on the NaN.
    EXPECT_EQ(U::xml_iArray(e, "nums"), (std::vector<int32_t>{1, 0, 16}));
    const auto floats = U::xml_fArray(e, "nums");
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->size(), 3u);
    EXPECT_EQ((*floats)[0], 1);
    EXPECT_TRUE(std::isnan((*floats)[1]));
    EXPECT_EQ(U::xml_iArray(e, "empty"), std::nullopt);
    EXPECT_EQ(U::xml_fArray(e, "missing"), std::nullopt);
}

TEST(UReaders, BlendModesAndImagePaths) {
    const pugi::xml_node e = uElement().node();
    EXPECT_EQ(U::xml_blend(e, "blend"), BlendMode::MULTIPLY);
    EXPECT_EQ(U::xml_blend(e, "odd"), BlendMode::NORMAL) << "the shader mode is never read";
    EXPECT_EQ(U::xml_blend(e, "missing"), BlendMode::NORMAL);
    EXPECT_EQ(U::blendModeFromString("ADD"), BlendMode::ADD);
    EXPECT_EQ(U::blendModeFromString(std::nullopt), BlendMode::NORMAL);

    // The id is put in lower case, its dash becomes an underscore, and the folder and extension
    // are added. An empty or missing attribute stays an empty string and does not turn into a bare
    // folder path.
    EXPECT_EQ(U::xml_gfx(e, "img"), "assets/gfx/buttons/ok_big.png");
    EXPECT_EQ(U::xml_gfx(e, "empty"), "");
    EXPECT_EQ(U::xml_gfx(e, "missing"), "");
}

TEST(UValueTests, PointsAndPercentages) {
    // No text stands for a null string, and no point means that pointify is expected to return a
    // null reference.
    struct PointCase {
        std::optional<std::string> text;
        std::optional<std::pair<double, double>> point;
    };
    // Exactly two parts, split by a comma or an x, make a point, and parentheses and blanks around
    // them are ignored. One part or three give null.
    const PointCase points[] = {
        {"(10, 20)", std::pair{10.0, 20.0}},
        {"10,20", std::pair{10.0, 20.0}},
        {"10x20", std::pair{10.0, 20.0}},
        {"3x4", std::pair{3.0, 4.0}},
        {"(3 x 4)", std::pair{3.0, 4.0}},
        {"1x2x3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"5", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        const Ref<VzPoint> point = U::pointify(c.text);
        // Compares whether both sides have a point before either is dereferenced. After this line
        // they agree, so the check below skips the rows where both are empty.
        ASSERT_EQ(bool(point), bool(c.point));
        if (!point) continue;
        EXPECT_EQ(point->x, c.point->first);
        EXPECT_EQ(point->y, c.point->second);
        EXPECT_FALSE(point->_inPool);
    }
    // The number of parts decides whether there is a point, not their content: two parts that are
    // no numbers still give a point, with NaN in both coordinates.
    const Ref<VzPoint> letters = U::pointify("a,b");
    ASSERT_TRUE(letters);
    EXPECT_TRUE(std::isnan(letters->x) && std::isnan(letters->y));

    struct PercentCase {
        const char* text;
        double value; // NaN: no percentage
    };
    const double nan = std::nan("");
    // The number before the sign is divided by 100, so 12.5% gives 0.125. A minus, a blank before
    // the sign, a second sign or no digits at all give NaN.
    for (const PercentCase& c :
         {PercentCase{"50%", 0.5}, PercentCase{"12.5%", 0.125}, PercentCase{"100.%", 1},
          PercentCase{"%", nan}, PercentCase{"50", nan}, PercentCase{"-5%", nan}, PercentCase{"5%%", nan},
          PercentCase{"5 %", nan}, PercentCase{"", nan}}) {
        const double got = U::perc_to_float(c.text);
        // NaN needs its own branch because EXPECT_DOUBLE_EQ fails on it even when both sides are
        // NaN.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
        else
            EXPECT_DOUBLE_EQ(got, c.value) << c.text;
    }
}

TEST(UValueTests, NumberTestsCoverTheWholeTextFromItsStart) {
    struct Case {
        const char* text;
        bool num;
        bool integer;
        bool floating;
    };
    // isStrNum is the loosest test: an optional leading minus and at most one point, so even a
    // lone minus or point passes. isStrInt wants digits alone, without a sign. isStrFloat wants
    // digits on both sides of the point and no sign, so 3. and .5 fail it.
    const Case cases[] = {
        {"12", true, true, false},    {"-3", true, false, false},   {"3.5", true, false, true},
        {"-3.5", true, false, false}, {"-", true, false, false},    {".", true, false, false},
        {"-.", true, false, false},   {"3.", true, false, false},   {".5", true, false, false},
        {"+1", false, false, false},  {"1e5", false, false, false}, {"", false, false, false},
        {"12a", false, false, false}, {"a12", false, false, false}, {"1.2.3", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::isStrNum(c.text), c.num) << '"' << c.text << '"';
        EXPECT_EQ(U::isStrInt(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(U::isStrFloat(c.text), c.floating) << '"' << c.text << '"';
    }
}

TEST(UValueTests, ComparisonsByTypeAndOperator) {
    struct Case {
        std::optional<std::string> a;
        std::optional<std::string> b;
        const char* type;
        const char* op;
        bool result;
    };
    // Both texts are converted to the named type before the operator applies. 2 is less than 10 as
    // integers but not as strings, where the character 2 sorts after 1. As integers abc and 0 are
    // equal because abc reads as 0, while as floats abc is NaN and does not equal itself. An
    // unknown type or operator gives false, and so does ordering two booleans.
    const Case cases[] = {
        {"2", "10", "int", "<", true},
        {"2", "10", "string", "<", false},
        {"2", "10", "float", ">=", false},
        {"yes", "0", "bool", "==", true},
        {"TRUE", "1", "bool", "=", true},
        {"true", "0", "bool", "!==", true},
        {"true", "0", "bool", "<", false},
        {"abc", "0", "int", "==", true},
        {"abc", "abc", "float", "==", false},
        {"abc", "abc", "float", "!=", true},
        {"1.5", "1.50", "float", "=", true},
        {"x", "x", "string", "==", true},
        {"x", "X", "string", "!=", true},
        {std::nullopt, std::nullopt, "string", "==", true},
        {std::nullopt, "", "string", "==", false},
        {"1", "1", "Int", "==", false},
        {"1", "1", "int", "<>", false},
        {"3", "3", "int", "<=", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::compareStringVars(c.a, c.b, c.type, c.op), c.result)
            << c.a.value_or("(none)") << ' ' << c.op << ' ' << c.b.value_or("(none)") << " as " << c.type;
    EXPECT_TRUE(U::compareStringVars("a", "a", "string")) << "the operator defaults to ==";

    // 2.9 is cut to 2 before comparing, so 2.5 > 2 holds here and 2 == 2 holds on the next line.
    EXPECT_TRUE(U::test_float(2.5, ">", 2.9)) << "the second value is compared as an integer";
    EXPECT_TRUE(U::test_float(2, "==", 2.9));
    EXPECT_FALSE(U::test_float(std::nan(""), "==", 1));
    EXPECT_TRUE(U::test_float(std::nan(""), "!=", 1));
    // A single equals sign is no operator here, although compareStringVars accepts it as a synonym
    // of == in the rows above.
    EXPECT_FALSE(U::test_int(1, "=", 1)) << "only the six operators";
    EXPECT_TRUE(U::test_int(1, "<=", 1));
}

TEST(UValueTests, BuildDefines) {
    for (const char* yes : {"cpp", "Desktop", "lime_next", "NEXT", "sys", "Windows"})
        EXPECT_TRUE(U::checkBuildDefine(yes)) << yes;
    // The whole word has to match, so window is refused although Windows is accepted.
    for (const char* no : {"linux", "html5", "", "window"}) EXPECT_FALSE(U::checkBuildDefine(no)) << no;
    EXPECT_TRUE(U::boolify("True"));
    // The text is not trimmed, so a leading blank makes it false.
    EXPECT_FALSE(U::boolify(" true"));
}

TEST(UPaths, ImageSoundAndFontPaths) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A raw: prefix, in either case, is removed and keeps the default folder from being added. The
    // folder is not doubled when the text already starts with it, and png is added where no known
    // extension is present. A text that is nothing but .png counts as a name and gets the
    // extension again.
    for (const Case& c :
         {Case{"foo", "assets/gfx/foo.png"}, Case{"foo.png", "assets/gfx/foo.png"},
          Case{"photo.jpg", "assets/gfx/photo.jpg"}, Case{"raw:img/x.png", "img/x.png"},
          Case{"RAW:img/x", "img/x.png"}, Case{"assets/gfx/a", "assets/gfx/a.png"},
          Case{"a.stitch.txt", "assets/gfx/a.stitch.txt"}, Case{".png", "assets/gfx/.png.png"}})
        EXPECT_EQ(U::get_gfx(c.in), c.out) << c.in;

    // The id comes first in the argument list but last in the path, after the folders in the order
    // given. The id is put in lower case with underscores for dashes, while folder names such as
    // UI keep their case.
    EXPECT_EQ(U::gfx("Buttons/OK-Big"), "assets/gfx/buttons/ok_big.png");
    EXPECT_EQ(U::gfx("Skin-A", "UI", "", "skin"), "assets/gfx/UI/skin_a.png")
        << "an empty folder ends the chain";
    EXPECT_EQ(U::gfx("x", "", "skin"), "assets/gfx/x.png");
    EXPECT_EQ(U::gfx("a", "b", "c", "d", "e"), "assets/gfx/b/c/d/e/a.png");
    EXPECT_EQ(U::gfx("RAW:My-Dir/x"), "my-dir/x.png") << "raw ids keep their dashes";

    EXPECT_EQ(U::sfx("click"), "assets/sfx/click.ogg");
    EXPECT_EQ(U::sfx("RAW:snd/click"), "snd/click.ogg");
    EXPECT_EQ(U::sfx("raw:snd/click"), "assets/sfx/raw:snd/click.ogg") << "only the upper-case prefix";

    EXPECT_EQ(U::slash(), "\\");
    EXPECT_EQ(U::endline(), "\r\n");
    EXPECT_EQ(U::fixSlash("a/b/c"), "a\\b\\c");

    struct FontCase {
        const char* style;
        const char* path;
    };
    // Styles reduce to a one-letter suffix: b for bold, i for italic, z for both. Regular and
    // unknown styles add nothing, so they share the plain font path.
    for (const FontCase& c :
         {FontCase{"BOLD", "assets/fonts/vcrb"}, FontCase{"italic-bold", "assets/fonts/vcrz"},
          FontCase{"z", "assets/fonts/vcrz"}, FontCase{"I", "assets/fonts/vcri"},
          FontCase{"regular", "assets/fonts/vcr"}, FontCase{"strange", "assets/fonts/vcr"}})
        EXPECT_EQ(U::fontStr("vcr", c.style), c.path) << c.style;
    // A path already under the fonts folder does not get the folder a second time, and leaving out
    // the style adds no suffix.
    EXPECT_EQ(U::fontStr("assets/fonts/vcr"), "assets/fonts/vcr");
    EXPECT_EQ(U::_font("vcr", "b"), "assets/fonts/vcrb");
}

TEST(UKeys, ShortLabelsBothWays) {
    struct Case {
        const char* key;
        const char* label;
    };
    // Rows that read back as they were written.
    for (const Case& c : {Case{"SPACE", "SP"}, Case{"ZERO", "0"}, Case{"TEN", "10"}, Case{"NUM7", "N7"},
                          Case{"NUMDEC", "N."}, Case{"BACKSLASH", "\\"}, Case{"QUOTE", "\""},
                          Case{"ALT", "AT"}, Case{"PAUSEBREAK", "PB"}, Case{"UP", "UP"}}) {
        EXPECT_EQ(U::getShortTextFromVzKeyText(c.key), c.label) << c.key;
        EXPECT_EQ(U::getVzKeyTextFromShortText(c.label), c.key) << c.label;
    }
    // The asymmetries.
    EXPECT_EQ(U::getShortTextFromVzKeyText("escape"), "EC");
    // Two spellings share the label EC, so the way back has to settle on one of them, ESCAPE.
    EXPECT_EQ(U::getShortTextFromVzKeyText("esc"), "EC");
    EXPECT_EQ(U::getVzKeyTextFromShortText("ec"), "ESCAPE");
    // NUMMULT shortens to N*, but the way back knows it by * alone, so N* does not return to the
    // key it came from.
    EXPECT_EQ(U::getShortTextFromVzKeyText("NUMMULT"), "N*");
    EXPECT_EQ(U::getVzKeyTextFromShortText("*"), "NUMMULT");
    EXPECT_EQ(U::getVzKeyTextFromShortText("N*"), "N*") << "no row";
    EXPECT_EQ(U::getShortTextFromVzKeyText("NULL"), " ");
    EXPECT_EQ(U::getVzKeyTextFromShortText(""), " ");
    EXPECT_EQ(U::getVzKeyTextFromShortText(" "), " ") << "a space has no row";
    // Text without a row is passed through in upper case, in both directions.
    EXPECT_EQ(U::getShortTextFromVzKeyText("f1"), "F1");
    EXPECT_EQ(U::getVzKeyTextFromShortText("q"), "Q");
}

// A destroyable object that counts its destroy calls.
class UCountingThing : public vudizi::RefCounted, public vudizi::util::IVzDestroyable {
public:
    // Destroying merely raises this counter, so the object can still be examined afterwards by
    // whoever holds a reference.
    int destroyed = 0;
    void destroy() override { ++destroyed; }
};

TEST(UArrays, CopiesAndClearing) {
    EXPECT_EQ(U::copy_shallow_arr(nullptr), nullptr);
    const auto thing = make<UCountingThing>();
    // The counting object sits one level down, inside the nested array, so its count rises only if
    // clearing descends into nested arrays.
    auto inner = std::make_shared<vudizi::DynamicArray>(vudizi::DynamicArray{Dynamic(thing), Dynamic(2)});
    auto outer =
        std::make_shared<vudizi::DynamicArray>(vudizi::DynamicArray{Dynamic(inner), Dynamic("text")});
    const auto copy = U::copy_shallow_arr(outer);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, outer);
    EXPECT_EQ(*copy, *outer) << "the same elements, shared";

    // The soft clear empties the copy alone: nothing is destroyed, and the original keeps its two
    // elements. It has to run before the deep clear below, which empties the inner array that both
    // copies share.
    U::clearArraySoft(*copy);
    EXPECT_TRUE(copy->empty());
    EXPECT_EQ(thing->destroyed, 0);
    EXPECT_EQ(outer->size(), 2u);

    U::clearArray(outer);
    EXPECT_TRUE(outer->empty());
    EXPECT_TRUE(inner->empty()) << "a nested array is emptied";
    EXPECT_EQ(thing->destroyed, 1);

    // The null in the middle must be skipped without stopping the clear, which the count on the
    // last object proves. The second vector holds its own references, so the counters can still be
    // read once the first is empty.
    std::vector<Ref<UCountingThing>> things{make<UCountingThing>(), nullptr, make<UCountingThing>()};
    const std::vector<Ref<UCountingThing>> kept = things;
    U::clearArray(things);
    EXPECT_TRUE(things.empty());
    EXPECT_EQ(kept[0]->destroyed, 1);
    EXPECT_EQ(kept[2]->destroyed, 1);
    // A null array is accepted and nothing happens. The cast gives the null pointer an element
    // type, which a bare nullptr lacks.
    U::clearArray(static_cast<std::vector<int>*>(nullptr));

    EXPECT_EQ(U::copy_shallow_arr_i(std::nullopt), std::nullopt);
    EXPECT_EQ(U::copy_shallow_arr_i(std::vector<int32_t>{1, 2}), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(U::copy_arr_arr_i(std::vector<std::vector<int32_t>>{{1}, {2, 3}}),
              (std::vector<std::vector<int32_t>>{{1}, {2, 3}}));

    // Both corners are included and x runs fastest, so the list goes row by row. A range whose end
    // lies before its start, such as x from 2 to 1, gives an empty list.
    const std::vector<Ref<VzPoint>> points = U::getLocList(0, 0, 1, 1);
    std::vector<std::pair<double, double>> coordinates;
    for (const Ref<VzPoint>& p : points) coordinates.emplace_back(p->x, p->y);
    EXPECT_EQ(coordinates, (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // The points are handed back after their coordinates have been copied out, and must not be
    // read from here on.
    for (const Ref<VzPoint>& p : points) p->put();
    EXPECT_TRUE(U::getLocList(2, 0, 1, 0).empty());
}

TEST(UBitStrings, CellsAndDimensions) {
    // The newline separates rows and adds no cell, while a character other than 1, here the letter
    // and the carriage return, becomes a 0 cell. That makes five cells from six characters.
    EXPECT_EQ(U::splitBitString("01\n1a\r"), (std::vector<int32_t>{0, 1, 1, 0, 0}));
    struct Case {
        const char* text;
        double x;
        double y;
    };
    for (const Case& c :
         {Case{"0101", 0, 0}, Case{"0101\n1010", 4, 2}, Case{"0\n1\n1", 0, 3}, Case{"", 0, 0}}) {
        const platform::Point size = U::bitStringDimensions(c.text);
        EXPECT_EQ(size.x, c.x) << c.text;
        EXPECT_EQ(size.y, c.y) << c.text;
    }
    // Opaque black, with the top row then painted in the searched colour. The search colour is
    // given without alpha, and each matching pixel becomes 1, so the top row reads 1, 1 and the
    // bottom row 0, 0.
    const auto bitmap = make<platform::BitmapData>(2, 2, true, 0xFF000000u);
    bitmap->setPixel32(0, 0, 0xFF123456u);
    bitmap->setPixel32(1, 0, 0xFF123456u);
    EXPECT_EQ(U::bmpToCSVLayer(0x123456, *bitmap), "1, 1\n0, 0");
    EXPECT_EQ(U::bmpToArrayIntLayer(0x123456, *bitmap), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(U::bmpToArrayIntLayer(int32_t(0xFF123456), *bitmap), (std::vector<int32_t>{0, 0, 0, 0}))
        << "a colour with alpha never matches";
}

// Makes a box from its position and size. A box passed straight into a call lives until that whole
// expression ends, so the reference taken from it is valid for the duration of the call.
Ref<vudizi::VzObject> uBox(double x, double y, double w, double h) {
    return make<vudizi::VzObject>(x, y, w, h);
}

TEST(UGeometry, OverlapTests) {
    EXPECT_TRUE(U::aabb_test(*uBox(0, 0, 10, 10), *uBox(10, 0, 10, 10))) << "touching";
    EXPECT_FALSE(U::aabb_test(*uBox(0, 0, 10, 10), *uBox(10.5, 0, 10, 10)));
    EXPECT_FALSE(U::aabb_test(*uBox(0, 0, 10, 10), *uBox(0, 11, 10, 10)));
    // A width of 10 times 1.2 is 12, so the boxes span -1 to 11 and 10 to 22 and overlap, although
    // the plain boxes are 1 apart.
    EXPECT_TRUE(U::aabb_test_mult(*uBox(0, 0, 10, 10), *uBox(11, 0, 10, 10), 1.2, 1))
        << "grown by 1 on each side";
    EXPECT_FALSE(U::aabb_test_mult(*uBox(0, 0, 10, 10), *uBox(11, 0, 10, 10)));

    // Radii 3 and 4, centres 6 apart: the circles overlap (3 + 4 > 6), though 9 + 16 < 36.
    EXPECT_TRUE(U::circle_test(0, 0, 3, 6, 0, 4));
    EXPECT_TRUE(U::circle_test(0, 0, 3, 7, 0, 4)) << "touching";
    EXPECT_FALSE(U::circle_test(0, 0, 3, 7.01, 0, 4));
    // The point lies exactly 5 from the centre, since 9 + 16 = 25, and a point on the rim counts
    // as inside.
    EXPECT_TRUE(U::point_circle_test(3, 4, 0, 0, 5));
    EXPECT_FALSE(U::point_circle_test(3, 4.1, 0, 0, 5));
}

TEST(UGeometry, PlacementAndSizes) {
    const auto frame = uBox(10, 20, 100, 50);
    const auto item = uBox(0, 0, 20, 10);
    // The two flags choose the axes. x becomes 10 + (100 - 20) / 2 = 50 and y is left alone; the
    // later call without flags moves both, giving y = 20 + (50 - 10) / 2 = 40.
    U::center(*frame, *item, true, false);
    EXPECT_EQ(item->x, 50);
    EXPECT_EQ(item->y, 0);
    U::center(*frame, *item);
    EXPECT_EQ(item->y, 40);

    struct BoundsCase {
        U::Bounds bounds;
        double x;
        double y;
    };
    // Limits that are not named stay unset and restrict nothing. With a minimum of 10 and a
    // maximum of 20, the width 50 is pulled down to 20.
    for (const BoundsCase& c :
         {BoundsCase{{.max_height = 100}, 50, 100}, BoundsCase{{.min_width = 80}, 80, 200},
          BoundsCase{{.min_width = 10, .max_width = 20}, 20, 200}}) {
        const Ref<VzPoint> point = make<VzPoint>(50, 200);
        // The point is changed in place and the same one is returned, so the caller's own
        // reference sees the new values.
        EXPECT_EQ(U::conformToBounds(point, c.bounds), point);
        EXPECT_EQ(point->x, c.x);
        EXPECT_EQ(point->y, c.y);
    }
    const Ref<VzPoint> untouched = make<VzPoint>(50, 200);
    U::conformToBounds(untouched, std::optional<U::Bounds>());
    EXPECT_EQ(untouched->y, 200);
    // The same limits can come as a dynamic record. The number 30 cuts the width from 50 to 30,
    // while the text 999 is ignored as a height limit.
    Dynamic record = Dynamic::record();
    record.getRecord()->set("max_width", int32_t(30));
    record.getRecord()->set("min_height", "999");
    U::conformToBounds(untouched, record);
    EXPECT_EQ(untouched->x, 30);
    EXPECT_EQ(untouched->y, 200) << "a field that is no number limits nothing";

    struct ResizeCase {
        double ratio;
        int32_t axis;
        double w, h;
        double x, y;
    };
    const ResizeCase resizes[] = {
        {2, 1, 100, 100, 100, 50},  // axis 1 keeps the width
        {2, 0, 100, 100, 200, 100}, // any other axis keeps the height and still gives width / height = 2
        {0.5, 0, 100, 100, 50, 100}, {0, 1, 0.5, 300, 1, 300},
        {-1, 0, 0, 0.9, 1, 1},       {2, 1, 200, 100, 200, 100},
    };
    // With axis 1 and ratio 2 the width 100 gives the height 100 / 2 = 50; with axis 0 the height
    // 100 gives the width 100 * 2 = 200. A ratio of zero or less leaves the sizes alone, apart
    // from raising each to at least 1, so 0.5 becomes 1. That is why the ratio is checked below
    // for positive values alone.
    for (const ResizeCase& c : resizes) {
        const Ref<VzPoint> size = U::applyResize(c.ratio, c.axis, c.w, c.h);
        EXPECT_EQ(size->x, c.x) << c.ratio << " axis " << c.axis;
        EXPECT_EQ(size->y, c.y) << c.ratio << " axis " << c.axis;
        if (c.ratio > 0) {
            EXPECT_DOUBLE_EQ(size->x / size->y, c.ratio);
        }
    }
    const Ref<VzPoint> into = make<VzPoint>();
    // A point passed as the last argument is filled and returned, so no new one is needed.
    EXPECT_EQ(U::applyResize(0, 1, 5, 6, into), into);

    struct DirectionCase {
        double ax, ay, bx, by;
        double x, y;
    };
    // Each part is the sign of the first object's coordinate minus the second's: from (5, 5) and
    // (0, 9) come 1 and -1. The result thus points from the second object towards the first.
    for (const DirectionCase& c : {DirectionCase{5, 5, 0, 9, 1, -1}, DirectionCase{0, 3, 0, 3, 0, 0},
                                   DirectionCase{-2, 3, 4, 3, -1, 0}}) {
        const Ref<VzPoint> direction = U::obj_direction(*uBox(c.ax, c.ay, 1, 1), *uBox(c.bx, c.by, 1, 1));
        EXPECT_EQ(direction->x, c.x) << "equal coordinates give 0, not 0 / 0";
        EXPECT_EQ(direction->y, c.y);
        direction->put();
    }

    // y grows downwards, so a negative y is north.
    EXPECT_EQ(U::dirStr(1, -1), "NE");
    EXPECT_EQ(U::dirStr(-1, 1), "SW");
    EXPECT_EQ(U::dirStr(0, 0), "NONE");
    EXPECT_EQ(U::dirStr(0, 2), "");
    EXPECT_EQ(U::dirStr(5, 2), "NONE");
}

TEST(UTypes, EnumerationsAndAnchorPoint) {
    using namespace vudizi::addons::ui;
    // The numeric values are pinned along with the names, so reordering the enumerators fails
    // here.
    EXPECT_EQ(static_cast<int>(Rounding::Floor), 0);
    EXPECT_EQ(static_cast<int>(Rounding::None), 3);
    EXPECT_EQ(toString(Rounding::Ceil), "Rounding.Ceil");
    EXPECT_EQ(static_cast<int>(SortMethod::XY), 0);
    EXPECT_EQ(toString(SortMethod::ID), "SortMethod.ID");
    EXPECT_EQ(static_cast<int>(XY::Y), 1);
    EXPECT_EQ(toString(XY::X), "XY.X");
    const AnchorPoint anchor(5, "left", "right");
    EXPECT_EQ(anchor.offset, 5);
    EXPECT_EQ(anchor.side, "left");
    EXPECT_EQ(anchor.flush, "right");
    EXPECT_EQ(AnchorPoint().side, "center");
}

TEST(UText, CasesAndDigits) {
    // The code fu_ raises the first letter of each word, while fu raises the first letter of the
    // text alone.
    EXPECT_EQ(U::strCase("hello world", "fu_"), "Hello World");
    EXPECT_EQ(U::strCase("hello world", "U"), "hello world") << "codes compare exactly";
    EXPECT_EQ(U::strCase("Hello", "u"), "HELLO");
    EXPECT_EQ(U::strCase("Hello", "l"), "hello");
    EXPECT_EQ(U::strCase("hello", "fu"), "Hello");
    // The rest of the word is put in lower case as well, which FU does not do. The double blank on
    // the next line survives, as the words are not rejoined with single blanks.
    EXPECT_EQ(U::FUL("hELLO"), "Hello");
    EXPECT_EQ(U::FU_("a  b"), "A  B");
    EXPECT_EQ(U::FU(""), "");
    EXPECT_EQ(U::FU("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9") << "one whole character, unchanged";

    struct PadCase {
        int32_t number;
        int32_t digits;
        const char* text;
    };
    // Zeros fill up to the requested width, and a longer number is kept whole, not cut. For -5 the
    // minus goes after the padding, and the result is wider than three characters.
    for (const PadCase& c : {PadCase{5, 3, "005"}, PadCase{1234, 3, "1234"}, PadCase{-5, 3, "000-5"},
                             PadCase{0, 3, "000"}, PadCase{12, 1, "12"}, PadCase{10, 3, "010"}})
        EXPECT_EQ(U::padDigits(c.number, c.digits), c.text) << c.number;
    // The pad text is repeated once per missing digit, so two missing digits with a two-character
    // pad add four characters.
    EXPECT_EQ(U::padDigits(7, 3, "ab"), "abab7");
}

TEST(UText, HexColoursAndNumberLists) {
    struct HexCase {
        const char* text;
        int32_t value;
    };
    // The text carries no prefix, and case does not matter. Eight f digits fill all 32 bits, which
    // reads as -1 in a signed integer.
    for (const HexCase& c :
         {HexCase{"ff", 255}, HexCase{"FF", 255}, HexCase{"1A", 26}, HexCase{"", 0}, HexCase{"ffffffff", -1}})
        EXPECT_EQ(U::hex2dec(c.text), c.value) << c.text;
    EXPECT_EQ(vztest::errorOf([] { (void)U::hex2dec("0x1"); }), "U.hexChar2dec() illegal char(x)");
    // The two-character text 10 is accepted as ten, whereas 11 and ab below are refused.
    EXPECT_EQ(U::hexChar2dec("10"), 10);
    EXPECT_EQ(vztest::errorOf([] { (void)U::hexChar2dec("g"); }), "U.hexChar2dec() illegal char(g)");
    for (const std::string_view digits : {"0123456789abcdef", "0123456789ABCDEF"})
        for (std::size_t i = 0; i < digits.size(); ++i)
            EXPECT_EQ(U::hexChar2dec(digits.substr(i, 1)), static_cast<int32_t>(i)) << digits[i];
    // The single characters are the neighbours of the digit and letter ranges in the character
    // table, such as / before 0 and : after 9, so a bound that is off by one is caught.
    for (const char* bad : {"", "/", ":", "@", "G", "`", "ab", "11", "-1"})
        EXPECT_THROW((void)U::hexChar2dec(bad), vudizi::Error) << bad;

    EXPECT_EQ(U::hex2rgb(0x123456), (std::array<int32_t, 3>{0x12, 0x34, 0x56}));
    EXPECT_EQ(U::rgb2hex(0x12, 0x34, 0x56), 0x123456);
    // Half of 255 is 127.5, which is cut to 127, or 0x7F, in each channel. Weights outside 0 to 1
    // are clamped, so 2 gives the second colour and -1 the first.
    EXPECT_EQ(U::interpolate(0x000000, 0xFFFFFF, 0.5), 0x7F7F7F);
    EXPECT_EQ(U::interpolate(0x000000, int32_t(0xFFFFFFFF), 2), 0xFFFFFF) << "no alpha in the result";
    EXPECT_EQ(U::interpolate(0x000000, 0xFFFFFF, -1), 0);

    struct ListCase {
        const char* text;
        std::vector<int32_t> values;
    };
    // Ranges include both ends. A backwards range gives nothing, and so does an entry that splits
    // into more than two parts at its dashes, such as -1-2. Text that is no number counts as 0, so
    // x-2 runs from 0 to 2.
    for (const ListCase& c :
         {ListCase{"1,3-5,9", {1, 3, 4, 5, 9}}, ListCase{"5-3", {}}, ListCase{"2,x", {2, 0}},
          ListCase{"1-2-3", {}}, ListCase{"-1-2", {}}, ListCase{"x-2", {0, 1, 2}}})
        EXPECT_EQ(U::intStr_to_arr(c.text), c.values) << c.text;
    // Same list as text, except that an entry that is no number becomes the word null and not 0.
    EXPECT_EQ(U::intStr_to_arrStr("2,x,4-5"), (std::vector<std::string>{"2", "null", "4", "5"}));
    EXPECT_THROW((void)U::intStr_to_arr("0-2000000000"), vudizi::Error) << "a list too long to build";
    // The limit is 2^20 numbers, a range counted whole with the numbers before it.
    const std::vector<int32_t> longest = U::intStr_to_arr("7,1-1048575");
    ASSERT_EQ(longest.size(), 1u << 20);
    EXPECT_EQ(longest[1], 1);
    EXPECT_EQ(longest.back(), 1048575);
    EXPECT_THROW((void)U::intStr_to_arr("7,0-1048575"), vudizi::Error) << "one number past the limit";
    EXPECT_THROW((void)U::intStr_to_arr("1-1048575,7,8"), vudizi::Error) << "a single number past the limit";
    EXPECT_THROW((void)U::intStr_to_arrStr("0-1048576"), vudizi::Error);
}

TEST(UXml, PrettyPrintingCopyingAndDetaching) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<a><b>hi</b><c x=\"1\"/></a>"));
    // Children are indented with tabs, and the text hi inside b does not appear in the result.
    EXPECT_EQ(U::formatXml(document.first_child()), "<a>\n\t<b>\n\t</b>\n\t<c x=\"1\"/>\n</a>\n");

    // The copy is a separate node with the same children and attributes, so the changes to the
    // document below do not reach it.
    const vudizi::addons::ui::XmlAccess copy = U::copyXml(document.first_child());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.node, document.first_child());
    EXPECT_STREQ(copy.node.child("c").attribute("x").value(), "1");
    EXPECT_TRUE(U::copyAccess(copy));

    // Moves the node out, not just a copy of it: the result holds b with its text, and the
    // document no longer has it. A null node gives a null result.
    const vudizi::addons::ui::XmlAccess detached = U::unparentXML(document.first_child().child("b"));
    ASSERT_TRUE(detached);
    EXPECT_STREQ(detached.node.name(), "b");
    EXPECT_STREQ(detached.node.child_value(), "hi") << "it keeps what it holds in a document of its own";
    EXPECT_FALSE(document.first_child().child("b")) << "and is gone from its parent";
    EXPECT_FALSE(U::unparentXML(pugi::xml_node()));

    Dynamic record = Dynamic::record();
    record.getRecord()->set("here", int32_t(1));
    record.getRecord()->set("null", nullptr);
    // The default replaces a missing field and also a field that is present but null.
    EXPECT_EQ(U::field(record, "here", 5), Dynamic(1));
    EXPECT_EQ(U::field(record, "null", 5), Dynamic(5));
    EXPECT_EQ(U::field(record, "missing", 5), Dynamic(5));
    EXPECT_TRUE(U::field(nullptr, "here", 5).isNull()) << "a null object gives null, not the default";
}

} // namespace
