/*
 * Checks the JSON merge and append rules, and the lenient typed readers beside them, by comparing
 * whole printed texts and exact report messages. A merge case goes through entry(), which wraps
 * one target path and payload as a merge file, then through merge() with the base text and an id
 * that turns up in some of the messages. Where reports matter, a ReportRecorder is in scope before
 * the call and is read after it. Append cases compare raw text, because append joins the two texts
 * without printing the document anew.
 */
#include "modloader/format/JSONParseFormat.h"
#include "modloader/format/JsonHelp.h"
#include "tests/modloader/ReportRecorder.h"

#include "kit/DynamicJson.h"

#include <gtest/gtest.h>

using modlayer::format::JsonHelp;
using modlayer::format::JSONParseFormat;

namespace {

// Both arguments go in unescaped, so a target must hold no quotes and a payload must be complete
// JSON; a string payload brings its own quotes. For example entry("a", "1") gives
// {"merge":[{"target":"a","payload":1}]}.
std::string entry(const std::string& target, const std::string& payload) {
    return R"({"merge":[{"target":")" + target + R"(","payload":)" + payload + "}]}";
}

} // namespace

TEST(JSONParseFormatTest, MergesChangeTargetsInPlaceAndPrintCompact) {
    struct Case {
        std::string base, target, payload, expected;
    };
    // Objects merge key by key: {"x":1,"y":2} with {"y":5,"z":true} keeps x, overwrites y and
    // gains z. Arrays are replaced whole, so [1,2,3] with [9] is [9]. A number facing an object
    // payload stays as it is, and so does a member whose base value is null. The bases contain
    // blanks and the expected texts do not, which pins the compact printing.
    const Case cases[] = {
        {R"({"a": {"x": 1, "y": 2}})", "a", R"({"y": 5, "z": true})", R"({"a":{"x":1,"y":5,"z":true}})"},
        {R"({"list": [1, 2, 3]})", "list", "[9]", R"({"list":[9]})"},
        {R"({"weeks":[{"name":"a"},{"name":"b"}]})", "weeks[1].name", R"("c")",
         R"({"weeks":[{"name":"a"},{"name":"c"}]})"},
        {R"({"a": 3})", "a", R"({"b": 1})", R"({"a":3})"},
        {R"({"a": {"n": null}})", "a", R"({"n": 4})", R"({"a":{"n":null}})"},
        {R"({"grid": [[1, 2], [3, 4]]})", "grid[1][0]", "7", R"({"grid":[[1,2],[7,4]]})"},
    };
    const JSONParseFormat json;
    for (const auto& c : cases)
        EXPECT_EQ(json.merge(c.base, entry(c.target, c.payload), "data/w.json"), c.expected) << c.target;
}

TEST(JSONParseFormatTest, WalkProblemsAreWarnedWordForWord) {
    struct Case {
        std::string base, target, payload, expected;
        std::vector<std::string> messages;
    };
    // A warning does not always mean a refusal. An object merged into weeks[1] is reported and
    // still lands in that element, and songs[x] is reported while the payload replaces the array
    // before the bracket. A missing field, a null target and an array facing an object leave the
    // base alone. The missing field yields two messages, so the order of the list counts as well.
    const Case cases[] = {
        {R"({"weeks":[{"name":"a"},{"name":"b"}]})",
         "weeks[1]",
         R"({"name":"c"})",
         R"({"weeks":[{"name":"a"},{"name":"c"}]})",
         {"JSON merge error : invalid array access [1] on target \".weeks\""}},
        {R"({"a":{}})",
         "a.missing",
         "1",
         R"({"a":{}})",
         {"JSON merge error : object (a) has no field (missing)",
          "JSON merge failed (id), could not find object \"a.missing\")"}},
        {R"({"a":null})",
         "a",
         "1",
         R"({"a":null})",
         {"JSON merge failed (id), could not find object \"a\")"}},
        {R"({"songs":[1]})",
         "songs[x]",
         "[2]",
         R"({"songs":[2]})",
         {"JSON merge error: found invalid array index (x) in signature (songs[x])"}},
        {R"({"a":{"b":[]}})",
         "a.b",
         "{}",
         R"({"a":{"b":[]}})",
         {"JSON can't merge @ (a.b) because base is (array) but payload is (object)"}},
    };
    const JSONParseFormat json;
    for (const auto& c : cases) {
        // A new recorder for each case keeps the messages of one case out of the comparison of the
        // next.
        modtest::ReportRecorder recorder;
        EXPECT_EQ(json.merge(c.base, entry(c.target, c.payload), "id"), c.expected) << c.target;
        EXPECT_EQ(recorder.messages(), c.messages) << c.target;
    }
}

// Going on past the end would merge the payload into the array itself: an array payload would
// replace every week.
TEST(JSONParseFormatTest, AnIndexPastTheEndLeavesTheDocumentAsItWas) {
    modtest::ReportRecorder recorder;
    const JSONParseFormat json;
    const std::string base = R"({"weeks":[{"name":"a"},{"name":"b"}]})";
    // Index 5 on two weeks must end the walk. The empty array is the harsher payload, since it
    // would wipe the list if it were applied to weeks itself; the object payload on the next line
    // covers the other type.
    EXPECT_EQ(json.merge(base, entry("weeks[5]", "[]"), "id"), base);
    EXPECT_EQ(json.merge(base, entry("weeks[5]", R"({"name":"x"})"), "id"), base);
    // One report per merge. The assertion is fatal because the next check indexes into the list.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].message,
              "JSON merge error : array index (5) out of bounds on target \".weeks\" with length 2");
}

TEST(JSONParseFormatTest, BadMergeFilesAreErrorsAndTheBaseComesBackRePrintedOrVerbatim) {
    modtest::ReportRecorder recorder;
    const JSONParseFormat json;
    // Here both texts parse and only the shape of the merge file is wrong, so the base comes back
    // printed anew, without its blanks.
    EXPECT_EQ(json.merge("{ \"a\" : 1 }", R"({"merge": {}})", "id"), R"({"a":1})");
    EXPECT_EQ(json.merge("{ \"a\" : 1 }", R"({"other": 1})", "id"), R"({"a":1})");
    // When either text fails to parse, the base returns byte for byte, blanks included. That
    // difference from the two calls above is what tells the two kinds of failure apart.
    EXPECT_EQ(json.merge("{ broken", R"({"merge": []})", "id"), "{ broken");
    EXPECT_EQ(json.merge("{ \"a\" : 1 }", "nope", "id"), "{ \"a\" : 1 }");
    EXPECT_EQ(json.merge(R"({"a":1})", R"({"merge":[5, {"target":"a","payload":2}]})", "id"), R"({"a":2})")
        << "an entry that is no object is skipped, the others still apply";
    const auto messages = recorder.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(
        messages[0],
        "JSON merge error (id): merge file must contain a single top-level array named \"merge\"! (Found an "
        "object, not an array)");
    EXPECT_EQ(messages[1],
              "JSON merge error (id): merge file must contain a single top-level array named \"merge\"!");
    // Only the start is compared, by rfind at position 0, so the wording of the parse error after
    // the colon is free to change.
    EXPECT_EQ(messages[2].rfind("JSON merge error (id): couldn't parse base text! : ", 0), 0u);
    EXPECT_EQ(messages[3].rfind("JSON merge error (id): couldn't parse merge text! : ", 0), 0u);
    EXPECT_EQ(messages[4], "JSON merge failed (id), sig was []");
    for (const auto& r : recorder.reports) EXPECT_EQ(r.code, "merge_error");
}

TEST(JSONParseFormatTest, AppendsAddMembersAsTextAndNeverBreakTheBase) {
    const JSONParseFormat json;
    // The base's closing brace and the line break before it give way to a comma, then the body of
    // the second text follows with its leading break and indentation. Its own trailing break goes
    // too, so a single brace ends the result.
    EXPECT_EQ(json.append("{\n \"a\": 1\n}\n", "{\n \"b\": 2\n}\n", "id"), "{\n \"a\": 1,\n \"b\": 2}");
    EXPECT_EQ(json.append(R"({"a":1})", "{ }", "id"), R"({"a":1})");
    EXPECT_EQ(json.append(R"({"a":1})", "{\n\t\n}", "id"), R"({"a":1})") << "a blank body adds nothing";
    EXPECT_EQ(json.append("{}", R"({"b":2})", "id"), "{\n\"b\":2}") << "an empty object takes no comma";
    // Parsing the joined text again proves that leaving out the comma after an empty object gives
    // valid JSON, not just the expected characters.
    EXPECT_NO_THROW((void)vudizi::json::parse(json.append("{}", R"({"b":2})", "id"), "id"));
    EXPECT_EQ(json.append("[1, 2]", R"({"b":2})", "id"), "[1, 2]") << "no closing brace in the base";
    EXPECT_EQ(json.append(R"({"a":1})", "\"b\": 2", "id"), R"({"a":1})") << "no braces in the append file";
}

TEST(JsonHelpTest, IntegersReadTheDigitsOfTheirBaseOnly) {
    // Reading stops at the first character that is no digit of the base, and needs at least one
    // digit before it: "0x1g" is 1 but "0xg" is nothing. Without a 0x prefix the text is decimal,
    // so "09" is 9 and the F in "9F" ends the number. 0x7FFFFFFF is the largest value accepted;
    // 0x80000000 is 2147483648, one too many for int32_t, and gives no value instead of a negative
    // one.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"0xaF", 175},
                 {"0XfF", 255},
                 {"0x1g", 1},
                 {"0xg", std::nullopt},
                 {"0x", std::nullopt},
                 {"09", 9},
                 {"9a", 9},
                 {"9F", 9},
                 {"a9", std::nullopt},
                 {" -12", -12},
                 {"+7", 7},
                 {"0x7FFFFFFF", 2147483647},
                 {"-", std::nullopt},
                 {"0x80000000", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(JsonHelp::parseInteger(c.text), c.value) << c.text;
}

TEST(JsonHelpTest, TypedReadsFallBackOnMissingEmptyOrUnusableFields) {
    const auto doc = vudizi::json::parse(
        R"({"t":"True","y":"yes","i":"12abc","h":"0x1A","w":"abc","big":"99999999999","f":"2.5kg","e":"",)"
        R"("arr":["a",1],"m":{"k":1,"s":"v"}})",
        "id");
    EXPECT_TRUE(JsonHelp::getBool(doc, "t"));
    // The fallback stands in for a missing or empty field only. "yes" is present but not true, so
    // the result is false even with a fallback of true.
    EXPECT_FALSE(JsonHelp::getBool(doc, "y", true));
    EXPECT_TRUE(JsonHelp::getBool(doc, "e", true));
    EXPECT_EQ(JsonHelp::getInt(doc, "i"), 12);
    // Hexadecimal text works in a string field too: 0x1A is 16 + 10 = 26.
    EXPECT_EQ(JsonHelp::getInt(doc, "h"), 26);
    EXPECT_EQ(JsonHelp::getInt(doc, "w", 7), 7);
    EXPECT_EQ(JsonHelp::getInt(doc, "big", 7), 7) << "a value beyond 32 bits reads as none, never wraps";
    EXPECT_DOUBLE_EQ(JsonHelp::getFloat(doc, "f"), 2.5);
    EXPECT_DOUBLE_EQ(JsonHelp::getFloat(doc, "w", 1.5), 1.5);
    EXPECT_EQ(JsonHelp::str(doc, "missing", "d"), "d");
    // Elements that are not strings are turned into text, so the number 1 arrives as "1". A field
    // that is no array gives nullopt, not an empty list.
    EXPECT_EQ(JsonHelp::arrStr(doc, "arr"), (std::vector<std::string>{"a", "1"}));
    EXPECT_FALSE(JsonHelp::arrStr(doc, "t").has_value());
    EXPECT_EQ(JsonHelp::mapStr(doc, "m"), (std::map<std::string, std::string>{{"k", "1"}, {"s", "v"}}));
    EXPECT_TRUE(JsonHelp::mapStr(doc, "").empty());
}
