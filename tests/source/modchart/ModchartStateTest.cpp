/*
 * Runs short Lua scripts through a modchart host and checks what passes between the two: globals,
 * hook calls, host functions, conversions, and the limits that stop a runaway script. The fixture
 * points the static fields of ModchartState at a fake screen, then load() writes a script to the
 * song's folder and creates a host on it. The Lua state is one static pointer shared by the hosts,
 * so the tests read it to see whether a script loaded or was shut down. Probes, saved settings and
 * song values have to be in place before load(), because a host takes them at creation. Failures
 * show up as a null state plus the alerts and menu returns counted by the fake.
 */
#include "source/modchart/ModchartState.h"

#include "engine/core/VzG.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "source/modchart/ModchartBridge.h"
#include "source/modchart/ModchartScreen.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::ModchartBridge;
using game::ModchartState;
using vudizi::Dynamic;

// The overrides return plain public fields, so a test can change a value before it creates a host.
// The two calls that would act on the game, alert and returnToMainMenu, only leave a record for
// the test to inspect.
class FakeScreen : public game::ModchartScreen {
public:
    std::string song = "Lua Test";
    double speed = 2.5;
    int32_t difficulty = 2;
    double hud = 1.25;
    double camera = 0.9;
    double cameraTurn = 3;
    double hudTurn = 4;
    double strumY = 50;
    std::vector<Strum> strumList;
    // Holds the message first and the title second, in the order the alerts were raised.
    std::vector<std::pair<std::string, std::string>> alerts;
    int32_t menuReturns = 0;

    [[nodiscard]] std::string songName() const override { return song; }
    [[nodiscard]] double chartSpeed() const override { return speed; }
    [[nodiscard]] int32_t storyDifficulty() const override { return difficulty; }
    [[nodiscard]] double hudZoom() const override { return hud; }
    [[nodiscard]] double cameraZoom() const override { return camera; }
    [[nodiscard]] double cameraAngle() const override { return cameraTurn; }
    [[nodiscard]] double hudAngle() const override { return hudTurn; }
    [[nodiscard]] double hudWidth() const override { return 1280; }
    [[nodiscard]] double hudHeight() const override { return 720; }
    [[nodiscard]] double strumLineY() const override { return strumY; }
    [[nodiscard]] std::vector<Strum> strums() const override { return strumList; }
    void alert(std::string_view message, std::string_view title) override {
        alerts.emplace_back(std::string(message), std::string(title));
    }
    void returnToMainMenu() override { ++menuReturns; }
};

// ModchartState keeps its state in statics, so the fixture resets them both before and after a
// test; otherwise probes or limits set by one test could reach the next.
class ModchartStateTest : public testing::Test {
protected:
    // The slot and assets members are built with the fixture object, before this runs, so both
    // staticInit calls already find them in place. The screen is assigned after
    // ModchartState::staticInit so that the reset cannot undo it.
    void SetUp() override {
        game::Paths::staticInit();
        ModchartState::staticInit();
        ModchartState::screen = fake;
        vudizi::VzG::width = 1280;
        vudizi::VzG::height = 720;
        // The fractions make rounding visible, and the one negative angle tells rounding down from
        // cutting off: -12.5 becomes -13 in the first case and -12 in the second.
        for (int32_t i = 0; i < 8; ++i)
            fake->strumList.push_back({100.0 * i + 0.75, 50.5 - i, i == 5 ? -12.5 : 0.0});
    }
    void TearDown() override { ModchartState::staticInit(); }

    // Writes the song's script and opens a host on it.
    vudizi::Ref<ModchartState> load(const std::string& script) {
        // The path is fixed to the folder that the default song name "Lua Test" resolves to, in
        // lower case with a dash for the space. A test that changes fake->song would no longer
        // read what this writes. Repeated calls replace the script, which lets the table tests
        // load one row after another.
        assets.write("assets/data/lua-test/modchart.lua", script);
        assets.library("default");
        return ModchartState::createModchartState();
    }

    static std::string text(const Dynamic& value) { return value.isString() ? value.asString() : "<none>"; }

    // Has to be called before load(), since a host turns the registered functions into Lua globals
    // while it is created. The entry goes to the end of the list, after the game's own functions.
    static void addProbe(const std::string& name, ModchartBridge::Callback callback) {
        ModchartState::hostFunctions.push_back({name, std::move(callback)});
    }

    gametest::SaveSlot slot;
    gametest::AssetFolder assets;
    std::shared_ptr<FakeScreen> fake = std::make_shared<FakeScreen>();
};

// A script that runs whatever text the test gives it and hands back the first result.
constexpr const char* RUNNER = R"lua(
function run(code)
    return assert(loadstring(code))()
end
)lua";

// The script installs __newindex on _G as its very last step, so that the host's later writes of
// new globals append their names to order. What the main chunk could already see is kept in
// atLoad: the three values are nil there, a nil field is not stored in a Lua table, and so the
// count is 0.
TEST_F(ModchartStateTest, MainChunkRunsBeforeGlobalsRegistrationsAndStrumsInThatOrder) {
    addProbe("hostEcho", ModchartBridge::typed(std::function([](double v) { return v; })));
    const auto host = load(R"lua(
order = {}
atLoad = { bpm = bpm, echo = hostEcho, strum = defaultStrum0X }
loadCallFailed = not pcall(function() return hostEcho(1) end)
function joined() return table.concat(order, ",") end
function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
function atLoadCount() return count(atLoad) end
setmetatable(_G, { __newindex = function(t, k, v) order[#order + 1] = k; rawset(t, k, v) end })
)lua");
    ASSERT_NE(ModchartState::lua, nullptr);
    EXPECT_TRUE(fake->alerts.empty());
    // functionNames covers the game's own functions only, while hostFunctions also holds the
    // probe: 95 + 1 = 96.
    EXPECT_EQ(ModchartState::functionNames().size(), 95u);
    EXPECT_EQ(ModchartState::hostFunctions.size(), 96u);
    EXPECT_EQ(text(host->executeState("atLoadCount", {})), "0");
    EXPECT_EQ(host->getVar("loadCallFailed", "bool"), Dynamic(true));

    // Names are compared as one joined string, so a missing, extra or reordered global fails the
    // test. Adding a host function means changing this list as well as the two counts above.
    std::string expected =
        "difficulty,bpm,scrollspeed,fpsCap,downscroll,curStep,curBeat,crochet,safeZoneOffset,hudZoom,"
        "cameraZoom,cameraAngle,camHudAngle,followXOffset,followYOffset,showOnlyStrums,strumLine1Visible,"
        "strumLine2Visible,screenWidth,screenHeight,windowWidth,windowHeight,hudWidth,hudHeight,mustHit,"
        "strumLineY,"
        // The game's own functions, in registration order, before any a test adds.
        "makeSprite,changeDadCharacter,changeBoyfriendCharacter,getProperty,destroySprite,setHudAngle,"
        "setHealth,setHudPosition,getHudX,getHudY,setCamPosition,getCameraX,getCameraY,setCamZoom,"
        "setHudZoom,setStrumlineY,getRenderedNotes,getRenderedNoteX,getRenderedNoteY,getRenderedNoteType,"
        "isSustain,isParentSustain,getRenderedNoteParentX,getRenderedNoteParentY,getRenderedNoteHit,"
        "getRenderedNoteCalcX,anyNotes,getRenderedNoteStrumtime,getRenderedNoteScaleX,setRenderedNotePos,"
        "setRenderedNoteAlpha,setRenderedNoteScale,getRenderedNoteWidth,setRenderedNoteAngle,setActorX,"
        "setActorAccelerationX,setActorDragX,setActorVelocityX,playActorAnimation,setActorAlpha,setActorY,"
        "setActorAccelerationY,setActorDragY,setActorVelocityY,setActorAngle,setActorScale,setActorScaleXY,"
        "setActorFlipX,setActorFlipY,getActorWidth,getActorHeight,getActorAlpha,getActorAngle,getActorX,"
        "getActorY,setWindowPos,getWindowX,getWindowY,resizeWindow,getScreenWidth,getScreenHeight,"
        "getWindowWidth,getWindowHeight,tweenCameraPos,tweenCameraAngle,tweenCameraZoom,tweenHudPos,"
        "tweenHudAngle,tweenHudZoom,tweenPos,tweenPosXAngle,tweenPosYAngle,tweenAngle,tweenCameraPosOut,"
        "tweenCameraAngleOut,tweenCameraZoomOut,tweenHudPosOut,tweenHudAngleOut,tweenHudZoomOut,"
        "tweenPosOut,tweenPosXAngleOut,tweenPosYAngleOut,tweenAngleOut,tweenCameraPosIn,tweenCameraAngleIn,"
        "tweenCameraZoomIn,tweenHudPosIn,tweenHudAngleIn,tweenHudZoomIn,tweenPosIn,tweenPosXAngleIn,"
        "tweenPosYAngleIn,tweenAngleIn,tweenFadeIn,tweenFadeOut,"
        "hostEcho";
    // The leading comma in p joins each name to the previous one: for i = 0 this adds
    // ",defaultStrum0X,defaultStrum0Y,defaultStrum0Angle".
    for (int i = 0; i < 8; ++i) {
        const std::string p = ",defaultStrum" + std::to_string(i);
        expected += p + "X" + p + "Y" + p + "Angle";
    }
    EXPECT_EQ(text(host->executeState("joined", {})), expected);
    // This script does not include RUNNER, so run is an undefined global and the call gives no
    // result.
    EXPECT_EQ(text(host->executeState("run", {Dynamic("return hostEcho(7)")})), "<none>");
}

TEST_F(ModchartStateTest, CreationGlobalsAreNumbersFromTheSongTheSaveAndTheScreen) {
    // Set before load() because the globals are written at creation. At 150 beats a minute one
    // beat lasts 60000 / 150 = 400 ms, which is the crochet expected below.
    game::Conductor::changeBPM(150);
    game::Conductor::safeZoneOffset = 166;
    const auto host = load(RUNNER);
    ASSERT_NE(ModchartState::lua, nullptr);
    // Yes/no settings appear as 0 or 1, not as Lua booleans. With nothing saved, scrollspeed is
    // the 2.5 of the screen's chart.
    const std::vector<std::pair<std::string, double>> rows = {
        {"difficulty", 2},
        {"bpm", 150},
        {"scrollspeed", 2.5},
        {"fpsCap", 120},
        {"downscroll", 0},
        {"curStep", 0},
        {"curBeat", 0},
        {"crochet", 400},
        {"safeZoneOffset", 166},
        {"hudZoom", 1.25},
        {"cameraZoom", 0.9},
        {"cameraAngle", 3},
        {"camHudAngle", 4},
        {"followXOffset", 0},
        {"followYOffset", 0},
        {"showOnlyStrums", 0},
        {"strumLine1Visible", 1},
        {"strumLine2Visible", 1},
        {"screenWidth", 1280},
        {"screenHeight", 720},
        {"windowWidth", 1280},
        {"windowHeight", 720},
        {"hudWidth", 1280},
        {"hudHeight", 720},
        {"mustHit", 0},
        {"strumLineY", 50},
        // Strums rounded down: 400.75 -> 400, 50.5 - 4 -> 46, -12.5 -> -13.
        {"defaultStrum4X", 400},
        {"defaultStrum4Y", 46},
        {"defaultStrum5Angle", -13},
        {"defaultStrum0X", 0},
    };
    for (const auto& [name, value] : rows) {
        SCOPED_TRACE(name);
        // The type is asked inside Lua because getVar with "float" also turns numeric text into a
        // number, and would hide a global that was written as a string.
        EXPECT_EQ(text(host->executeState("run", {Dynamic("return type(" + name + ")")})), "number");
        EXPECT_EQ(host->getVar(name, "float"), Dynamic(value));
    }
    // The fake has eight strums, numbered 0 to 7, so this name was not written.
    EXPECT_EQ(host->getVar("defaultStrum8X", "float"), Dynamic());
}

TEST_F(ModchartStateTest, SavedScrollSpeedAndDownscrollWin) {
    // The saved 3.0 has to replace the 2.5 that the fake screen reports. The settings are stored
    // before load() because they are read while the host is created.
    slot.set("scrollSpeed", Dynamic(3.0));
    slot.set("downscroll", Dynamic(true));
    slot.set("fpsCap", Dynamic(240));
    const auto host = load(RUNNER);
    EXPECT_EQ(host->getVar("scrollspeed", "float"), Dynamic(3.0));
    EXPECT_EQ(host->getVar("downscroll", "float"), Dynamic(1.0));
    EXPECT_EQ(host->getVar("fpsCap", "float"), Dynamic(240.0));
}

TEST_F(ModchartStateTest, LoadFailuresAlertLeaveNoStateAndReturnToTheMenu) {
    struct Row {
        const char* name;
        std::string script;
        std::string message;
    };
    // The host call fails because the main chunk runs before the functions are registered, so
    // setActorX is still nil. The bytecode row passes its length of 5 explicitly, since the text
    // ends in a zero byte that a plain C string would drop.
    const std::vector<Row> rows = {
        {"syntax", "this is not lua", "assets/data/lua-test/modchart.lua:1: '=' expected near 'is'"},
        {"raised", "error('boom')", "assets/data/lua-test/modchart.lua:1: boom"},
        {"host call at load", "setActorX(10, 'dad')",
         "assets/data/lua-test/modchart.lua:1: attempt to call global 'setActorX' (a nil value)"},
        {"bytecode", std::string("\x1bLJ\x02\x00", 5), "attempt to load chunk with wrong mode"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One fake serves all the rows, so its records are cleared to make the counts below belong
        // to a single load.
        fake->alerts.clear();
        fake->menuReturns = 0;
        // A failed load still returns a host object; the failure is told by the null state, not by
        // a null host.
        const auto host = load(row.script);
        EXPECT_EQ(ModchartState::lua, nullptr);
        ASSERT_EQ(fake->alerts.size(), 1u);
        EXPECT_EQ(fake->alerts[0].first, "LUA COMPILE ERROR:\n" + row.message);
        EXPECT_EQ(fake->alerts[0].second, "Vorn Engine Modcharts");
        EXPECT_EQ(fake->menuReturns, 1);

        // Without a state every call does nothing.
        host->setVar("x", Dynamic(1));
        EXPECT_EQ(host->getVar("x", "float"), Dynamic());
        EXPECT_EQ(host->executeState("update", {Dynamic(0.5)}), Dynamic());
        // callLua answers with a status in which 0 means success, so without a state it has to be
        // something other than 0.
        EXPECT_NE(host->callLua("update", {}), Dynamic(0.0));
        host->die();
        EXPECT_EQ(fake->alerts.size(), 1u);
    }
}

TEST_F(ModchartStateTest, MissingScriptAndUnsafeSongNamesFailToLoad) {
    // No script is written for this song. The message shows how the name becomes a folder: lower
    // case, with dashes for spaces.
    fake->song = "No Such Song";
    (void)ModchartState::createModchartState();
    ASSERT_EQ(fake->alerts.size(), 1u);
    EXPECT_EQ(fake->alerts[0].first, "LUA COMPILE ERROR:\ncannot open assets/data/no-such-song/modchart.lua");

    // A song name is an id: one that would leave its folder has no script at all.
    assets.write("assets/data/evil/modchart.lua", "x = 1");
    assets.library("default");
    // The names cover a parent folder, both kinds of slash, and a colon prefix. They are refused
    // when the id is built, so scriptFile has nothing to look up either.
    for (const char* name : {"../evil", "..", "a/b", "a\\b", "shared:evil"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ModchartState::scriptId(name).has_value());
        EXPECT_FALSE(ModchartState::scriptFile(name).has_value());
    }
    // The same script is found under its plain name, which shows that the refusals above come from
    // the names and not from a missing file.
    EXPECT_TRUE(ModchartState::scriptFile("Evil").has_value());
}

TEST_F(ModchartStateTest, HooksGiveOneResultAsTextAndKeepTheStackBalanced) {
    const auto host = load(std::string(RUNNER) + R"lua(
function five() return 5 end
function half() return 2.5 end
function yes() return true end
function words() return "hello", "ignored" end
function nothing() end
function fails() error("inside") end
function kinds(a, b, c, d, e) return type(a) .. type(b) .. type(c) .. type(d) .. type(e) end
function sum(a, b) return a + b end
)lua");
    ASSERT_NE(ModchartState::lua, nullptr);
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"five", "5"},         {"half", "2.5"},     {"yes", "<none>"},       {"words", "hello"},
        {"nothing", "<none>"}, {"fails", "<none>"}, {"undefined", "<none>"},
    };
    for (const auto& [name, result] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(text(host->executeState(name, {})), result);
        // A value left behind would stay on the shared stack and pile up with further calls, so
        // the height is checked after failing hooks too.
        EXPECT_EQ(lua_gettop(ModchartState::lua), 0);
    }
    // callLua reports how the call went and not what it returned: five gives 0 here, not 5.
    EXPECT_EQ(host->callLua("five", {}), Dynamic(0.0));
    EXPECT_NE(host->callLua("fails", {}), Dynamic(0.0));
    EXPECT_NE(host->callLua("undefined", {}), Dynamic(0.0));
    EXPECT_EQ(lua_gettop(ModchartState::lua), 0);
    // An ordinary error inside a hook is absorbed without an alert, unlike an error raised while
    // the script loads.
    EXPECT_TRUE(fake->alerts.empty());

    // The arguments keep their kinds on the way in: integer and fraction both arrive as number,
    // and a null Dynamic arrives as nil.
    EXPECT_EQ(
        text(host->executeState("kinds", {Dynamic(3), Dynamic(2.5), Dynamic("x"), Dynamic(true), Dynamic()})),
        "numbernumberstringbooleannil");
    EXPECT_EQ(text(host->executeState("sum", {Dynamic(3), Dynamic(0.5)})), "3.5");
}

TEST_F(ModchartStateTest, SetVarWritesNumbersOnly) {
    const auto host = load(RUNNER);
    // Booleans become 1 or 0, and a value with no numeric form, here null and text, is written as
    // 0 instead of being skipped.
    const std::vector<std::pair<Dynamic, std::string>> rows = {
        {Dynamic(true), "1"},    {Dynamic(false), "0"}, {Dynamic(7), "7"},
        {Dynamic(-2.5), "-2.5"}, {Dynamic(), "0"},      {Dynamic("text"), "0"},
    };
    for (const auto& [value, shown] : rows) {
        SCOPED_TRACE(shown);
        host->setVar("v", value);
        // The type is part of the result because a string "7" would look the same as the number 7
        // once joined to text.
        EXPECT_EQ(text(host->executeState("run", {Dynamic("return type(v) .. ' ' .. v")})),
                  "number " + shown);
    }
}

TEST_F(ModchartStateTest, HostFunctionArgumentsConvertToTheirParameterTypes) {
    // The probes capture this list by reference, so it has to outlive the script calls made
    // through the host.
    std::vector<Dynamic> got;
    addProbe("intProbe", ModchartBridge::typed(std::function([&](int32_t v) { got.emplace_back(v); })));
    addProbe("floatProbe", ModchartBridge::typed(std::function([&](double v) { got.emplace_back(v); })));
    addProbe("boolProbe", ModchartBridge::typed(std::function([&](bool v) { got.emplace_back(v); })));
    addProbe("textProbe", ModchartBridge::typed(std::function([&](std::optional<std::string> v) {
                 got.push_back(v ? Dynamic(*v) : Dynamic());
             })));
    const auto host = load(RUNNER);
    // Integers are cut toward zero: -2.7 gives -2, where rounding down would give -3. The boolean
    // rows fit the same cut, since 0.5 counts as false and -1.2 as true. A number passed as text
    // is accepted for a number parameter but not for a boolean one, and a missing argument gives
    // 0, false or null.
    const std::vector<std::pair<std::string, Dynamic>> rows = {
        {"intProbe(-2.7)", Dynamic(-2)},       {"intProbe(2.7)", Dynamic(2)},
        {"intProbe('4')", Dynamic(4)},         {"intProbe()", Dynamic(0)},
        {"intProbe(true)", Dynamic(0)},        {"intProbe(nil)", Dynamic(0)},
        {"floatProbe(1.5)", Dynamic(1.5)},     {"floatProbe()", Dynamic(0.0)},
        {"floatProbe(' 2.5 ')", Dynamic(2.5)}, {"boolProbe(true)", Dynamic(true)},
        {"boolProbe(false)", Dynamic(false)},  {"boolProbe(0.5)", Dynamic(false)},
        {"boolProbe(-1.2)", Dynamic(true)},    {"boolProbe(1)", Dynamic(true)},
        {"boolProbe()", Dynamic(false)},       {"boolProbe('1')", Dynamic(false)},
        {"textProbe('abc')", Dynamic("abc")},  {"textProbe(4)", Dynamic("4")},
        {"textProbe(2.5)", Dynamic("2.5")},    {"textProbe()", Dynamic()},
        {"textProbe(true)", Dynamic()},
    };
    for (const auto& [call, expected] : rows) {
        SCOPED_TRACE(call);
        got.clear();
        (void)host->executeState("run", {Dynamic(call)});
        // One call must record one value; stopping here also keeps got[0] from being read on an
        // empty list.
        ASSERT_EQ(got.size(), 1u);
        // The type is compared on its own so that an integer and a fraction of equal value cannot
        // pass for each other.
        EXPECT_EQ(got[0].type(), expected.type());
        EXPECT_EQ(got[0], expected);
    }
}

TEST_F(ModchartStateTest, HostFunctionFailuresBecomeLuaErrorsAndTheGameGoesOn) {
    addProbe("intProbe", ModchartBridge::typed(std::function([](int32_t v) { return v; })));
    addProbe("fail",
             ModchartBridge::typed(std::function([]() -> int32_t { throw vudizi::Error("no such actor"); })));
    // This callback and the next two are registered without typed(), so they take the raw
    // arguments and return a Dynamic directly. That makes it possible to return a list, a record
    // and an object.
    addProbe("listProbe", [](std::span<const Dynamic>) {
        return Dynamic::array({Dynamic(1), Dynamic("b")});
    });
    addProbe("recordProbe", [](std::span<const Dynamic>) {
        Dynamic record = Dynamic::record();
        record.getRecord()->set("x", Dynamic(1.5));
        return record;
    });
    addProbe("objectProbe",
             [](std::span<const Dynamic>) { return Dynamic(vudizi::make<vudizi::RefCounted>()); });
    const auto host = load(std::string(RUNNER) + "function update() fail() end");
    // pcall returns false and then the message, and select(2, ...) picks the message. Five
    // arguments pass and the surplus ones are ignored, while a sixth is an error even though
    // intProbe takes one. Lists start at 1 in Lua, so #t .. t[2] reads "2" and "b". An object has
    // no Lua form here and arrives as nil.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"return select(2, pcall(intProbe, 1, 2, 3, 4, 5, 6))", "> 5 arguments is not supported"},
        {"return intProbe(1, 2, 3, 4, 5)", "1"},
        {"return select(2, pcall(fail))", "no such actor"},
        {"local t = listProbe() return #t .. t[2]", "2b"},
        {"return recordProbe().x", "1.5"},
        {"return type(objectProbe())", "nil"},
    };
    for (const auto& [code, expected] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(text(host->executeState("run", {Dynamic(code)})), expected);
    }
    // The error thrown by fail is not caught by the script. It ends this hook only: the result is
    // null and the state stays open for later calls.
    EXPECT_EQ(host->executeState("update", {}), Dynamic());
    EXPECT_NE(ModchartState::lua, nullptr);
    EXPECT_TRUE(fake->alerts.empty());
}

TEST_F(ModchartStateTest, GetVarReadsGlobalsBackConverted) {
    const auto host = load(R"lua(
half = "12.5"
list = { 1, 2, 3 }
record = { a = 1 }
fn = function() end
flag = true
one = 1
)lua");
    EXPECT_EQ(host->getVar("never", "float"), Dynamic());
    // The requested type matters for text: the same "12.5" reads back as 12.5, as 12, or unchanged
    // when the type is empty.
    EXPECT_EQ(host->getVar("half", "float"), Dynamic(12.5));
    EXPECT_EQ(host->getVar("half", "int"), Dynamic(12));
    EXPECT_EQ(host->getVar("half", ""), Dynamic("12.5"));
    EXPECT_EQ(host->getVar("flag", "bool"), Dynamic(true));
    // A number is not turned into a boolean by asking for "bool"; it comes back as 1.0. Lists and
    // records likewise ignore the type, and a function reads back as null.
    EXPECT_EQ(host->getVar("one", "bool"), Dynamic(1.0));
    EXPECT_EQ(host->getVar("fn", "float"), Dynamic());
    const Dynamic list = host->getVar("list", "float");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.toString(), "[1,2,3]");
    const Dynamic record = host->getVar("record", "");
    ASSERT_TRUE(record.isRecord());
    EXPECT_EQ(record["a"], Dynamic(1.0));
    EXPECT_EQ(lua_gettop(ModchartState::lua), 0);
}

TEST(ModchartConvert, ConvertsTextByType) {
    struct Row {
        Dynamic value;
        const char* type;
        std::string expected;
    };
    // Text that is no number gives null as "int" but nan as "float", while inside "arrayint" it
    // becomes 0. As "bool", the text "1" is false. An unknown type name leaves the text as it is.
    const std::vector<Row> rows = {
        {Dynamic("12.5"), "float", "12.5"},
        {Dynamic("12.5"), "int", "12"},
        {Dynamic("12.5"), "", "12.5"},
        {Dynamic("x"), "int", "null"},
        {Dynamic("x"), "float", "nan"},
        {Dynamic("0x1F"), "int", "31"},
        {Dynamic("true"), "bool", "true"},
        {Dynamic("1"), "bool", "false"},
        {Dynamic(1.0), "bool", "1"},
        {Dynamic("1,2,x"), "arrayint", "[1,2,0]"},
        {Dynamic("1,2,x"), "arrayfloat", "[1,2,nan]"},
        {Dynamic("1,2,x"), "array", "[1,2,x]"},
        {Dynamic("7"), "other", "7"},
        {Dynamic(), "float", "null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value.toString() + " as " + row.type);
        // Both sides are compared as text because nan is not equal to itself and would fail a
        // direct comparison.
        EXPECT_EQ(ModchartState::convert(row.value, row.type).toString(), row.expected);
    }
    // The printed form cannot tell the integer 12 from the text "12", so the kinds are checked
    // separately.
    EXPECT_TRUE(ModchartState::convert(Dynamic("12.5"), "int").isInt());
    EXPECT_TRUE(ModchartState::convert(Dynamic("1,2,x"), "array").at(0).isString());
}

TEST(ModchartConvert, GetTypeAndReturnValues) {
    // A separate state owned by this test, unrelated to ModchartState::lua, which is why the test
    // closes it itself. The six pushes land at indices 1 to 6 in the order written.
    lua_State* l = luaL_newstate();
    lua_pushnil(l);
    lua_pushnumber(l, 2.5);
    lua_pushstring(l, "s");
    lua_pushboolean(l, 1);
    lua_newtable(l);
    lua_pushcfunction(l, [](lua_State*) { return 0; });
    EXPECT_EQ(ModchartState::getType(l, 1), Dynamic());
    EXPECT_EQ(ModchartState::getType(l, 2), Dynamic(2.5));
    EXPECT_EQ(ModchartState::getType(l, 3), Dynamic("s"));
    EXPECT_EQ(ModchartState::getType(l, 4), Dynamic(true));
    // Tables and functions make getType throw. The number in each message matches both the stack
    // index and Lua's own type code, which is 5 for a table and 6 for a function.
    for (const auto& [index, message] : {std::pair{5, "you don goofed up. lua type error (5)"},
                                         std::pair{6, "you don goofed up. lua type error (6)"}}) {
        try {
            (void)ModchartState::getType(l, index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const vudizi::Error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    lua_settop(l, 0);
    for (double v : {1.0, 2.0, 3.0}) lua_pushnumber(l, v);
    auto host = vudizi::make<ModchartState>(); // no script: the load fails, the helpers still work
    // With 1, 2 and 3 on the stack, the result is the lowest entry, which is the first value a
    // function returned. The call also empties the stack, so a second one finds nothing and gives
    // null.
    EXPECT_EQ(host->getReturnValues(l), Dynamic(1.0));
    EXPECT_EQ(lua_gettop(l), 0);
    EXPECT_EQ(host->getReturnValues(l), Dynamic());
    lua_close(l);
    // This test has no fixture to clean up after it, and creating the host above goes through the
    // shared statics, so it resets them itself.
    ModchartState::staticInit();
}

TEST_F(ModchartStateTest, TheSandboxHasNoWayOut) {
    const auto host = load(RUNNER);
    for (const char* name : {"io", "package", "require", "debug", "jit", "ffi", "dofile", "loadfile",
                             "module", "newproxy", "string.dump", "os.execute", "os.exit", "os.getenv",
                             "os.remove", "os.rename", "os.tmpname", "os.setlocale"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(text(host->executeState("run", {Dynamic(std::string("return type(") + name + ")")})),
                  "nil");
    }
    // Shows what scripts keep. In the combined row floor gives 2, concat gives "1-2" and format
    // gives "3", together "21-23". The doubled backslash reaches Lua as \2, so those chunks begin
    // like bytecode and are refused.
    const std::vector<std::pair<std::string, std::string>> present = {
        {"return type(os.time())", "number"},
        {"return type(os.clock())", "number"},
        {"return os.date('!%Y', 0)", "1970"},
        {"return os.difftime(5, 2)", "3"},
        {"return bit.band(6, 3)", "2"},
        {"return math.floor(2.5) .. table.concat({1, 2}, '-') .. string.format('%d', 3)", "21-23"},
        {"return load('return 4')()", "4"},
        {"return select(2, load(string.char(27) .. 'LJ\\2'))", "attempt to load chunk with wrong mode"},
        {"return select(2, loadstring(string.char(27) .. 'LJ\\2'))", "attempt to load chunk with wrong mode"},
        {"return select(2, load(function() return nil end, 'x', 'b'))", "<none>"},
    };
    for (const auto& [code, expected] : present) {
        SCOPED_TRACE(code);
        EXPECT_EQ(text(host->executeState("run", {Dynamic(code)})), expected);
    }
}

TEST_F(ModchartStateTest, TheWatchdogStopsARunawayMainChunk) {
    // The instruction count is what must stop it: on a loaded machine the clock could come first.
    ModchartState::timeBudgetMs = 60'000;
    (void)load("while true do end");
    EXPECT_EQ(ModchartState::lua, nullptr);
    ASSERT_EQ(fake->alerts.size(), 1u);
    // The limit was hit while the main chunk ran, so it is reported as a load failure; the same
    // stop inside a hook carries the "LUA ERROR:" prefix instead.
    EXPECT_EQ(fake->alerts[0].first, "LUA COMPILE ERROR:\nscript stopped: it ran too long without returning");
    EXPECT_EQ(fake->menuReturns, 1);
}

TEST_F(ModchartStateTest, TheWatchdogStopsRunawayHooksEvenWhenTheyCatchItsError) {
    // The rows are about the instruction and memory limits: the clock must not stop them first on
    // a slow machine.
    ModchartState::timeBudgetMs = 60'000;
    struct Row {
        const char* name;
        const char* body;
        const char* reason;
    };
    // The "caught" row wraps its endless loop in pcall and starts over, so raising the error once
    // is not enough to stop it. The memory row appends #t to a 1 MiB text because Lua keeps equal
    // strings only once; the changing end makes each round cost another 1 MiB, so about 256 rounds
    // reach the limit.
    const std::vector<Row> rows = {
        {"loop", "while true do end", "script stopped: it ran too long without returning"},
        {"caught", "while true do pcall(function() while true do end end) end",
         "script stopped: it ran too long without returning"},
        {"memory", "local t = {} local s = string.rep('x', 1048576) while true do t[#t + 1] = s .. #t end",
         "script stopped: it used more than 256 MiB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake->alerts.clear();
        fake->menuReturns = 0;
        const auto host = load(std::string("function update(elapsed) ") + row.body + " end");
        ASSERT_NE(ModchartState::lua, nullptr);
        EXPECT_EQ(host->executeState("update", {Dynamic(0.5)}), Dynamic());
        // Unlike an ordinary script error, a stop by the watchdog closes the state, so the next
        // row needs a fresh load.
        EXPECT_EQ(ModchartState::lua, nullptr);
        ASSERT_EQ(fake->alerts.size(), 1u);
        EXPECT_NE(fake->alerts[0].first.find(row.reason), std::string::npos) << fake->alerts[0].first;
        EXPECT_TRUE(fake->alerts[0].first.starts_with("LUA ERROR:\n"));
        EXPECT_EQ(fake->alerts[0].second, "Vorn Engine Modcharts");
        EXPECT_EQ(fake->menuReturns, 1);
    }
}

TEST_F(ModchartStateTest, ScriptWatchersOnItsGlobalsCannotBreakTheHost) {
    // The metatable is in place before the host writes its own globals, so those writes pass
    // through __newindex too; its rawset is what stores them.
    const auto host = load(std::string(RUNNER) + R"lua(
setmetatable(_G, {
    __index = function(t, k) if k == "loop" then while true do end end error("no " .. k) end,
    __newindex = function(t, k, v) if k == "bad" then error("refused") end rawset(t, k, v) end,
})
)lua");
    ASSERT_NE(ModchartState::lua, nullptr);
    // Looking up the hook makes __index raise an error. This lookup, the read and the refused
    // write that follow must all absorb such an error, leaving the state open and no alert.
    EXPECT_EQ(host->executeState("missingHook", {}), Dynamic());
    EXPECT_EQ(host->getVar("missing", "float"), Dynamic());
    host->setVar("bad", Dynamic(1));
    // Checked before the "loop" read below, because that read closes the state and leaves no stack
    // to measure.
    EXPECT_EQ(lua_gettop(ModchartState::lua), 0);
    EXPECT_TRUE(fake->alerts.empty());
    // Even a plain read of a global can run script code without end, so reads are under the
    // watchdog as well.
    EXPECT_EQ(host->getVar("loop", "float"), Dynamic());
    EXPECT_EQ(ModchartState::lua, nullptr);
    ASSERT_EQ(fake->alerts.size(), 1u);
    EXPECT_TRUE(fake->alerts[0].first.starts_with("LUA ERROR:\n"));
}

TEST_F(ModchartStateTest, AStateEndedByAHostFunctionClosesOnceTheScriptReturns) {
    // Declared before the probe because the probe captures it by reference; load() fills it in
    // afterwards, before the script can call quit.
    vudizi::Ref<ModchartState> host;
    addProbe("quit", ModchartBridge::typed(std::function([&] { host->die(); })));
    // The assignment after quit() gives the script work to do once die() has been called. Closing
    // a Lua state while it is still running code would free the stack under that code, so the
    // close has to wait until update returns.
    host = load("function update() quit() after = 1 end");
    ASSERT_NE(ModchartState::lua, nullptr);
    EXPECT_EQ(host->executeState("update", {}), Dynamic());
    EXPECT_EQ(ModchartState::lua, nullptr);
    EXPECT_EQ(host->getVar("after", "float"), Dynamic());
    // A host ended on purpose closes quietly, in contrast to one stopped by the watchdog.
    EXPECT_TRUE(fake->alerts.empty());
    // The next host starts clean.
    host = load("x = 2");
    EXPECT_EQ(host->getVar("x", "float"), Dynamic(2.0));
}

// Every host replaces the last one's state; LeakSanitizer checks at exit that none was lost.
TEST_F(ModchartStateTest, AHundredHostsLeaveOneStateAndLeakNothing) {
    // The script is written once and the hosts are created directly, since load() would rewrite
    // the same file a hundred times. The thousand strings give each state enough content for a
    // lost one to show.
    assets.write("assets/data/lua-test/modchart.lua", "big = {} for i = 1, 1000 do big[i] = tostring(i) end");
    assets.library("default");
    for (int i = 0; i < 100; ++i) {
        const auto host = ModchartState::createModchartState();
        ASSERT_NE(ModchartState::lua, nullptr);
    }
    ModchartState::createModchartState()->die();
    EXPECT_EQ(ModchartState::lua, nullptr);
    EXPECT_TRUE(fake->alerts.empty());
}

} // namespace

namespace {

// Scripts that would keep a call running inside one instruction, below every hook, or deeper
// than the native stack: each ends in the watchdog's error well inside two seconds (the clock
// budget is one), the state closed and the alert shown, without taking the process down.
TEST_F(ModchartStateTest, TheWatchdogStopsRunawaysOutsideTheInstructionCount) {
    struct Row {
        const char* name;
        const char* body;
        const char* reason;
    };
    // Most rows spend their time inside one C library call. The pattern rows try the many ways of
    // splitting the text among the repeats before they can fail for want of a "b". In the sort,
    // the two texts differ only in their last byte, so comparing them walks 1 MiB, while the 20000
    // entries share just two strings and use little memory. Rows that expect only "script stopped:
    // " leave open which limit is reached first.
    const std::vector<Row> rows = {
        {"looping message handler",
         "xpcall(function() while true do end end, function() while true do end end)",
         "script stopped: it ran"},
        {"nested coroutine.wrap", "local function f() return coroutine.wrap(f)() end f()",
         "script stopped: its calls nested too deeply"},
        {"nested coroutine.resume", "local function f() return coroutine.resume(coroutine.create(f)) end f()",
         "script stopped: its calls nested too deeply"},
        {"gsub calling itself", "local function g(s) return (('ab'):gsub('.', g)) end g('x')",
         "script stopped: its calls nested too deeply"},
        {"backtracking find", "string.find(string.rep('a', 5000), string.rep('a*', 20) .. 'b')",
         "script stopped: "},
        {"backtracking gsub", "string.gsub(string.rep('a', 3000), string.rep('a-', 12) .. 'b', '')",
         "script stopped: "},
        {"plain find of 16 MiB in a loop",
         "local s = string.rep('a', 16 * 2^20) while true do s:find('b', 1, true) end", "script stopped: "},
        {"sorting long texts",
         "local a, b = string.rep('x', 2^20) .. 'a', string.rep('x', 2^20) .. 'b' "
         "local t = {} for i = 1, 20000 do t[i] = i % 2 == 0 and a or b end "
         "while true do table.sort(t) end",
         "script stopped: "},
        {"building texts in a loop", "while true do local s = string.rep('x', 2^24) end", "script stopped: "},
        {"memory error caught",
         "local t = {} while true do pcall(function() t[#t + 1] = string.rep('x', 2^20) .. #t end) end",
         "script stopped: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fake->alerts.clear();
        fake->menuReturns = 0;
        // timeBudgetMs is left alone in this test, because the clock is the limit that several of
        // these rows depend on.
        const auto host = load(std::string("function update(elapsed) ") + row.body + " end");
        ASSERT_NE(ModchartState::lua, nullptr);
        // Taken after the load, so that only the hook call itself is timed.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(host->executeState("update", {Dynamic(0.5)}), Dynamic());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(ModchartState::lua, nullptr);
        ASSERT_EQ(fake->alerts.size(), 1u);
        EXPECT_NE(fake->alerts[0].first.find(row.reason), std::string::npos) << fake->alerts[0].first;
        EXPECT_EQ(fake->menuReturns, 1);
    }
}

TEST_F(ModchartStateTest, TheRewrittenLibraryFunctionsKeepTheirMeaning) {
    const auto host = load(RUNNER);
    // The expected values follow standard Lua: day 40 of 1970 falls in February, 'a,b,,c' has 3
    // commas to replace, and the word lengths add up to 3 + 3 + 5 = 11. In the last row find
    // returns two positions, but the joining keeps only the first, 3. A handler that fails itself
    // gives "error in error handling".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"return select(2, xpcall(function() error('boom', 0) end, function(m) return 'handled ' .. m end))",
         "handled boom"},
        {"return select(2, xpcall(function(a, b) return a + b end, print, 2, 3))", "5"},
        {"return select(2, xpcall(error, function() error('again') end))", "error in error handling"},
        {"return tostring((pcall(xpcall, print)))", "false"},
        {"local t = {3, 1, 2} table.sort(t) return table.concat(t, ',')", "1,2,3"},
        {"local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
         "3,2,1"},
        {"return select(2, pcall(table.sort, {1, 'x', 2}))", "attempt to compare"},
        {"return os.date('!%Y-%m', 86400 * 40)", "1970-02"},
        {"return select(2, pcall(os.date, string.rep('%c', 200)))", "format too long"},
        {"return ('key = value'):match('^(%w+)%s*=%s*(%w+)$')", "key"},
        {"return select(2, ('a,b,,c'):gsub(',', ';'))", "3"},
        {"local n = 0 for w in ('one two three'):gmatch('%a+') do n = n + #w end return n", "11"},
        {"return ('x'):rep(3, '-') .. string.find('hello', 'l+')", "x-x-x3"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        const std::string result = text(host->executeState("run", {Dynamic(code)}));
        // Searches for the expected part instead of comparing whole texts, since an error message
        // can hold more, such as a position in the script.
        EXPECT_NE(result.find(expected), std::string::npos) << result;
    }
    EXPECT_TRUE(fake->alerts.empty());
}

// A value handed to a host function or read back as a global converts once per table, within a
// count of values and bytes: a table that holds itself is an error, one shared many times is
// cheap, and a number that is not finite never reaches the game.
TEST_F(ModchartStateTest, ScriptValuesConvertWithinLimitsAndOnlyAsFiniteNumbers) {
    // Conversions of up to 65536 values are slow in a sanitised build: the clock is not what this
    // test is about.
    ModchartState::timeBudgetMs = 60'000;
    // Takes a Dynamic so that the whole argument is converted, nested tables included, and reports
    // only its kind. The conversion limits apply before this body runs.
    addProbe("hostKind", ModchartBridge::typed(std::function([](Dynamic v) {
                 return std::string(v.isArray()    ? "array"
                                    : v.isRecord() ? "record"
                                    : v.isNull()   ? "nil"
                                                   : "other");
             })));
    addProbe("hostHalf", ModchartBridge::typed(std::function([](double v) { return v / 2; })));
    // Each level holds the one below it four times. Copying at each mention would mean about 4^40
    // tables, while converting once per table handles just 41: the first empty one and the 40
    // built by the loop.
    const auto host = load(std::string(RUNNER) + R"lua(
shared = {} for i = 1, 40 do shared = {shared, shared, shared, shared} end
cycle = {} cycle.self = cycle
notANumber = 0 / 0
)lua");
    ASSERT_NE(ModchartState::lua, nullptr);
    // The text row stores one 1 MiB string 20 times and still exceeds the 16 MiB limit, so text is
    // counted per use even when it is the same string. Messages begin with the name of the called
    // function, and the finite check also covers numbers inside tables and numbers given as text,
    // like 'inf'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"return hostKind(shared)", "array"},
        {"return select(2, pcall(hostKind, cycle))", "hostKind: a table holds itself"},
        {"local t = {} for i = 1, 70000 do t[i] = i end return select(2, pcall(hostKind, t))",
         "hostKind: the value holds more than 65536 values"},
        {"local s = string.rep('x', 2^20) local t = {} for i = 1, 20 do t[i] = s end "
         "return select(2, pcall(hostKind, t))",
         "hostKind: the value holds more than 16 MiB of text"},
        {"return select(2, pcall(hostHalf, 0 / 0))", "hostHalf: a number is not finite (nan)"},
        {"return select(2, pcall(hostHalf, -1 / 0))", "hostHalf: a number is not finite (-inf)"},
        {"return select(2, pcall(hostHalf, 'inf'))", "hostHalf: a number is not finite (inf)"},
        {"return select(2, pcall(hostKind, {1, 0 / 0}))", "hostKind: a number is not finite (nan)"},
        {"return hostHalf('5')", "2.5"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        const std::string result = text(host->executeState("run", {Dynamic(code)}));
        EXPECT_NE(result.find(expected), std::string::npos) << result;
    }
    // Reading a global has no script to raise an error in, so a value that cannot be converted
    // becomes null, with the state kept and no alert shown.
    EXPECT_EQ(host->getVar("cycle", "float"), Dynamic());
    EXPECT_EQ(host->getVar("notANumber", "float"), Dynamic());
    EXPECT_TRUE(host->getVar("shared", "float").isArray());
    EXPECT_NE(ModchartState::lua, nullptr);
    EXPECT_TRUE(fake->alerts.empty());
}

} // namespace
