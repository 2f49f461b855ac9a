#pragma once

#include "source/modchart/ModchartBridge.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

// The host functions that tween the game camera, the HUD camera and actors, and call a script
// function when a tween ends.
class ModchartTweenFunctions {
public:
    using Table = ModchartBridge::Table;

    // The tweens scripts may have running at once; one more fails in the script's call.
    static constexpr std::size_t MAX_SCRIPT_TWEENS = 4096;

    // Adds every function of this family to the table under its Lua name.
    static void add(Table& functions);
    // Starts the count of script tweens afresh (those still running count no more).
    static void staticInit();
};

} // namespace game
