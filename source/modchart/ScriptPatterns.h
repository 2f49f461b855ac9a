#pragma once

#include <lua.hpp>

#include <cstdint>

namespace game {

// The string library's pattern functions (find, match, gmatch, gsub) for a script's state,
// written so that one call cannot run unbounded inside a single instruction: every step of the
// matcher, and every byte a plain search scans, is charged to a meter that can stop the call.
// A pattern that backtracks exponentially, or a search over a huge text in a loop, then ends in
// a Lua error within the meter's budget instead of hanging the game.
class ScriptPatterns {
public:
    // Takes the steps just done; false stops the call, which then raises the meter's message.
    using Meter = bool (*)(int64_t steps);
    // The message of a call the meter stopped.
    using StopMessage = const char* (*)();

    // Steps the matcher does between two charges to the meter.
    static constexpr int64_t STEPS_PER_CHARGE = 4096;
    // Bytes a plain search scans for one step.
    static constexpr int64_t BYTES_PER_STEP = 64;
    // Nested pattern items (quantifiers and captures) a match may recurse through.
    static constexpr int MAX_MATCH_DEPTH = 200;

    // Replaces find, match, gmatch and gsub in the table at the top of the stack.
    static void install(lua_State* l, Meter meter, StopMessage message);
};

} // namespace game
