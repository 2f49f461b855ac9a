/*
 * Runs Lua scripts that call the find, match, gmatch and gsub installed by ScriptPatterns, and
 * checks both their results and their limits. A fixture builds a fresh Lua state for a test, and
 * its run() turns a chunk's outcome into one string that the tests compare or search. The
 * functions charge their work to countdownMeter, which draws on the global patternStepsLeft, so a
 * test sets that budget before it calls run(). When the meter returns false, the text from
 * countdownMessage is expected in the Lua error.
 */
#include "source/modchart/ScriptPatterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using game::ScriptPatterns;

int64_t patternStepsLeft = 0;
// Charges first and tests afterwards, so using up the budget exactly already counts as a stop:
// with 10 left, a charge of 10 leaves 0 and returns false.
bool countdownMeter(int64_t steps) {
    patternStepsLeft -= steps;
    return patternStepsLeft > 0;
}
const char* countdownMessage() { return "out of steps"; }

// A plain state with the interpreter's own string library, the rewritten functions beside it in
// the global table "mine".
class ScriptPatternsTest : public testing::Test {
protected:
    void SetUp() override {
        // 2^40 steps is ample for the tests that set no budget of their own. It has to be restored
        // here because the counter is a global that outlives the fixture.
        patternStepsLeft = int64_t(1) << 40;
        l = luaL_newstate();
        luaL_openlibs(l);
        // The new table is on top of the stack when install runs, and lua_setglobal pops whatever
        // is on top then, so install has to leave the table there.
        lua_newtable(l);
        ScriptPatterns::install(l, &countdownMeter, &countdownMessage);
        lua_setglobal(l, "mine");
    }
    void TearDown() override { lua_close(l); }

    // The script's one result as text, or its error.
    std::string run(const char* code) {
        if (luaL_dostring(l, code) != 0) {
            // Copied before the stack is cleared, since the pointer belongs to a Lua string that
            // may be collected once nothing refers to it.
            std::string error = lua_tostring(l, -1);
            lua_settop(l, 0);
            return "error: " + error;
        }
        std::string result = lua_isstring(l, -1) ? lua_tostring(l, -1) : "<none>";
        lua_settop(l, 0);
        return result;
    }

    lua_State* l = nullptr;
};

// Every subject, pattern, start and replacement below gives the same results (or fails alike) in
// the rewritten functions as in the interpreter's own.
TEST_F(ScriptPatternsTest, GiveTheInterpretersResults) {
    // Calls go through pcall and their results are joined with "|", so finding "o" in "hello
    // world" from 1 gives "true|5|5" on both sides. pack stores the count in n because a nil
    // result would make # unreliable. Any error is reduced to "error", so wording may differ
    // between the two. Starts include one counted from the end (-2) and one past it (100), and a
    // gmatch loop breaks after 51 entries. At most 20 differences are returned, which keeps a
    // failure readable.
    EXPECT_EQ(run(R"lua(
local function pack(...) return {n = select('#', ...), ...} end
local function show(t) local o = {} for i = 1, t.n do o[#o + 1] = tostring(t[i]) end return table.concat(o, "|") end
local function run(f, ...) local r = pack(pcall(f, ...)) if not r[1] then return "error" end return show(r) end
local subjects = {"", "hello world", "  key = value  ", "a,b,,c", "((a)(b))", "THE (quick) fox", "aaab",
    "abc\0def", "x=1, y=2", "[[x]]", "%d+", "f(a(b)c)d"}
local patterns = {"", "o", "l+", "^h", "d$", "(%w+)", "(%w+)=(%w+)", "%s*(.-)%s*$", "[^,]*", "()a()", "%b()",
    "%f[%w]%w+", "(a*(.)%w(%s*))", "[%]]", "[a-c]+", "%", "[a", "(()", "%1", "(a)%1", ".-b", "a?b",
    "[%a_][%w_]*", "%u+", "%z", "^(%s*)$", "[]]", "[^]]", ".", "x*", "$", "^", "%.", "[%d%s]+", "%bx", "%f",
    "(h)(e)(l)(l)(o)", "%D%S%W"}
local replacements = {"<%0>", "%1-%1", "%%", "%x", 5, {hello = "HI", o = false, l = 3},
    function(x, y) return y and (x .. y) or nil end, function() return {} end}
local differences = {}
local function compare(what, a, b) if a ~= b then differences[#differences + 1] = what .. ": " .. a .. " / " .. b end end
for _, s in ipairs(subjects) do
    for _, p in ipairs(patterns) do
        local where = ("%q %q"):format(s, p)
        for _, init in ipairs({1, 3, -2, 100, 0}) do
            compare("find " .. where, run(string.find, s, p, init), run(mine.find, s, p, init))
            compare("plain " .. where, run(string.find, s, p, init, true), run(mine.find, s, p, init, true))
            compare("match " .. where, run(string.match, s, p, init), run(mine.match, s, p, init))
        end
        local function all(gmatch)
            return run(function()
                local o = {}
                for a, b in gmatch(s, p) do
                    o[#o + 1] = tostring(a) .. "/" .. tostring(b)
                    if #o > 50 then break end
                end
                return table.concat(o, ";")
            end)
        end
        compare("gmatch " .. where, all(string.gmatch), all(mine.gmatch))
        for _, r in ipairs(replacements) do
            compare("gsub " .. where, run(string.gsub, s, p, r), run(mine.gsub, s, p, r))
            for _, n in ipairs({0, 1}) do
                compare("gsub " .. where, run(string.gsub, s, p, r, n), run(mine.gsub, s, p, r, n))
            end
        end
    end
end
return #differences == 0 and "same" or table.concat(differences, "\n", 1, math.min(#differences, 20))
)lua"),
              "same");
}

// A pattern that backtracks exponentially, and a plain search over a long text, stop as soon as
// the meter says so: a Lua error with its message, not a call that runs on.
TEST_F(ScriptPatternsTest, StopWhenTheMeterSaysSo) {
    struct Row {
        const char* code;
        int64_t steps;
    };
    // The first four rows have no "b" to find, so the matcher keeps trying new ways to split the
    // run of "a" among 20 items. The plain search faces 2^24 characters in a single call, far
    // above its budget. In the last row the first attempt at %b() meets 100000 opening brackets
    // and no closing one, ten times its budget.
    const Row rows[] = {
        {"return mine.find(string.rep('a', 3000), string.rep('a*', 20) .. 'b')", 1'000'000},
        {"return mine.match(string.rep('a', 3000), string.rep('a-', 20) .. 'b')", 1'000'000},
        {"return mine.gsub(string.rep('a', 3000), string.rep('a?', 20) .. 'b', '')", 1'000'000},
        {"for w in mine.gmatch(string.rep('a', 3000), string.rep('a*', 20) .. 'b') do end", 1'000'000},
        {"local s = string.rep('a', 2^24) for i = 1, 1000 do mine.find(s, 'b', 1, true) end", 1'000'000},
        {"return mine.find(string.rep('(', 100000), '%b()')", 10'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Set again for every row, because the row before has left the counter at zero or below.
        patternStepsLeft = row.steps;
        const std::string result = run(row.code);
        EXPECT_NE(result.find("out of steps"), std::string::npos) << result;
        // Confirms that the budget really ran out, in addition to the message being present.
        EXPECT_LE(patternStepsLeft, 0);
    }
}

TEST_F(ScriptPatternsTest, RecursionIsBoundedByTheDepthOfThePattern) {
    std::string nested = "return mine.match(string.rep('x', 300), '";
    // The length follows MAX_MATCH_DEPTH, so the pattern stays ten items over the limit if that
    // constant changes.
    for (int i = 0; i < ScriptPatterns::MAX_MATCH_DEPTH + 10; ++i) nested += "x?";
    nested += "')";
    EXPECT_NE(run(nested.c_str()).find("pattern too complex"), std::string::npos);
}

} // namespace
