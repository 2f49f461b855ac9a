#pragma once

#include "source/ModchartBridge.h"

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

    // Adds every function of this family to the table under its Lua name.
    static void add(Table& functions);
};

} // namespace game
