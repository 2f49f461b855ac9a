/*
 * Dynamic values are built by hand or parsed from JSON, then checked for their text, loose reads,
 * equality and sharing. Arrays and records are handles to shared data, so a copy sees later
 * changes and a value can contain itself. The cycle tests therefore empty their containers at the
 * end, as reference counting alone would not free them. The JSON tests cover the round trip and
 * the limits on size, depth and entries.
 */
#include "kit/Dynamic.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vudizi::Dynamic;
using vudizi::Error;
namespace json = vudizi::json;

namespace {
// Prints itself through toString in the text form, but has no JSON form and is written there as
// null.
class Named : public vudizi::RefCounted {
public:
    std::string toString() const override { return "(name: idle0000)"; }
};
} // namespace

TEST(Dynamic, TextForm) {
    Dynamic rec = Dynamic::record();
    // Setting b before a shows that the text follows the order of insertion, not the alphabet.
    rec.getRecord()->set("b", 2);
    rec.getRecord()->set("a", Dynamic::array({1, 2.5, "x", nullptr, true}));
    // Whole doubles print without a fraction, and 0.1 + 0.2, which is slightly more than 0.3 in
    // binary, still prints as 0.3. A null Ref reads as null, not as an object.
    const struct {
        Dynamic value;
        const char* text;
    } cases[] = {
        {Dynamic(), "null"},
        {true, "true"},
        {false, "false"},
        {int32_t{-3}, "-3"},
        {2.0, "2"},
        {0.1 + 0.2, "0.3"},
        {"text", "text"},
        {Dynamic::array(), "[]"},
        {rec, "{b: 2, a: [1,2.5,x,null,true]}"},
        {Dynamic(vudizi::make<Named>()), "(name: idle0000)"},
        {Dynamic(vudizi::Ref<Named>()), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text);
}

TEST(Dynamic, TextMarksACycleAndStopsAtTheLimit) {
    Dynamic record = Dynamic::record();
    record.getRecord()->set("x", 1);
    record.getRecord()->set("z", record);
    Dynamic list = Dynamic::array({1});
    // The inner array leads back to list, which is still being written and so becomes a cycle
    // mark. The record is met there for the first time, so it is written out until its own z leads
    // back to it.
    list.getArray()->push_back(Dynamic::array({list, record}));
    EXPECT_EQ(record.toString(), "{x: 1, z: <cycle>}");
    EXPECT_EQ(list.toString(), "[1,[<cycle>,{x: 1, z: <cycle>}]]");
    // The cycles are broken again, or they would outlive the test.
    record.getRecord()->remove("z");
    list.getArray()->pop_back();

    // A value shared, not cyclic, is written each time it is met.
    const Dynamic leaf = Dynamic::array({1, 2});
    EXPECT_EQ(Dynamic::array({leaf, leaf}).toString(), "[[1,2],[1,2]]");

    // Ten levels of eight copies each would spell out over a billion characters.
    Dynamic level = Dynamic::array({"a"});
    for (int i = 0; i < 10; ++i) {
        // A fresh array is needed in each round because Dynamic shares arrays: pushing level into
        // itself would make a cycle. Only ten small arrays are added, yet the text would hold 8 to
        // the power of 10 copies of the letter.
        Dynamic next = Dynamic::array();
        for (int k = 0; k < 8; ++k) next.getArray()->push_back(level);
        level = next;
    }
    const std::string text = level.toString();
    // The three extra characters are the dots appended after the cut. The text opens with 11
    // brackets, one for each of the ten rounds and one for the innermost array.
    ASSERT_EQ(text.size(), Dynamic::TEXT_LIMIT + 3);
    EXPECT_TRUE(text.starts_with(std::string(11, '[') + "a],[a],[a]")) << text.substr(0, 40);
    EXPECT_TRUE(text.ends_with("..."));

    // A plain string is the string itself, however long.
    const std::string longText(Dynamic::TEXT_LIMIT * 2, 'q');
    EXPECT_EQ(Dynamic(longText).toString(), longText);
    // The opening bracket uses one character of the limit, which leaves room for TEXT_LIMIT - 1
    // letters, and the closing bracket is cut off.
    EXPECT_EQ(Dynamic::array({Dynamic(longText)}).toString(),
              "[" + longText.substr(0, Dynamic::TEXT_LIMIT - 1) + "...");
}

TEST(Dynamic, KindsAndLooseReads) {
    EXPECT_TRUE(Dynamic(int32_t{1}).isInt());
    EXPECT_TRUE(Dynamic(1.0).isFloat());
    // Conversion cuts toward zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(Dynamic(2.9).asInt(), 2);
    EXPECT_EQ(Dynamic(-2.9).asInt(), -2);
    EXPECT_EQ(Dynamic(int32_t{4}).asFloat(), 4.0);
    // A string is not parsed as a number, so the fallback 9 comes back instead of 7.
    EXPECT_EQ(Dynamic("7").asInt(9), 9);
    EXPECT_EQ(Dynamic().asString(), "");
    EXPECT_TRUE(Dynamic()["missing"].isNull());
    EXPECT_TRUE(Dynamic::array({1}).at(5).isNull());
    EXPECT_TRUE(Dynamic(3).call().isNull());
    const Dynamic add =
        Dynamic::function([](std::span<const Dynamic> a) { return a[0].asInt() + a[1].asInt(); });
    const Dynamic args[] = {2, 3};
    EXPECT_EQ(add.call(args).asInt(), 5);
}

TEST(Dynamic, EqualityByValueOrIdentity) {
    // Numbers compare by value across int and double, but a bool is not a number, so 1 and true
    // differ.
    EXPECT_EQ(Dynamic(1), Dynamic(1.0));
    EXPECT_NE(Dynamic(1), Dynamic(true));
    EXPECT_EQ(Dynamic("a"), Dynamic(std::string("a")));
    EXPECT_EQ(Dynamic(), Dynamic(nullptr));
    const Dynamic a = Dynamic::array({1});
    const Dynamic sameArray = a;
    EXPECT_EQ(a, sameArray);
    // Equal contents are not enough for arrays: two separately built ones differ, while a copied
    // handle is equal to its source.
    EXPECT_NE(a, Dynamic::array({1}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(Dynamic(nan), Dynamic(nan));
}

TEST(Dynamic, ArraysAndRecordsAreShared) {
    Dynamic a = Dynamic::array();
    Dynamic alias = a;
    alias.getArray()->push_back(1);
    EXPECT_EQ(a.getArray()->size(), 1u);

    Dynamic r = Dynamic::record();
    auto& rec = *r.getRecord();
    rec.set("x", 1);
    rec.set("y", 2);
    rec.set("z", 3);
    rec.set("x", 10); // replaced in place, order kept
    EXPECT_TRUE(rec.remove("y"));
    EXPECT_FALSE(rec.remove("y"));
    EXPECT_EQ(rec.keys(), (std::vector<std::string>{"x", "z"}));
    // Removing y moves z from the third place to the second, and the lookup by name has to follow
    // it.
    EXPECT_EQ(rec.get("z").asInt(), 3); // index follows the removal
    // A key that was removed and set again goes to the end instead of taking back its old place.
    rec.set("y", 4);
    EXPECT_EQ(r.toString(), "{x: 10, z: 3, y: 4}");
}

TEST(DynamicJson, KeepsIntsDoublesAndOrder) {
    const Dynamic doc =
        json::parse(R"({"z":1,"a":1.0,"big":3000000000,"neg":-5,"s":"é","l":[true,null]})", "t");
    EXPECT_EQ(doc.getRecord()->keys(), (std::vector<std::string>{"z", "a", "big", "neg", "s", "l"}));
    EXPECT_TRUE(doc["z"].isInt());
    EXPECT_TRUE(doc["a"].isFloat());
    // 3000000000 is above the int32 maximum of 2147483647, so it is kept as a double.
    EXPECT_TRUE(doc["big"].isFloat());
    EXPECT_EQ(doc["big"].asFloat(), 3000000000.0);
    EXPECT_EQ(doc["neg"].asInt(), -5);
    EXPECT_EQ(doc["s"].asString(), "é");
    const std::string text = json::stringify(doc);
    EXPECT_EQ(text, R"({"z":1,"a":1.0,"big":3000000000.0,"neg":-5,"s":"é","l":[true,null]})");
    // Writing 1.0 with its fraction keeps the kind, as a plain 1 would be read back as an int.
    EXPECT_TRUE(json::parse(text, "again")["a"].isFloat());
}

TEST(DynamicJson, WritesOnlyPlainData) {
    Dynamic r = Dynamic::record();
    r.getRecord()->set("nan", std::numeric_limits<double>::quiet_NaN());
    r.getRecord()->set("obj", Dynamic(vudizi::make<Named>()));
    r.getRecord()->set("fn", Dynamic::function([](std::span<const Dynamic>) { return Dynamic(); }));
    EXPECT_EQ(json::stringify(r), R"({"nan":null,"obj":null,"fn":null})");

    Dynamic loop = Dynamic::array();
    loop.getArray()->push_back(loop);
    EXPECT_THROW((void)json::stringify(loop), Error);
    loop.getArray()->clear(); // break the cycle so the test does not leak
}

TEST(DynamicJson, BadTextIsAnErrorNamingTheSource) {
    // The last text is a lone high surrogate, which stands for no character without its second
    // half.
    for (const char* bad : {"{", "[1,]", "{\"a\" 1}", "", "nul", "\"\\ud800\""}) {
        try {
            (void)json::parse(bad, "data/bad.json");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Error& e) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the source name.
            EXPECT_EQ(std::string(e.what()).rfind("data/bad.json: ", 0), 0u) << e.what();
        }
    }
    // Nesting of 100000 levels must end in an Error rather than exhaust the stack, while 200
    // levels are still accepted below.
    const std::string deep(100000, '[');
    EXPECT_THROW((void)json::parse(deep + std::string(100000, ']'), "deep"), Error);
    EXPECT_THROW((void)json::parse("[1]", "big", {.maxBytes = 2}), Error);
    EXPECT_NO_THROW((void)json::parse(std::string(200, '[') + std::string(200, ']'), "ok"));
}

// The cap holds for each array and object on its own, however deep, and counts nested ones as
// entries of the one that holds them.
TEST(DynamicJson, AListOrObjectPastTheEntryCapIsRefused) {
    // With a cap of 2, [[1,2],[3,4]] passes although it holds four numbers, because no single list
    // has more than two entries. [[],[],[]] fails because the outer list has three, even though
    // they are empty.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"[1,2]", true},
        {"[1,2,3]", false},
        {"[[1,2],[3,4]]", true},
        {"[[1,2,3]]", false},
        {"[[],[],[]]", false},
        {R"({"a":[1,2],"b":{"c":1,"d":2}})", true},
        {R"({"a":1,"b":2,"c":3})", false},
        {R"({"a":{"b":[1,2,3]}})", false},
        {R"([1,{"a":1,"b":2}])", true},
        {"7", true},
    };
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW((void)json::parse(c.text, "t", {.maxItems = 2})) << c.text;
            continue;
        }
        try {
            (void)json::parse(c.text, "data/long.json", {.maxItems = 2});
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "data/long.json: JSON text holds a list or object of more than 2 entries")
                << c.text;
        }
    }
}

TEST(DynamicJsonTest, NestingIsCountedWithoutParsingAndSkipsStrings) {
    namespace json = vudizi::json;
    // The result is the greatest depth reached, not the depth at the end, and braces count like
    // brackets. An escaped quote does not end a string, so the brackets after it are still
    // skipped. In the last case the stray closing brackets are not forgotten: starting again from
    // zero after them would give 1.
    const std::pair<std::string, int> cases[] = {
        {"7", 0},
        {"[]", 1},
        {R"([1, {"a": [2]}])", 3},
        {R"("[[[")", 0},
        {R"(["\"[[", [1]])", 2},
        {"[[]][[[]]]", 3},
        {"[[[", 3},
        {"]]][", 0},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(json::nesting(text), depth) << text;
}
