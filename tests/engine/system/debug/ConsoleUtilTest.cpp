/*
 * Runs text commands through ConsoleUtil and checks the printed result, the exact error message,
 * the limits on input and the field names offered for completion. Every test starts with a new
 * interpreter that knows an object, a null and a function, and reset() drops it at the end. Within
 * a test the interpreter keeps its variables from one command to the next, so the order of
 * commands matters.
 */
#include "engine/system/debug/console/ConsoleUtil.h"

#include "kit/ClassInfo.h"
#include "kit/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::system::debug::console {
namespace {

// A class with a plain field, a hidden one and a property reached through its accessors.
class ConsolePoint : public RefCounted {
public:
    // The two accessor names are listed as properties so that completion has something to fold
    // into "z". "size" reads and writes z through the same accessors, and "total" has no setter,
    // which makes it read-only. The name given here is what a command returning the object prints.
    static const ClassInfo& staticClass() {
        static const ClassInfo& info = ClassInfo::define<ConsolePoint>("tests.ConsolePoint", nullptr)
                                           .field("x", &ConsolePoint::x)
                                           .field("_y", &ConsolePoint::_y)
                                           .prop("get_z", &ConsolePoint::get_z, nullptr)
                                           .prop("set_z", &ConsolePoint::get_z, &ConsolePoint::set_z)
                                           .prop("size", &ConsolePoint::get_z, &ConsolePoint::set_z)
                                           .prop("total", &ConsolePoint::total, nullptr)
                                           .done();
        return info;
    }
    [[nodiscard]] const ClassInfo* classInfo() const noexcept override { return &staticClass(); }

    double x = 1;
    double _y = 2;
    int32_t z = 3;
    // Tells a write through the setter from a direct write to z.
    int32_t setterCalls = 0;
    [[nodiscard]] int32_t get_z() const { return z; }
    int32_t set_z(int32_t v) {
        ++setterCalls;
        return z = v;
    }
    [[nodiscard]] double total() const { return x + _y + z; }
};

class ConsoleUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: registering an object without an interpreter throws.
        ConsoleUtil::init();
        point = make<ConsolePoint>();
        ConsoleUtil::registerObject("point", Dynamic(point));
        // A known name that holds null. Reading it gives null, while an unregistered name is an
        // error.
        ConsoleUtil::registerObject("nothing", Dynamic());
        // Adds as floating point, but a whole result prints without decimals: add(1, 1) shows as
        // "2".
        ConsoleUtil::registerFunction("add", Dynamic::function([](std::span<const Dynamic> args) {
                                          double sum = 0;
                                          for (const Dynamic& a : args) sum += a.asFloat();
                                          return Dynamic(sum);
                                      }));
    }
    void TearDown() override { ConsoleUtil::reset(); }

    static std::string run(const std::string& command) { return ConsoleUtil::runCommand(command).toString(); }

    Ref<ConsolePoint> point;
};

TEST_F(ConsoleUtilTest, EvaluatesWhatTheConsoleUses) {
    struct Case {
        const char* command;
        const char* result;
    };
    // The rows share one interpreter and build on each other. After point.size = 7, add(1, 2.5,
    // point.size) is 1 + 2.5 + 7 = 10.5, and copy.x is 10 because of the earlier write to point.x.
    const Case cases[] = {
        {"point.x", "1"},
        {"point.size", "3"},
        {"point.total", "6"},
        {"point.x = 10", "10"},
        {"point.x", "10"},
        {"point.size = 7;", "7"},
        {"add(1, 2.5, point.size)", "10.5"},
        {"{a: 1, \"b c\": [true, null, 'x\\n'], d: {}}", "{a: 1, b c: [true,null,x\n], d: {}}"},
        {"[1, -2, 3.5e2, 0x10, -0.5]", "[1,-2,350,16,-0.5]"},
        {"var total : Float = add(1, 1)", "2"},
        {"total", "2"},
        {"(total : Int)", "2"},
        {"copy = point", "tests.ConsolePoint"},
        {"copy.x", "10"},
        {"r = {n: 1}; r.n = 5; r.n", "5"},
        {"r.missing", "null"},
        {"", "null"},
        {"\"unicode \\u00e9\"", "unicode \xc3\xa9"},
        {"nothing", "null"},
    };
    for (const Case& c : cases) {
        std::string got;
        ASSERT_NO_THROW(got = run(c.command)) << c.command;
        EXPECT_EQ(got, c.result) << c.command;
    }
    // Of the writes above, only point.size goes through the setter; point.x is a plain field.
    EXPECT_EQ(point->setterCalls, 1) << "a property write runs the setter";
    // "total" was declared with var and so is a local. "copy" and "r" were assigned without var,
    // which makes them globals, listed after the registered names.
    EXPECT_EQ(ConsoleUtil::interp->getGlobals(),
              (std::vector<std::string>{"total", "point", "nothing", "add", "copy", "r"}))
        << "locals first, then globals";
}

TEST_F(ConsoleUtilTest, EveryFailureIsAnErrorWithAMessage) {
    struct Case {
        const char* command;
        const char* message;
    };
    // Positions count from 1, and an unexpected end is reported one past the last character:
    // "point." has six, so 7. "while (true)" is read as a call, which is why the brace after it is
    // the error.
    const Case cases[] = {
        {"nothing.x", "Invalid access to field x"},
        {"nothing.x = 1", "Invalid access to field x"},
        {"unknown", "Unknown variable unknown"},
        {"point.total = 1", "Cannot write field total of tests.ConsolePoint"},
        {"point.x(1)", "Cannot call 10: not a function"},
        {"point.", "Unexpected end of command at character 7"},
        {"1 + 2", "Unexpected '+' at character 3"},
        {"add(1,", "Unexpected end of command at character 7"},
        {"'open", "Unterminated string at character 6"},
        {"{a 1}", "Unexpected '1' at character 4"},
        {"3 = 4", "Invalid assignment target at character 3"},
        {"while (true) {}", "Unexpected '{' at character 14"},
        {"function f() {}", "Unexpected 'f' at character 10"},
        {"1e999", "Number too large at character 6"},
        {"\"\\q\"", "Invalid escape at character 4"},
        {"12abc", "Invalid number at character 3"},
    };
    // The message for point.x(1) contains the field's value, so x needs a known one.
    point->x = 10;
    for (const Case& c : cases) {
        // Only Error is caught, so another exception type would fail the test too.
        try {
            ConsoleUtil::runCommand(c.command);
            ADD_FAILURE() << c.command << " should fail";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.command;
        }
    }
}

TEST_F(ConsoleUtilTest, InputAndNestingAreBounded) {
    // Exactly at the limit: 64 levels pass and 65 do not.
    EXPECT_NO_THROW(ConsoleUtil::runCommand(std::string(64, '[') + std::string(64, ']')));
    EXPECT_THROW(ConsoleUtil::runCommand(std::string(65, '[') + std::string(65, ']')), Error);
    std::string nestedType;
    for (int i = 0; i < 70; ++i) nestedType += "A<";
    nestedType += "B" + std::string(70, '>');
    EXPECT_THROW(ConsoleUtil::runCommand("var a : " + nestedType), Error)
        << "type annotations are bounded too";
    EXPECT_NO_THROW(ConsoleUtil::runCommand("var a : Map<String, Array<Int>> = 1"));
    try {
        // Longer than 4096 bytes, so the length check answers before the nesting is looked at. The
        // 2000 brackets further down fit that length and reach the depth check instead.
        ConsoleUtil::runCommand(std::string(100000, '('));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Command too long (more than 4096 bytes)");
    }
    try {
        ConsoleUtil::runCommand(std::string(2000, '('));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Expression nested too deeply (more than 64 levels)");
    }
    // Width is not depth: 1 + 2000 * 2 + 2 = 4003 bytes fit the length limit, and all 2001
    // elements sit on one level.
    std::string many = "[";
    for (int i = 0; i < 2000; ++i) many += "1,";
    EXPECT_EQ(ConsoleUtil::runCommand(many + "1]").getArray()->size(), 2001u);
    // A long chain of fields is refused, not followed down the stack.
    std::string chain = "point";
    // About 2000 bytes, so it is not the length limit that refuses it.
    for (int i = 0; i < 1000; ++i) chain += ".x";
    EXPECT_THROW(ConsoleUtil::runCommand(chain), Error);
}

TEST_F(ConsoleUtilTest, OneTrailingSemicolonIsStripped) {
    EXPECT_EQ(ConsoleUtil::parseCommand("point.x;")->kind, ConsoleExpr::Kind::Field);
    // One semicolon is stripped and the empty statement left by the other adds nothing, so the
    // result is still the plain field expression and not a block around it.
    const auto twice = ConsoleUtil::parseCommand("point.x;;");
    EXPECT_EQ(twice->kind, ConsoleExpr::Kind::Field) << "the second is an empty statement";
    EXPECT_EQ(ConsoleUtil::runExpr(twice).toString(), "1");
    EXPECT_EQ(ConsoleUtil::parseCommand("point.x")->kind, ConsoleExpr::Kind::Field);
}

TEST_F(ConsoleUtilTest, RegistersObjectsButNotPlainValues) {
    const std::size_t before = ConsoleUtil::interp->variables.size();
    // A number, a boolean and a function are turned down by registerObject, and a non-function by
    // registerFunction, without an exception; the unchanged count is the only sign.
    ConsoleUtil::registerObject("n", Dynamic(5));
    ConsoleUtil::registerObject("b", Dynamic(true));
    ConsoleUtil::registerObject("f", Dynamic::function([](std::span<const Dynamic>) { return Dynamic(); }));
    ConsoleUtil::registerFunction("notAFunction", Dynamic(3));
    EXPECT_EQ(ConsoleUtil::interp->variables.size(), before);
    // Strings, arrays and records are accepted, hence three more variables.
    ConsoleUtil::registerObject("s", Dynamic("text"));
    ConsoleUtil::registerObject("list", Dynamic::array({Dynamic(1)}));
    ConsoleUtil::registerObject("rec", Dynamic::record());
    EXPECT_EQ(ConsoleUtil::interp->variables.size(), before + 3);
    EXPECT_EQ(run("s.length"), "4");
    EXPECT_EQ(run("list.length"), "1");
    EXPECT_EQ(Interp::toArray(Dynamic::array({Dynamic(1), Dynamic(2)})).size(), 2u);

    // Without an interpreter both running and registering throw. TearDown calls reset() again, so
    // it has to work twice in a row.
    ConsoleUtil::reset();
    EXPECT_THROW(ConsoleUtil::runCommand("1"), Error) << "init comes first";
    EXPECT_THROW(ConsoleUtil::registerObject("x", Dynamic()), Error);
}

TEST_F(ConsoleUtilTest, FieldsForCompletion) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> expect;
    };
    // An accessor becomes its bare name, listed once: get_z and set_z give a single "z", get_a
    // adds nothing next to "a", and set_b alone still yields "b". Sorting then ignores case and
    // puts names with a leading underscore last.
    const Case cases[] = {
        {"accessors fold to their property", {"x", "_y", "get_z", "set_z"}, {"x", "z", "_y"}},
        {"an accessor of a listed name stays out", {"get_a", "a", "set_b"}, {"a", "b"}},
        {"constructs dropped, underscores last, case ignored",
         {"__constructs__", "beta", "_b", "Alpha", "_A", "gamma"},
         {"Alpha", "beta", "gamma", "_A", "_b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleUtil::sortFields(ConsoleUtil::foldFieldNames(c.names)), c.expect) << c.what;

    // "z" is offered although only its accessors are declared, and the get_ and set_ names
    // themselves do not appear.
    EXPECT_EQ(ConsoleUtil::getFields(Dynamic(point)),
              (std::vector<std::string>{"size", "total", "x", "z", "_y"}));
    // A plain number or null gives an empty list rather than an error, so completion can ask about
    // any value.
    EXPECT_TRUE(ConsoleUtil::getFields(Dynamic(4)).empty());
    EXPECT_TRUE(ConsoleUtil::getFields(Dynamic()).empty());
    auto record = Dynamic::record();
    // Inserted in reverse order to show that record keys are sorted as well.
    record.getRecord()->set("b", Dynamic(1));
    record.getRecord()->set("a", Dynamic(2));
    EXPECT_EQ(ConsoleUtil::getFields(record), (std::vector<std::string>{"a", "b"}));
    // Nothing is compared here; the call only has to return without throwing.
    ConsoleUtil::log(Dynamic("accepted"));
}

} // namespace
} // namespace vudizi::system::debug::console
