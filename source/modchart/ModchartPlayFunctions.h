#pragma once

#include "source/modchart/ModchartBridge.h"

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

    // Add the functions of this family to the table under their Lua names, in their order: the
    // HUD and game cameras, health, strum line and notes; and (after the actors') the window's.
    static void addScreen(Table& functions);
    static void addWindow(Table& functions);

private:
    // addScreen's three runs, in the scripts' order: the cameras with the health and the strum
    // line among them; the readings of the notes on screen; the changes to a note, which make
    // it the script's (the note width's reading sits among them).
    static void addCameras(Table& functions);
    static void addNoteReadings(Table& functions);
    static void addNoteChanges(Table& functions);
};

} // namespace game
