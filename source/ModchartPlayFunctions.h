#pragma once

#include "source/ModchartBridge.h"

#include <functional>
#include <map>
#include <string>

namespace game {

// The host functions of the notes on screen, the strum line, the game and HUD cameras, the
// health and the application window.
class ModchartPlayFunctions {
public:
    using Table = ModchartBridge::Table;

    // How much of the window, in each direction, stays on a display whatever a script asks.
    static constexpr int32_t WINDOW_VISIBLE_PART = 64;

    // Adds every function of this family to the table under its Lua name.
    static void add(Table& functions);
};

} // namespace game
