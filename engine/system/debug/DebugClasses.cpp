#include "engine/system/debug/DebugClasses.h"

#include "engine/system/debug/Tooltip.h"
#include "engine/system/debug/VzDebugger.h"
#include "engine/system/debug/Window.h"
#include "engine/system/debug/console/ConsoleUtil.h"
#include "engine/system/debug/interaction/Interaction.h"
#include "engine/system/debug/watch/Tracker.h"
#include "engine/system/debug/watch/Watch.h"

namespace vudizi::system::debug {

void DebugClasses::staticInit() {
    (void)VzDebugger::staticClass();
    (void)Window::staticClass();
    (void)interaction::Interaction::staticClass();
    (void)watch::Watch::staticClass();
    (void)watch::Tracker::staticClass();
    Window::WINDOW_AMOUNT = 0;
    Tooltip::reset();
    console::ConsoleUtil::reset();
}

} // namespace vudizi::system::debug
