/*
 * Hosts the one Lua script of a song: it opens a restricted LuaJIT state, runs the script's file,
 * hands it globals and host functions, and then carries calls and variables between game and
 * script. All of this state is static, and the global watchdog beside it holds the budgets. Calls
 * into script code go through guardedCall, while allocate, countHook and the pattern functions
 * charge memory, instructions and time and stop a script that goes past them. A failed load or a
 * watchdog stop closes the state, shows an alert and asks for the main menu. Script code can end
 * the state during a call, so callers compare lua before and after it.
 */
#include "source/modchart/ModchartState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FileReader.h"
#include "platform/display/Matrix.h"
#include "source/modchart/ApplicationWindow.h"
#include "source/modchart/ModchartActorFunctions.h"
#include "source/modchart/ModchartPlayFunctions.h"
#include "source/modchart/ModchartTweenFunctions.h"
#include "source/modchart/ScriptPatterns.h"
#include "source/play/Boyfriend.h"
#include "source/play/Character.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateScreen.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <luajit.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace game {

using vudizi::Dynamic;

// Null means that no script is loaded, and calls and variable access then return early. It can
// become null during any guarded call, because a host function may call die.
lua_State* ModchartState::lua = nullptr;
// Sprites the script made, by the name it gave them. The transparent comparison lets
// getActorByName search with a string_view without building a string.
std::map<std::string, vudizi::Ref<vudizi::VzSprite>, std::less<>> ModchartState::luaSprites;
// This count and the pixel total below go up with each sprite and return to zero with a new state;
// replacing a sprite under the same name gives nothing back.
int32_t ModchartState::scriptSprites = 0;
int64_t ModchartState::scriptPixels = 0;
std::shared_ptr<ModchartScreen> ModchartState::screen;
std::shared_ptr<ModchartWindow> ModchartState::window;
int64_t ModchartState::instructionBudget = 50'000'000;
int64_t ModchartState::timeBudgetMs = 1000;
std::vector<ModchartState::HostFunction> ModchartState::hostFunctions;

namespace {

// These views cover whole literals, so their data() ends in a zero and can go straight to C
// functions such as luaL_error. A view of part of a text could not.
constexpr std::string_view WATCHDOG_INSTRUCTIONS = "script stopped: it ran too long without returning";
constexpr std::string_view WATCHDOG_MEMORY = "script stopped: it used more than 256 MiB";
constexpr std::string_view WATCHDOG_TIME =
    "script stopped: it ran too long without returning (past its time)";
constexpr std::string_view WATCHDOG_NESTING = "script stopped: its calls nested too deeply";
// What the bytes a script allocates cost of its instruction budget: building text or tables in
// a library function costs as running the instructions that would have built them.
constexpr std::size_t BYTES_PER_INSTRUCTION = 64;
// Allocations at least this large also look at the clock.
constexpr std::size_t CLOCKED_ALLOCATION = std::size_t(64) << 10;
// Once the watchdog has stopped a call, the script gets this much room to unwind.
constexpr std::size_t UNWIND_ROOM = std::size_t(16) << 20;

// The watchdog of the one state: its memory in use, the instructions the current call ran and
// why it was stopped. Guarded calls may nest (a host function calling back into the script).
struct Watchdog {
    // Bytes currently held through allocate; it stays at zero when the state uses Lua's own
    // allocator.
    std::size_t used = 0;
    // Tells countHook whether memory is already counted in allocate or has to be asked from the
    // collector.
    bool ownAllocator = false;
    // How many guarded calls are open. Budgets are charged while it is above zero, so setting up
    // and closing a state cost the script nothing.
    int depth = 0;
    int64_t instructions = 0;
    // Empty while the script may go on. Once set, it outlives the end of the outermost call, so
    // that stoppedByWatchdog can report it, and is cleared when the next outermost call starts.
    std::string_view stopped;
    // Whether the hook already fails every instruction.
    bool failing = false;
    // When the outermost call started, and where its native stack began.
    std::chrono::steady_clock::time_point started;
    uintptr_t stackBase = 0;
    // A state ended while the script was running is closed once the outermost call returns.
    lua_State* closing = nullptr;
};
Watchdog watchdog;

// The start time is not fixed: outsideScriptClock moves it forward by the time spent in host
// functions.
bool pastTimeBudget() {
    return std::chrono::steady_clock::now() - watchdog.started >
           std::chrono::milliseconds(ModchartState::timeBudgetMs);
}

// The native stack the current call has used since the outermost call began. Every way a script
// nests native calls (a coroutine resumed inside another, a replacement function that runs gsub
// again, a metamethod a library function meets) passes through a Lua function's call, where the
// hook measures it.
std::size_t nativeStackUsed() {
    // The stack is taken to grow downward, so deeper frames have lower addresses. An address at or
    // above the base gives 0 instead of wrapping to a huge unsigned size.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < watchdog.stackBase ? watchdog.stackBase - here : 0;
}

// Makes every instruction of the script fail from now on, so that a script's own pcall cannot
// keep it going once the watchdog stopped it.
void failEveryInstruction(lua_State* l) {
    // The flag keeps the hook from being installed again each time a failing instruction comes
    // back here.
    if (watchdog.failing || !l) return;
    watchdog.failing = true;
    lua_sethook(l, &ModchartState::countHook, LUA_MASKCOUNT, 1);
}

// The pattern functions' charge: steps count as instructions, under the same clock.
bool chargeWatchdogSteps(int64_t steps) {
    // Outside a guarded call there is no budget to charge, so the work may go on. A false answer
    // tells the pattern function to give up.
    if (watchdog.depth == 0) return true;
    if (!watchdog.stopped.empty()) return false;
    watchdog.instructions += steps;
    if (watchdog.instructions > ModchartState::instructionBudget)
        watchdog.stopped = WATCHDOG_INSTRUCTIONS;
    else if (pastTimeBudget())
        watchdog.stopped = WATCHDOG_TIME;
    // Without this the script could catch the pattern function's error and carry on at full speed
    // until the next regular count event.
    if (!watchdog.stopped.empty()) failEveryInstruction(ModchartState::lua);
    return watchdog.stopped.empty();
}

// The fallback covers a request made while no stop is recorded, when the empty view has no text to
// give.
const char* watchdogStopMessage() {
    return watchdog.stopped.empty() ? "script stopped" : watchdog.stopped.data();
}

// The sandbox's own stop for coroutines resumed inside each other past the limit.
int stopNestedCoroutines(lua_State* l) {
    // Outside a guarded call this stays an ordinary Lua error; inside one it becomes a watchdog
    // stop that the script cannot catch its way out of. An earlier stop keeps its reason.
    if (watchdog.depth > 0) {
        if (watchdog.stopped.empty()) watchdog.stopped = WATCHDOG_NESTING;
        failEveryInstruction(l);
    }
    return luaL_error(l, "%s", WATCHDOG_NESTING.data());
}

// Library functions rewritten in Lua, so that they run where the watchdog's hook fires: the
// message handler of xpcall runs after the protected call has unwound (the one it replaces ran
// inside the failing frame, where no hook fires once the watchdog's own error is raised),
// table.sort compares through a Lua function (each comparison of long texts is one step), and
// os.date takes a format of calendar length. Coroutines resumed inside each other are counted:
// each level nests native frames, and unwinding thousands of them one failing level at a time
// would take seconds.
constexpr std::string_view SANDBOX_PRELUDE = R"lua(
local stopNested, nestingLimit = ...
local create, resume = coroutine.create, coroutine.resume
local nested = 0
local function resumed(ok, ...)
    nested = nested - 1
    return ok, ...
end
function coroutine.resume(co, ...)
    if type(co) ~= "thread" then return resume(co, ...) end
    if nested >= nestingLimit then stopNested() end
    nested = nested + 1
    return resumed(resume(co, ...))
end
function coroutine.wrap(f)
    local co = create(f)
    local function wrapped(ok, ...)
        nested = nested - 1
        if not ok then error((...), 0) end
        return ...
    end
    return function(...)
        if nested >= nestingLimit then stopNested() end
        nested = nested + 1
        return wrapped(resume(co, ...))
    end
end
local pcall, error, type, sort, date = pcall, error, type, table.sort, os.date
local function handled(handler, ok, ...)
    if ok then return true, ... end
    local handlerOk, result = pcall(handler, (...))
    if handlerOk then return false, result end
    return false, "error in error handling"
end
function xpcall(f, handler, ...)
    if handler == nil then error("bad argument #2 to 'xpcall' (value expected)", 2) end
    return handled(handler, pcall(f, ...))
end
local function lessThan(a, b) return a < b end
function table.sort(t, less)
    return sort(t, less or lessThan)
end
function os.date(format, time)
    if type(format) == "string" and #format > 256 then error("bad argument #1 to 'date' (format too long)", 2) end
    return date(format, time)
end
)lua";

// Runs as a protected call because a script may have put an index handler on its globals, and that
// handler can raise. The key on the stack is replaced by the value, which is the one result.
int getGlobalField(lua_State* l) {
    lua_settop(l, 1);
    lua_gettable(l, LUA_GLOBALSINDEX);
    return 1;
}

// The name's global called with the arguments after it, with exactly one result. Looking the
// name up is part of the protected call: a script's own index handler on its globals may fail.
int callGlobal(lua_State* l) {
    // With name, a, b on the stack, the looked-up function is pushed fourth and then replaces the
    // name, leaving function, a, b. The top is 3, so the call takes two arguments.
    lua_pushvalue(l, 1);
    lua_gettable(l, LUA_GLOBALSINDEX);
    lua_replace(l, 1);
    lua_call(l, lua_gettop(l) - 1, 1);
    return 1;
}

// load and loadstring of text only: the original function runs with the mode "t".
int loadText(lua_State* l) {
    // Cutting the stack to two drops a mode the script may have passed itself; a missing chunk
    // name becomes nil. After the insert the stack holds the original function, chunk, name and
    // "t", hence three arguments.
    lua_settop(l, 2);
    lua_pushvalue(l, lua_upvalueindex(1));
    lua_insert(l, 1);
    lua_pushliteral(l, "t");
    lua_call(l, 3, LUA_MULTRET);
    // The call consumed everything below its results, so the whole stack is what the loader
    // returned: the function, or nil and a message.
    return lua_gettop(l);
}

// Passes the library's name as the one argument, the way Lua 5.1 opens its standard libraries; the
// base library goes by the empty name.
void openLibrary(lua_State* l, const char* name, lua_CFunction open) {
    lua_pushcfunction(l, open);
    lua_pushstring(l, name);
    lua_call(l, 1, 0);
}

void removeField(lua_State* l, const char* table, const char* field) {
    lua_getfield(l, LUA_GLOBALSINDEX, table);
    lua_pushnil(l);
    lua_setfield(l, -2, field);
    lua_pop(l, 1);
}

// The upvalue is whatever the global load is at this moment. LuaJIT's load accepts a string as
// well as a reader function, so it can stand behind loadstring too.
void wrapLoader(lua_State* l, const char* name) {
    lua_getfield(l, LUA_GLOBALSINDEX, "load");
    lua_pushcclosure(l, &loadText, 1);
    lua_setfield(l, LUA_GLOBALSINDEX, name);
}

// The game's own host functions in the order scripts see them registered: the families'
// registrations are the one list of their names.
ModchartBridge::Table modchartHostFunctionTable() {
    // Builds a fresh table on each call, so staticInit can move the callbacks out of its copy
    // while functionNames reads another.
    ModchartBridge::Table functions;
    ModchartActorFunctions::addSprites(functions);
    ModchartPlayFunctions::addScreen(functions);
    ModchartActorFunctions::addActors(functions);
    ModchartPlayFunctions::addWindow(functions);
    ModchartTweenFunctions::add(functions);
    return functions;
}

} // namespace

void ModchartState::staticInit() {
    if (lua) {
        lua_close(lua);
        lua = nullptr;
    }
    luaSprites.clear();
    scriptSprites = 0;
    scriptPixels = 0;
    PlayStateScreen::staticInit();
    screen = std::make_shared<PlayStateScreen>();
    instructionBudget = 50'000'000;
    timeBudgetMs = 1000;
    window = std::make_shared<ApplicationWindow>();
    hostFunctions.clear();
    ModchartTweenFunctions::staticInit();
    for (auto& [name, callback] : modchartHostFunctionTable())
        hostFunctions.push_back({name, std::move(callback)});
    // Has to come after the lua_close above: closing frees the script's blocks through allocate,
    // which subtracts them from the memory count, and a count already at zero would wrap around.
    watchdog = {};
    ModchartBridge::staticInit();
    // From here on the bridge's own protected calls, such as setting a global during registration,
    // run under the same budgets as the script.
    ModchartBridge::protectedCall = &ModchartState::guardedCall;
    PlayStateLinks::createModchartState = [] { return vudizi::Ref<ModchartHost>(createModchartState()); };
}

// Built once, on first use, from a table of its own, so later changes to hostFunctions do not show
// up in it.
const std::vector<std::string>& ModchartState::functionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, callback] : modchartHostFunctionTable()) out.push_back(name);
        return out;
    }();
    return names;
}

vudizi::Ref<ModchartState> ModchartState::createModchartState() { return vudizi::make<ModchartState>(); }

// None when the song's title gives no folder name.
std::optional<std::string> ModchartState::scriptId(std::string_view songName) {
    const std::optional<std::string> folder = PlayState::songFolder(songName);
    if (!folder) return std::nullopt;
    return Paths::lua(*folder + "/modchart");
}

std::optional<std::filesystem::path> ModchartState::scriptFile(std::string_view songName) {
    const std::optional<std::string> id = scriptId(songName);
    if (!id) return std::nullopt;
    const std::optional<std::filesystem::path> file = platform::Assets::getPath(*id);
    std::error_code error;
    // The error_code overload turns a file system failure into "no script" instead of an
    // exception.
    if (!file || !std::filesystem::is_regular_file(*file, error)) return std::nullopt;
    return file;
}

// Follows Lua's allocator contract: size zero frees the block, and null for a larger size makes
// Lua raise its out-of-memory error. The running total in watchdog.used depends on Lua passing the
// same sizes back when it resizes or frees.
void* ModchartState::allocate(void*, void* block, std::size_t oldSize, std::size_t newSize) {
    if (newSize == 0) {
        if (block) watchdog.used -= oldSize;
        std::free(block);
        return nullptr;
    }
    // For a new block nothing is given back, whatever oldSize says.
    const std::size_t old = block ? oldSize : 0;
    const std::size_t limit = watchdog.stopped.empty() ? MEMORY_LIMIT : MEMORY_LIMIT + UNWIND_ROOM;
    // The limit applies to growth alone, since Lua expects shrinking to succeed, and inside
    // guarded calls alone, where a protected call is there to catch the error. Taking the old size
    // off first means growing 100 bytes to 150 adds 50.
    if (watchdog.depth > 0 && newSize > old && watchdog.used - old + newSize > limit) {
        if (watchdog.stopped.empty()) watchdog.stopped = WATCHDOG_MEMORY;
        failEveryInstruction(lua);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    // A failed realloc leaves the old block valid and still counted, so this returns before the
    // total changes.
    if (!grown) return nullptr;
    watchdog.used = watchdog.used - old + newSize;
    // Growing by 6400 bytes costs 100 instructions, so a library function that builds a huge text
    // in one step still uses up the budget. Growth of at least 64 KiB reads the clock as well.
    if (watchdog.depth > 0 && newSize > old && watchdog.stopped.empty()) {
        // The hook raises the stop at the script's next instruction or call.
        watchdog.instructions += static_cast<int64_t>((newSize - old) / BYTES_PER_INSTRUCTION);
        if (watchdog.instructions > instructionBudget)
            watchdog.stopped = WATCHDOG_INSTRUCTIONS;
        else if (newSize - old >= CLOCKED_ALLOCATION && pastTimeBudget())
            watchdog.stopped = WATCHDOG_TIME;
        // One instruction that makes a long text may cost much (the interpreter compares it with
        // every text of the same hash): the next one already fails.
        if (!watchdog.stopped.empty()) failEveryInstruction(lua);
    }
    return grown;
}

void ModchartState::countHook(lua_State* l, lua_Debug* debug) {
    if (watchdog.stopped.empty()) {
        // Count events are the ones that stand for instructions run. Other events charge nothing
        // but still go through the stack and clock checks below.
        if (debug->event == LUA_HOOKCOUNT) {
            // Each count event stands for a full interval. The faster hook of failEveryInstruction
            // does not distort this sum, because a stop is already recorded by the time it is
            // installed.
            watchdog.instructions += WATCHDOG_INTERVAL;
            // The collector reports KiB, so the byte limit is divided by 1024. It is asked just
            // when allocate is not counting.
            if (watchdog.instructions > instructionBudget)
                watchdog.stopped = WATCHDOG_INSTRUCTIONS;
            else if (!watchdog.ownAllocator &&
                     static_cast<std::size_t>(lua_gc(l, LUA_GCCOUNT, 0)) > MEMORY_LIMIT / 1024)
                watchdog.stopped = WATCHDOG_MEMORY;
        }
        if (watchdog.stopped.empty() && nativeStackUsed() > NATIVE_STACK_LIMIT)
            watchdog.stopped = WATCHDOG_NESTING;
        if (watchdog.stopped.empty() && pastTimeBudget()) watchdog.stopped = WATCHDOG_TIME;
        if (watchdog.stopped.empty()) return;
    }
    // Reached again at each later event once a stop is recorded, so a script that catches the
    // error meets it anew at its next instruction. luaL_error leaves by unwinding and does not
    // return here.
    failEveryInstruction(l);
    luaL_error(l, "%s", watchdog.stopped.data());
}

int ModchartState::guardedCall(lua_State* l, int arguments, int results) {
    // The stack height below the function and its arguments: a top of 5 with 2 arguments gives 2.
    // The stack is cut back to this after a stop.
    const int base = lua_gettop(l) - arguments - 1;
    // A nested call shares what is left of the outer call's budgets. Resetting them here at every
    // depth would let a script renew its time by going through a host function.
    if (watchdog.depth == 0) {
        watchdog.instructions = 0;
        watchdog.stopped = {};
        watchdog.failing = false;
        watchdog.started = std::chrono::steady_clock::now();
        watchdog.stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    }
    ++watchdog.depth;
    int status = lua_pcall(l, arguments, results, 0);
    --watchdog.depth;
    // A die during the call was put off until now, when none of the script's frames are left on
    // the stack. The status is made a failure even if the call succeeded, because the results went
    // with the state; the caller must not touch l afterwards.
    if (watchdog.depth == 0 && watchdog.closing) {
        lua_close(watchdog.closing);
        watchdog.closing = nullptr;
        watchdog.stopped = {};
        return status == 0 ? LUA_ERRRUN : status;
    }
    // Inside another guarded call the stop stays recorded and the failing hook stays on, so the
    // outer call ends too.
    if (watchdog.depth > 0 || watchdog.stopped.empty()) return status;
    // Puts back the regular interval after failEveryInstruction had set the hook to fire on each
    // instruction.
    lua_sethook(l, &ModchartState::countHook, HOOK_MASK, WATCHDOG_INTERVAL);
    // A script that caught the watchdog's error itself still ends with it.
    lua_settop(l, base);
    // Leaves the stack as a failed lua_pcall would, with one message above base, even where the
    // script caught the error and returned normally.
    lua_pushlstring(l, watchdog.stopped.data(), watchdog.stopped.size());
    return status == 0 ? LUA_ERRRUN : status;
}

// Only the outermost call reports the stop; a nested one leaves it to that call.
bool ModchartState::stoppedByWatchdog() { return !watchdog.stopped.empty() && watchdog.depth == 0; }

// Expects a fresh state, before any script code has run. Libraries are opened first, then trimmed,
// and the prelude comes last because it keeps the remaining functions in its locals. Libraries not
// opened here, such as io and debug, are absent from the script's globals.
void ModchartState::openSandbox(lua_State* l) {
    openLibrary(l, "", luaopen_base);
    openLibrary(l, LUA_STRLIBNAME, luaopen_string);
    openLibrary(l, LUA_TABLIBNAME, luaopen_table);
    openLibrary(l, LUA_MATHLIBNAME, luaopen_math);
    openLibrary(l, LUA_BITLIBNAME, luaopen_bit);
    openLibrary(l, LUA_OSLIBNAME, luaopen_os);

    for (const char* name : {"dofile", "loadfile", "newproxy"}) {
        lua_pushnil(l);
        lua_setfield(l, LUA_GLOBALSINDEX, name);
    }
    // loadstring goes first so that both wrappers hold the original load; in the other order it
    // would wrap the wrapper.
    wrapLoader(l, "loadstring");
    wrapLoader(l, "load");
    removeField(l, LUA_STRLIBNAME, "dump");
    // Puts the string table on top of the stack for install, which is also given the charge
    // function so that pattern steps count against the script's budgets.
    lua_getfield(l, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    ScriptPatterns::install(l, &chargeWatchdogSteps, &watchdogStopMessage);
    lua_pop(l, 1);

    // os keeps only its clock and calendar.
    lua_getfield(l, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    // A new table with the four chosen entries replaces os, so a function that some LuaJIT build
    // adds to the library stays out without being named here.
    lua_createtable(l, 0, 4);
    for (const char* name : {"time", "clock", "date", "difftime"}) {
        // The first -2 is the old os table below the new one; once the value is pushed, the second
        // -2 is the new table.
        lua_getfield(l, -2, name);
        lua_setfield(l, -2, name);
    }
    lua_setfield(l, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_pop(l, 1);

    bool prelude = luaL_loadbuffer(l, SANDBOX_PRELUDE.data(), SANDBOX_PRELUDE.size(), "=sandbox") == 0;
    if (prelude) {
        // The stop function and the limit reach the prelude as arguments of its chunk and live on
        // as locals, so they do not appear among the script's globals.
        lua_pushcfunction(l, &stopNestedCoroutines);
        lua_pushinteger(l, MAX_NESTED_COROUTINES);
        prelude = lua_pcall(l, 2, 0, 0) == 0;
    }
    if (!prelude) {
        vudizi::trace("the sandbox prelude failed: " + getLuaErrorMessage(l).value_or(""));
        lua_settop(l, 0);
    }
}

void ModchartState::construct() {
    vudizi::trace("opening a lua state (because we are cool :))");
    // A state an earlier host left open is never used again: close it rather than lose it.
    if (lua) die();
    if (!openState()) return;

    vudizi::trace(std::string("Lua version: ") + LUA_VERSION);
    vudizi::trace(std::string("LuaJIT version: ") + LUAJIT_VERSION);

    // The steps run in this order and end at the first failure, whose message waits on the stack
    // for loadFailure. The script's top level runs before the globals and host functions are set,
    // so a value it stores under one of those names is overwritten.
    if (!runScript() || !setCreationGlobals() || !registerFunctions() || !setStrumGlobals()) loadFailure();
}

bool ModchartState::openState() {
    // Cleared before the state exists, because lua_newstate already allocates through allocate and
    // those bytes must be counted from zero.
    watchdog = {};
    watchdog.ownAllocator = true;
    scriptSprites = 0;
    scriptPixels = 0;
    lua = lua_newstate(&ModchartState::allocate, nullptr);
    if (!lua) {
        // Some 64-bit builds of LuaJIT refuse a custom allocator and return null. The plain state
        // then has its memory checked in countHook.
        watchdog.ownAllocator = false;
        lua = luaL_newstate();
    }
    if (!lua) {
        vudizi::trace("cannot open a lua state");
        return false;
    }
    // Compiled code does not run the count hook, so with the JIT on a tight loop could escape the
    // watchdog.
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    openSandbox(lua);
    // Set after the sandbox is built, so the set-up itself runs without the hook.
    lua_sethook(lua, &ModchartState::countHook, HOOK_MASK, WATCHDOG_INTERVAL);
    return true;
}

bool ModchartState::runScript() {
    const std::string songName = screen ? screen->songName() : std::string();
    const std::optional<std::string> id = scriptId(songName);
    std::optional<std::vector<uint8_t>> source;
    if (id) source = platform::Assets::getBytes(*id);
    int status = 0;
    if (!source) {
        // A missing source leaves a message on the stack just as a failed load does, so
        // loadFailure handles both alike.
        lua_pushstring(lua, ("cannot open " + id.value_or(songName)).c_str());
        status = LUA_ERRFILE;
    } else {
        // The leading "@" tells Lua that the chunk name is a file name, which it then shows in
        // error positions. The mode "t" below refuses precompiled chunks.
        const std::string chunkName = "@" + *id;
        status = luaL_loadbufferx(lua, reinterpret_cast<const char*>(source->data()), source->size(),
                                  chunkName.c_str(), "t");
        if (status == 0) {
            // The loaded chunk is on top, so the height below it is one less. Whatever the script
            // returns from its top level is dropped by going back to that height.
            const int base = lua_gettop(lua) - 1;
            status = guardedCall(lua, 0, LUA_MULTRET);
            if (status == 0 && lua) lua_settop(lua, base);
        }
    }
    // The state may have been ended while its main chunk ran.
    return status == 0 && lua;
}

bool ModchartState::setCreationGlobals() {
    // A saved speed of exactly 1 means that the chart decides: saved 1 with a chart speed of 2.4
    // gives 2.4, while saved 3 gives 3 whatever the chart says.
    const double save = VornEngineData::scrollSpeed();
    const double chartSpeed = screen ? screen->chartSpeed() : 1;
    // All of these reach the script as numbers, flags as 1 or 0. Without a screen they take
    // neutral values, zoom 1 and the rest 0.
    const std::pair<const char*, double> globals[] = {
        {"difficulty", screen ? static_cast<double>(screen->storyDifficulty()) : 0.0},
        {"bpm", Conductor::bpm},
        {"scrollspeed", save == 1 ? chartSpeed : save},
        {"fpsCap", VornEngineData::getFloat("fpsCap")},
        {"downscroll", VornEngineData::getBool("downscroll") ? 1.0 : 0.0},
        {"curStep", 0},
        {"curBeat", 0},
        {"crochet", Conductor::crochet},
        {"safeZoneOffset", Conductor::safeZoneOffset},
        {"hudZoom", screen ? screen->hudZoom() : 1},
        {"cameraZoom", screen ? screen->cameraZoom() : 1},
        {"cameraAngle", screen ? screen->cameraAngle() : 0},
        {"camHudAngle", screen ? screen->hudAngle() : 0},
        {"followXOffset", 0},
        {"followYOffset", 0},
        {"showOnlyStrums", 0},
        {"strumLine1Visible", 1},
        {"strumLine2Visible", 1},
        {"screenWidth", static_cast<double>(vudizi::VzG::width)},
        {"screenHeight", static_cast<double>(vudizi::VzG::height)},
        {"windowWidth", static_cast<double>(vudizi::VzG::width)},
        {"windowHeight", static_cast<double>(vudizi::VzG::height)},
        {"hudWidth", screen ? screen->hudWidth() : 0},
        {"hudHeight", screen ? screen->hudHeight() : 0},
        {"mustHit", 0},
        {"strumLineY", screen ? screen->strumLineY() : 0},
    };
    // Setting a global can run script code, since the main chunk may have put a metatable on its
    // globals, so each one may fail and ends the set-up.
    for (const auto& [name, value] : globals)
        if (!setGlobal(name, value)) return false;
    return true;
}

namespace {

// The host function's own time is the game's, not the script's: the clock budget leaves it out,
// so that a script making its sprites at load is not stopped for the time the images take.
ModchartBridge::Callback outsideScriptClock(ModchartBridge::Callback callback) {
    return [callback = std::move(callback)](std::span<const Dynamic> args) {
        // The shift is made in a destructor so that it also happens when the callback throws. A
        // host function that takes 300 ms moves the start 300 ms later, leaving the script the
        // time it had.
        struct ClockShift {
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            ~ClockShift() { watchdog.started += std::chrono::steady_clock::now() - start; }
        } shift;
        return callback(args);
    };
}

} // namespace

bool ModchartState::registerFunctions() {
    for (const HostFunction& function : hostFunctions) {
        // Registering one function can run the script's handler on its globals, and that may end
        // the state before the next one.
        if (!lua) return false;
        if (ModchartBridge::add(lua, function.name, outsideScriptClock(function.callback))) continue;
        if (!lua) return false;
        // The bridge has already popped the error, so a message is put back for loadFailure: the
        // watchdog's reason if it stopped the script, otherwise the function's name. Lua copies
        // the text, so the temporary string may go after this statement.
        lua_pushstring(lua, watchdog.stopped.empty() ? ("cannot register " + function.name).c_str()
                                                     : watchdog.stopped.data());
        return false;
    }
    return true;
}

// Names count from 0 across both strum lines, so the fifth entry gives defaultStrum4X,
// defaultStrum4Y and defaultStrum4Angle. Without a screen there are none, and the step still
// succeeds.
bool ModchartState::setStrumGlobals() {
    const std::vector<ModchartScreen::Strum> strums =
        screen ? screen->strums() : std::vector<ModchartScreen::Strum>();
    for (std::size_t i = 0; i < strums.size(); ++i) {
        const ModchartScreen::Strum& strum = strums[i];
        const std::string index = vudizi::num::toText(static_cast<int32_t>(i));
        vudizi::trace(vudizi::num::toText(strum.x) + " " + vudizi::num::toText(strum.y) + " " +
                      vudizi::num::toText(strum.angle) + " | strum" + index);
        const std::string prefix = "defaultStrum" + index;
        // Positions are rounded down, not toward zero: 112.7 gives 112 and -0.5 gives -1.
        if (!setGlobal(prefix + "X", vudizi::num::floorInt(strum.x)) ||
            !setGlobal(prefix + "Y", vudizi::num::floorInt(strum.y)) ||
            !setGlobal(prefix + "Angle", vudizi::num::floorInt(strum.angle)))
            return false;
        vudizi::trace("Adding strum" + index);
    }
    return true;
}

// Leaves the error message on the stack when it fails.
bool ModchartState::setGlobal(std::string_view name, double value) {
    if (!lua) return false;
    // The assignment runs inside a protected C function because a handler on the script's globals
    // could raise, and outside a protected call that would end the program.
    lua_pushcfunction(lua, &ModchartBridge::setGlobalField);
    lua_pushlstring(lua, name.data(), name.size());
    lua_pushnumber(lua, value);
    return guardedCall(lua, 2, 0) == 0;
}

void ModchartState::loadFailure() {
    // The state may already be gone if the script ended it while loading; the message is then
    // empty and there is nothing left to close.
    const std::string message = getLuaErrorMessage(lua).value_or("");
    vudizi::trace("LUA COMPILE ERROR:\n" + message);
    if (lua) {
        lua_close(lua);
        lua = nullptr;
    }
    if (!screen) return;
    screen->alert("LUA COMPILE ERROR:\n" + message, ALERT_TITLE);
    screen->returnToMainMenu();
}

// For a stop after loading. Call it when stoppedByWatchdog is true and lua is set: the outermost
// call has then returned, so no script frame is running in the state that is closed here.
void ModchartState::watchdogFailure() {
    const std::string message = getLuaErrorMessage(lua).value_or("");
    vudizi::trace("LUA ERROR:\n" + message);
    lua_close(lua);
    lua = nullptr;
    if (!screen) return;
    screen->alert("LUA ERROR:\n" + message, ALERT_TITLE);
    screen->returnToMainMenu();
}

// Answers the call's status as a number, 0 for success; what the function returned is dropped.
// executeState is the one that hands the result back.
Dynamic ModchartState::callLua(std::string_view name, std::span<const Dynamic> args, std::string_view type) {
    std::optional<std::string> result;
    return convert(Dynamic(static_cast<double>(call(name, args, result))), type);
}

int ModchartState::call(std::string_view name, std::span<const Dynamic> args,
                        std::optional<std::string>& result) {
    result.reset();
    if (!lua) return LUA_ERRRUN;
    const int base = lua_gettop(lua);
    // callGlobal takes the name as its first argument, so the protected call is given one argument
    // more than the caller's list.
    lua_pushcfunction(lua, &callGlobal);
    lua_pushlstring(lua, name.data(), name.size());
    for (const Dynamic& arg : args) ModchartBridge::push(lua, arg);
    // Kept to notice a state that was ended, or ended and replaced, during the call. Its stack
    // must then be left alone, so this is tested before any other use of lua.
    lua_State* const state = lua;
    const int status = guardedCall(lua, static_cast<int>(args.size()) + 1, 1);
    if (lua != state) return status;
    // A stop inside a nested call does not come here, since stoppedByWatchdog waits for the
    // outermost one; closing the state earlier would pull it from under the running script.
    if (status != 0 && stoppedByWatchdog()) {
        watchdogFailure();
        return status;
    }
    // The top value is the function's result on success and the error on failure, and both are
    // read as text: a function returning 5 gives "5", and one returning a table or nil gives none.
    result = getLuaErrorMessage(lua);
    lua_settop(lua, base);
    return status;
}

// A result comes back as text even when the script returned a number. Null covers a failed call as
// well as a result that is neither text nor number.
Dynamic ModchartState::executeState(std::string_view name, const std::vector<Dynamic>& args) {
    std::optional<std::string> result;
    if (call(name, args, result) != 0 || !result) return {};
    return Dynamic(std::move(*result));
}

// Pops the top value whatever its type, so callers must not pop it again; an empty stack or a null
// state gives none. The length is read along with the text, so zero bytes inside it survive.
std::optional<std::string> ModchartState::getLuaErrorMessage(lua_State* l) {
    if (!l || lua_gettop(l) == 0) return std::nullopt;
    std::optional<std::string> text;
    if (lua_type(l, -1) == LUA_TSTRING || lua_type(l, -1) == LUA_TNUMBER) {
        std::size_t length = 0;
        const char* chars = lua_tolstring(l, -1, &length);
        text.emplace(chars, length);
    }
    lua_pop(l, 1);
    return text;
}

// Globals set this way are numbers: true becomes 1, false 0, and a text or null also becomes 0.
void ModchartState::setVar(std::string_view var, const Dynamic& value) {
    if (!lua) return;
    double number = 0;
    if (value.isBool())
        number = value.asBool() ? 1 : 0;
    else if (value.isNumber())
        number = value.asFloat();
    lua_State* const state = lua;
    // The identity of the state is tested before the stack is touched, as in call. What remains on
    // the stack after an ordinary failure is one message, popped below.
    if (setGlobal(var, number) || lua != state) return;
    if (stoppedByWatchdog()) return watchdogFailure();
    lua_pop(lua, 1);
}

Dynamic ModchartState::getVar(std::string_view var, std::string_view type) {
    if (!lua) return {};
    lua_pushcfunction(lua, &getGlobalField);
    lua_pushlstring(lua, var.data(), var.size());
    lua_State* const state = lua;
    const int status = guardedCall(lua, 1, 1);
    if (lua != state) return {};
    if (status != 0) {
        if (stoppedByWatchdog())
            watchdogFailure();
        else
            lua_pop(lua, 1);
        return {};
    }
    Dynamic value;
    // The conversion can throw for a number that is not finite or a table past its limits.
    // Catching it here lets the pop below run on both paths, so the script's stack does not grow.
    try {
        value = ModchartBridge::toHost(lua, -1);
    } catch (const ArgumentError& error) {
        // The play screen reads some globals each frame: one it cannot take reads as missing.
        vudizi::trace("the global " + std::string(var) + " cannot be read: " + error.what());
    }
    lua_pop(lua, 1);
    if (value.isNull()) return value;
    value = convert(value, type);
    // A text global can turn into a number that is not finite when converted to "float"; it then
    // reads as missing, like other values that cannot be taken.
    if (value.isFloat() && !std::isfinite(value.asFloat())) return {};
    return value;
}

void ModchartState::die() {
    if (!lua) return;
    // Closing the state under a running script would pull its stack away.
    if (watchdog.depth > 0)
        watchdog.closing = lua;
    else
        lua_close(lua);
    // Cleared even when closing is put off, so that the rest of the game sees no script at once;
    // guardedCall closes the state once the outermost call is back.
    lua = nullptr;
}

// Takes nil, numbers, texts and booleans; a table, function or other type throws with its Lua type
// number.
Dynamic ModchartState::getType(lua_State* l, int index) {
    switch (lua_type(l, index)) {
    case LUA_TNIL: return {};
    case LUA_TNUMBER: return Dynamic(static_cast<double>(lua_tonumber(l, index)));
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* chars = lua_tolstring(l, index, &length);
        return Dynamic(std::string(chars, length));
    }
    case LUA_TBOOLEAN: return Dynamic(lua_toboolean(l, index) != 0);
    default:
        throw vudizi::Error("you don goofed up. lua type error (" +
                            vudizi::num::toText(static_cast<int32_t>(lua_type(l, index))) + ")");
    }
}

Dynamic ModchartState::getReturnValues(lua_State* l) {
    Dynamic result;
    while (lua_gettop(l) > 0) {
        const int top = lua_gettop(l);
        (void)getType(l, top);
        std::string text;
        if (lua_type(l, top) == LUA_TSTRING || lua_type(l, top) == LUA_TNUMBER) {
            lua_pushvalue(l, top);
            std::size_t length = 0;
            const char* chars = lua_tolstring(l, -1, &length);
            text.assign(chars, length);
            lua_pop(l, 1);
        }
        result = convert(Dynamic(static_cast<double>(top)), text);
        lua_pop(l, 1);
    }
    return result;
}

// Converts texts alone; any other value, or an empty type, passes through as it is. An unknown
// type name also leaves the text unchanged.
Dynamic ModchartState::convert(const Dynamic& v, std::string_view type) {
    if (!v.isString() || type.empty()) return v;
    const std::string& text = v.asString();
    if (type.starts_with("array")) {
        // What follows "array" names the element type: "arrayfloat" and "arrayint" convert the
        // pieces, anything else keeps them as texts.
        const std::string_view element = type.substr(5);
        vudizi::DynamicArray items;
        std::size_t start = 0;
        while (true) {
            // The last piece is added before the loop ends, so a text without commas gives one
            // item and "a,,b" gives three, the middle one empty. An integer piece that does not
            // parse becomes 0, which keeps the positions.
            const std::size_t comma = text.find(',', start);
            const std::string_view piece = std::string_view(text).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            if (element == "float")
                items.emplace_back(vudizi::num::parseFloat(piece));
            else if (element == "int")
                items.emplace_back(vudizi::num::parseInt(piece).value_or(0));
            else
                items.emplace_back(std::string(piece));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return Dynamic::array(std::move(items));
    }
    if (type == "float") return Dynamic(vudizi::num::parseFloat(text));
    if (type == "int") {
        // Unlike a piece of an array, a single integer that does not parse gives null.
        const std::optional<int32_t> parsed = vudizi::num::parseInt(text);
        return parsed ? Dynamic(*parsed) : Dynamic();
    }
    if (type == "bool") return Dynamic(text == "true");
    return v;
}

// Pushes one value when it returns true and nothing when it returns false, so the caller has to
// push a nil itself to keep the stack even.
bool ModchartState::toLua(lua_State* l, const Dynamic& value) {
    switch (value.type()) {
    case Dynamic::Type::Null: lua_pushnil(l); return true;
    case Dynamic::Type::Int: lua_pushinteger(l, value.asInt()); return true;
    case Dynamic::Type::Float: lua_pushnumber(l, value.asFloat()); return true;
    case Dynamic::Type::Bool: lua_pushboolean(l, value.asBool() ? 1 : 0); return true;
    case Dynamic::Type::Record: objectToLua(l, *value.getRecord()); return true;
    case Dynamic::Type::Array: {
        const vudizi::DynamicArray& items = *value.getArray();
        lua_createtable(l, static_cast<int>(items.size()), 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Lua arrays start at 1, so item 0 goes under key 1. Setting it pops key and value and
            // leaves the table on top for the next item.
            lua_pushnumber(l, static_cast<double>(i + 1));
            ModchartBridge::push(l, items[i]);
            lua_settable(l, -3);
        }
        return true;
    }
    case Dynamic::Type::String:
        lua_pushlstring(l, value.asString().data(), value.asString().size());
        return true;
    default:
        vudizi::trace(value.toString() + " which is a type of " +
                      (value.isFunction() ? std::string("function") : std::string("object")));
        return false;
    }
}

// Leaves one new table on the stack. Nested records come back here through toLua, and a field that
// cannot be carried is stored as nil, which leaves its key absent.
void ModchartState::objectToLua(lua_State* l, const vudizi::DynamicRecord& object) {
    for (const auto& [name, field] : object.entries())
        vudizi::trace("object field " + name + ": " + field.toString());
    lua_createtable(l, 0, static_cast<int>(object.size()));
    for (const auto& [name, field] : object.entries()) {
        lua_pushlstring(l, name.data(), name.size());
        if (!toLua(l, field)) lua_pushnil(l);
        lua_settable(l, -3);
    }
}

namespace {

// A relative name of safe parts joined by "/": nothing absolute, no "." or "..", no empty part,
// backslash, drive colon or control character.
bool isSafeRelativeName(std::string_view name) {
    // Tests the name piece by piece: "images/sky" checks "images" and then "sky", while "a//b" and
    // "a/" both contain an empty piece.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!Paths::isSafeName(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Whether the file, links followed, lies inside the folder.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code fileError;
    std::error_code folderError;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, fileError);
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, folderError);
    if (fileError || folderError || base.empty()) return false;
    // Compares whole path components, so "/game/data2" does not count as inside "/game/data" as it
    // would in a comparison of texts. The file is inside when all components of the folder were
    // matched.
    const auto [inBase, inReal] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    (void)inReal;
    return inBase == base.end();
}

// PNG stores its numbers with the highest byte first: 00 00 02 80 reads as 640. The caller makes
// sure that four bytes exist from this position on.
uint32_t bigEndian32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           uint32_t(bytes[at + 3]);
}

// Whether the PNG header names a size a sprite may have, read before anything is decoded.
bool pngSizeAllowed(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes are the signature (8), the first chunk's length (4) and type (4), then width
    // and height (4 each), so the reads at 16 and 20 stay in range.
    if (bytes.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()))
        return false;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return false;
    const uint32_t width = bigEndian32(bytes, 16);
    const uint32_t height = bigEndian32(bytes, 20);
    const auto limit = static_cast<uint32_t>(ModchartState::MAX_SPRITE_IMAGE_SIDE);
    return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

// The song's image for a script sprite; throws "<function>: cannot load <image>" for one that
// is missing, unreadable, oversized or damaged.
vudizi::Ref<platform::BitmapData> readSongImage(std::string_view function, const std::string& image) {
    // All failures share this text, so a script sees the same message for a missing file and for a
    // damaged one.
    const std::string failure = std::string(function) + ": cannot load " + image;
    const std::optional<std::filesystem::path> file = ModchartState::songDataFile(image, ".png");
    if (!file) throw vudizi::Error(failure);
    const platform::FileReader::Result read =
        platform::FileReader::read(*file, platform::FileReader::IMAGE_LIMIT);
    if (!read.read() || !pngSizeAllowed(read.bytes)) throw vudizi::Error(failure);
    try {
        return platform::BitmapData::fromPNG(read.bytes, file->string());
    } catch (const vudizi::Error& error) {
        // The decoder's own reason goes to the trace, since the error thrown to the script leaves
        // it out.
        vudizi::trace(error.what());
        throw vudizi::Error(failure);
    }
}

// Takes a new sprite of that many pixels out of the script's budgets, or throws
// "<function>: ..." saying which budget it would pass.
void chargeScriptSprite(std::string_view function, int64_t pixels) {
    // Both limits are tested before either total changes, so a refused sprite costs nothing.
    if (ModchartState::scriptSprites >= ModchartState::MAX_SCRIPT_SPRITES)
        throw vudizi::Error(std::string(function) + ": a script may make at most " +
                            vudizi::num::toText(ModchartState::MAX_SCRIPT_SPRITES) + " sprites");
    // Comparing with what is left, rather than adding first, keeps the sum from overflowing.
    if (pixels > ModchartState::MAX_SCRIPT_PIXELS - ModchartState::scriptPixels)
        throw vudizi::Error(
            std::string(function) + ": a script's sprites may hold at most " +
            vudizi::num::toText(static_cast<int32_t>(ModchartState::MAX_SCRIPT_PIXELS >> 20)) +
            " million pixels");
    ++ModchartState::scriptSprites;
    ModchartState::scriptPixels += pixels;
}

PlayState& playScreen(std::string_view function) {
    if (!PlayState::instance) throw vudizi::Error(std::string(function) + ": no play screen");
    return *PlayState::instance;
}

} // namespace

std::optional<std::filesystem::path> ModchartState::songDataFile(std::string_view name,
                                                                 std::string_view extension) {
    // Refused before a path is built from it, because the name comes from the script.
    if (!isSafeRelativeName(name)) return std::nullopt;
    const std::string title = screen ? screen->songName() : std::string();
    // The dashed folder holds the song's script; older songs keep their images beside a
    // folder named with the title's spaces.
    std::vector<std::string> folders;
    if (const std::optional<std::string> dashed = PlayState::songFolder(title)) folders.push_back(*dashed);
    // Added as a second folder when it differs from the first. The folders are tried in order, so
    // a file in the dashed one wins.
    const std::string spaced = vudizi::asciiLower(title);
    if (Paths::isSafeName(spaced) && std::find(folders.begin(), folders.end(), spaced) == folders.end())
        folders.push_back(spaced);
    const std::filesystem::path& root = platform::Assets::root();
    const std::string fileName = std::string(name) + std::string(extension);
    for (const std::string& folder : folders) {
        const std::filesystem::path file = root / "assets" / "data" / folder / fileName;
        std::error_code error;
        // The name test does not see links, so the resolved path is checked against the game's
        // folder as well.
        if (std::filesystem::is_regular_file(file, error) && isInside(file, root)) return file;
    }
    return std::nullopt;
}

// The order decides between equal names: the three characters first, then the script's sprites,
// then strum indices, then the play screen's fields. A sprite named "3" hides strum 3, and one
// named "dad" is not found here.
vudizi::Ref<vudizi::RefCounted> ModchartState::getActorByName(std::string_view id) {
    if (id == "boyfriend") return PlayState::boyfriend;
    if (id == "dad") return PlayState::dad;
    if (id == "girlfriend") return PlayState::gf;
    if (const auto sprite = luaSprites.find(id); sprite != luaSprites.end()) return sprite->second;
    if (const std::optional<int32_t> index = vudizi::num::parseInt(id)) {
        const auto& strums = PlayState::strumLineNotes;
        // A name that reads as a number ends here; one out of range gives null and is not looked
        // up as a field.
        if (!strums || *index < 0 || *index >= static_cast<int32_t>(strums->members.size())) return nullptr;
        return strums->members[static_cast<std::size_t>(*index)];
    }
    if (!PlayState::instance) return nullptr;
    const Dynamic member = vudizi::getField(*PlayState::instance, id);
    // A field that holds a number, text or nothing is not an actor, so the answer is null.
    return member.isObject() ? vudizi::Ref<vudizi::RefCounted>(member.getObject()) : nullptr;
}

Dynamic ModchartState::getPropertyByName(std::string_view id) {
    if (!PlayState::instance) return {};
    return vudizi::getField(*PlayState::instance, id);
}

void ModchartState::changeDadCharacter(const std::string& id) {
    PlayState& play = playScreen("changeDadCharacter");
    // The new character takes over the place of the old one, or starts at 0, 0 when there was
    // none.
    const double x = PlayState::dad ? PlayState::dad->x : 0;
    const double y = PlayState::dad ? PlayState::dad->y : 0;
    // Made before the old one leaves, so a character that cannot be made changes nothing.
    vudizi::Ref<Character> next = vudizi::make<Character>(x, y, id);
    if (PlayState::dad) play.removeObject(PlayState::dad);
    PlayState::dad = next;
    play.addObject(next);
    if (play.iconP2 && play.iconP2->animation) play.iconP2->animation->play(id);
}

// Takes the same steps as changeDadCharacter, with the new character made before the old one is
// removed, and plays the new id on iconP1.
void ModchartState::changeBoyfriendCharacter(const std::string& id) {
    PlayState& play = playScreen("changeBoyfriendCharacter");
    const double x = PlayState::boyfriend ? PlayState::boyfriend->x : 0;
    const double y = PlayState::boyfriend ? PlayState::boyfriend->y : 0;
    vudizi::Ref<Boyfriend> next = vudizi::make<Boyfriend>(x, y, id);
    if (PlayState::boyfriend) play.removeObject(PlayState::boyfriend);
    PlayState::boyfriend = next;
    play.addObject(next);
    if (play.iconP1 && play.iconP1->animation) play.iconP1->animation->play(id);
}

std::string ModchartState::makeLuaSprite(const std::string& image, const std::string& name, bool drawBehind) {
    PlayState& play = playScreen("makeSprite");
    // Read before the sprite is charged, so a missing or damaged image leaves the budgets as they
    // were.
    const vudizi::Ref<platform::BitmapData> bitmap = readSongImage("makeSprite", image);

    const vudizi::Ref<vudizi::VzSprite> sprite = vudizi::make<vudizi::VzSprite>(0, 0);
    // Shrinks the image to fit the game's size in both directions and, through the 1.0, does not
    // enlarge it. At 1280x720 an image of 2560x720 gets 0.5 and becomes 1280x360.
    const double scale = std::min({static_cast<double>(vudizi::VzG::width) / bitmap->width(),
                                   static_cast<double>(vudizi::VzG::height) / bitmap->height(), 1.0});
    // A very thin image still keeps one pixel of each side.
    const int32_t width = std::max(1, vudizi::num::truncInt(bitmap->width() * scale));
    const int32_t height = std::max(1, vudizi::num::truncInt(bitmap->height() * scale));
    // Charges the size after scaling, and does so before the sprite's own pixels are made.
    chargeScriptSprite("makeSprite", int64_t(width) * height);
    sprite->makeGraphic(width, height, 0);
    const vudizi::Ref<platform::BitmapData> made = sprite->get_pixels();
    // Draws into a copy, so the bitmap the sprite handed out is not written to; a sprite without
    // one gets a blank bitmap of the same size.
    const vudizi::Ref<platform::BitmapData> pixels =
        made ? made->clone() : vudizi::make<platform::BitmapData>(width, height, true, 0u);
    platform::Matrix matrix;
    matrix.identity();
    matrix.scale(scale, scale);
    pixels->fillRect(pixels->rect(), 0);
    pixels->draw(*bitmap, matrix, std::nullopt, std::nullopt, std::nullopt, true);
    sprite->set_pixels(pixels);

    luaSprites.insert_or_assign(name, sprite);
    if (drawBehind) {
        // The array holds its own references, so the characters stay alive between being removed
        // and added again. Adding them back after the sprite puts them later in the play screen's
        // order, which is what places the sprite behind them.
        const vudizi::Ref<vudizi::VzBasic> characters[] = {PlayState::gf, PlayState::boyfriend,
                                                           PlayState::dad};
        for (const auto& character : characters)
            if (character) play.removeObject(character);
        play.addObject(sprite);
        for (const auto& character : characters)
            if (character) play.addObject(character);
    } else {
        play.addObject(sprite);
    }
    return name;
}

std::string ModchartState::makeAnimatedLuaSprite(const std::string& image,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<std::string>& prefixes,
                                                 const std::string& startAnim, const std::string& name) {
    PlayState& play = playScreen("makeAnimatedSprite");
    const vudizi::Ref<platform::BitmapData> bitmap = readSongImage("makeAnimatedSprite", image);
    // The image needs a description file of the same name beside the song's data; both are read
    // before the sprite is charged.
    const std::optional<std::filesystem::path> descriptionFile = songDataFile(image, ".xml");
    if (!descriptionFile) throw vudizi::Error("makeAnimatedSprite: cannot load " + image);
    const platform::FileReader::Result description =
        platform::FileReader::read(*descriptionFile, platform::FileReader::TEXT_LIMIT);
    if (!description.read()) throw vudizi::Error("makeAnimatedSprite: cannot load " + image);
    // Charged at the image's full size, because this kind of sprite is not scaled down.
    chargeScriptSprite("makeAnimatedSprite", int64_t(bitmap->width()) * bitmap->height());

    const vudizi::Ref<vudizi::VzSprite> sprite = vudizi::make<vudizi::VzSprite>(0, 0);
    const std::string text(description.bytes.begin(), description.bytes.end());
    sprite->set_frames(vudizi::graphics::frames::VzAtlasFrames::fromSparrow(
        vudizi::graphics::VzGraphic::fromBitmapData(bitmap, false), text));
    vudizi::trace("Frames: " + vudizi::num::toText(sprite->numFrames));
    // Names and prefixes are paired by position and the longer list's extra entries are ignored:
    // three names with two prefixes give two animations.
    for (std::size_t i = 0; i < names.size() && i < prefixes.size(); ++i)
        sprite->animation->addByPrefix(names[i], prefixes[i], 24, false, false);
    luaSprites.insert_or_assign(name, sprite);
    play.addObject(sprite);
    sprite->animation->play(startAnim);
    return name;
}

} // namespace game
