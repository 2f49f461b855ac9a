/*
 * Resets the game's statics first, then runs the debug classes' static set-up.
 */
#include "app/Startup.h"

#include "engine/system/debug/DebugClasses.h"
#include "source/menus/ProgramStatics.h"

void Startup::resetStatics() {
    game::ProgramStatics::reset();
    vudizi::system::debug::DebugClasses::staticInit();
}
