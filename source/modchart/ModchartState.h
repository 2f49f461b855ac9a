#pragma once

#include "engine/sprites/VzSprite.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "source/modchart/ModchartBridge.h"
#include "source/modchart/ModchartScreen.h"
#include "source/modchart/ModchartWindow.h"
#include "source/rhythm/PlayStateLinks.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The host of a song's Lua script. There is one Lua state in the program; every host works on
// it, so a newer host and an older one share whatever state is current. The state is a
// sandbox: no files, no processes, no bytecode, no debug or JIT access, and every call into it
// runs under a watchdog that stops a script past an instruction budget or a memory cap.
class ModchartState : public ModchartHost {
public:
    static constexpr std::string_view ALERT_TITLE = "Vorn Engine Modcharts";
    static constexpr std::size_t MEMORY_LIMIT = std::size_t(256) << 20;
    // Instructions between two looks of the watchdog; it also looks at every call of a Lua
    // function.
    static constexpr int WATCHDOG_INTERVAL = 1000;
    static constexpr int HOOK_MASK = LUA_MASKCOUNT | LUA_MASKCALL;
    // Coroutines a script may resume inside each other.
    static constexpr int32_t MAX_NESTED_COROUTINES = 200;
    // The native stack one call into the script may use for the native calls it nests.
    static constexpr std::size_t NATIVE_STACK_LIMIT = std::size_t(1) << 20;
    // What the sprites of one script may hold: their number and their pixels all together.
    static constexpr int32_t MAX_SCRIPT_SPRITES = 512;
    static constexpr int64_t MAX_SCRIPT_PIXELS = int64_t(32) << 20;

    static lua_State* lua;
    static std::map<std::string, vudizi::Ref<vudizi::VzSprite>, std::less<>> luaSprites;
    // The sprites the current script has made and their pixels, against the budgets above.
    static int32_t scriptSprites;
    static int64_t scriptPixels;
    // What the host reads of the play screen, and its alert and way out.
    static std::shared_ptr<ModchartScreen> screen;
    // The window the script moves and sizes.
    static std::shared_ptr<ModchartWindow> window;
    // Instructions one call into the script (the main chunk, a hook) may run.
    static int64_t instructionBudget;
    // The wall-clock milliseconds one call into the script may run, whatever runs inside it
    // (library functions included, the host functions' own time left out).
    static int64_t timeBudgetMs;

    struct HostFunction {
        std::string name;
        ModchartBridge::Callback callback;
    };
    // The functions scripts call, registered in this order once the main chunk has run.
    static std::vector<HostFunction> hostFunctions;
    // The Lua names of the game's own host functions, in registration order.
    [[nodiscard]] static const std::vector<std::string>& functionNames();
    // The largest side of an image a script may load as a sprite.
    static constexpr int32_t MAX_SPRITE_IMAGE_SIDE = 8192;

    // Every static back to its start value (closing a state still open) and the play screen's
    // link pointed at createModchartState.
    static void staticInit();

    [[nodiscard]] static vudizi::Ref<ModchartState> createModchartState();

    // The script's asset id for a song name: the song's folder as the play screen names it;
    // none for a name that is no safe folder. `scriptFile` is where that id is on disk, when it
    // is a regular file there: the play screen's check and the load both use it.
    [[nodiscard]] static std::optional<std::string> scriptId(std::string_view songName);
    [[nodiscard]] static std::optional<std::filesystem::path> scriptFile(std::string_view songName);

    // The load sequence: opens the state, runs the script's main chunk, then writes the
    // creation globals, registers the host functions and writes the strums' places.
    void construct();

    // Calls a script function by name with the arguments; the call's status (0 on success).
    static vudizi::Dynamic callLua(std::string_view name, std::span<const vudizi::Dynamic> args,
                                   std::string_view type = {});
    // The value at that stack index: none, a double, a text or a boolean; other types throw.
    [[nodiscard]] static vudizi::Dynamic getType(lua_State* l, int index);
    vudizi::Dynamic getReturnValues(lua_State* l);
    [[nodiscard]] static vudizi::Dynamic convert(const vudizi::Dynamic& v, std::string_view type);
    // The text at the top of the stack (none unless a string or a number); pops one value.
    static std::optional<std::string> getLuaErrorMessage(lua_State* l);
    void setVar(std::string_view var, const vudizi::Dynamic& value) override;
    vudizi::Dynamic getVar(std::string_view var, std::string_view type) override;
    // The object a script names: "boyfriend", "dad", "girlfriend", a script sprite, a strum by
    // its leading integer (none past the strum line), or a member of the play screen by name.
    [[nodiscard]] static vudizi::Ref<vudizi::RefCounted> getActorByName(std::string_view id);
    // The play screen's member of that name as it is stored; none when there is no such member.
    [[nodiscard]] static vudizi::Dynamic getPropertyByName(std::string_view id);
    // Swaps a singing character for a new one of that id at the same place.
    static void changeDadCharacter(const std::string& id);
    static void changeBoyfriendCharacter(const std::string& id);
    // A sprite of the song's image, shrunk to fit the game, stored under the name and shown
    // (behind the three characters with drawBehind); the name back. An image that cannot be
    // read throws before anything is made or stored.
    static std::string makeLuaSprite(const std::string& image, const std::string& name, bool drawBehind);
    static std::string makeAnimatedLuaSprite(const std::string& image, const std::vector<std::string>& names,
                                             const std::vector<std::string>& prefixes,
                                             const std::string& startAnim, const std::string& name);
    // The file a script's image or sprite-sheet description stands for: under the song's
    // data folder (the dashed folder first, then the one with the title's spaces kept), inside
    // the asset root; none when no such file exists or the name could reach elsewhere.
    [[nodiscard]] static std::optional<std::filesystem::path> songDataFile(std::string_view name,
                                                                           std::string_view extension);
    void die() override;
    // The hook's first result as text (a string, or a number as Lua writes it); none otherwise.
    vudizi::Dynamic executeState(std::string_view name, const std::vector<vudizi::Dynamic>& args) override;

    // Pushes one value; for a value Lua cannot carry nothing is pushed and the result is false.
    static bool toLua(lua_State* l, const vudizi::Dynamic& value);
    static void objectToLua(lua_State* l, const vudizi::DynamicRecord& object);

    // Runs the function and its arguments on top of the stack in protected mode under the
    // watchdog (lua_pcall's results). A call the watchdog stopped fails with the watchdog's
    // message even when the script caught the error; the host then reports it and ends the state.
    static int guardedCall(lua_State* l, int arguments, int results);
    // The watchdog's hook: it counts instructions and looks at every call of a Lua function.
    static void countHook(lua_State* l, lua_Debug* debug);

private:
    // callLua's work: the status, and the result's text when the call succeeded.
    static int call(std::string_view name, std::span<const vudizi::Dynamic> args,
                    std::optional<std::string>& result);
    [[nodiscard]] static bool stoppedByWatchdog();
    // The load sequence's steps. Each is false when the sequence ends there; openState has
    // reported its own failure, the others leave it to loadFailure.
    [[nodiscard]] static bool openState();
    [[nodiscard]] static bool runScript();
    [[nodiscard]] static bool setCreationGlobals();
    static void openSandbox(lua_State* l);
    static bool setGlobal(std::string_view name, double value);
    static void loadFailure();
    static void watchdogFailure();
    static bool registerFunctions();
    static bool setStrumGlobals();
    static void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
};

} // namespace game
