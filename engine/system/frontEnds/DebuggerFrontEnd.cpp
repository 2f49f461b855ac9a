/*
 * Sets the debugger's default toggle keys, creates its two signals in construct, and stores the
 * draw and visibility flags through setters that return the value they were given.
 */
#include "engine/system/frontEnds/DebuggerFrontEnd.h"

#include "engine/input/VzKey.h"

namespace vudizi::system::frontEnds {

void DebuggerFrontEnd::construct() {
    toggleKeys = {input::VzKey::F2, input::VzKey::GRAVEACCENT, input::VzKey::BACKSLASH};
    drawDebugChanged = make<util::VzSignal0>();
    visibilityChanged = make<util::VzSignal0>();
}

bool DebuggerFrontEnd::set_drawDebug(bool value) {
    if (drawDebug != value) drawDebug = value;
    return value;
}

bool DebuggerFrontEnd::set_visible(bool value) {
    if (visible != value) visible = value;
    return value;
}

} // namespace vudizi::system::frontEnds
