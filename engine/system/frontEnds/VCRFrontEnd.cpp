#include "engine/system/frontEnds/VCRFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/input/VzMouse.h"
#include "platform/display/Mouse.h"

namespace vudizi::system::frontEnds {

namespace {
// The engine draws its own cursor unless the mouse manager uses the system's.
bool engineCursor() { return !VzG::mouse || !VzG::mouse->useSystemCursor; }
} // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
    if (engineCursor()) platform::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (engineCursor()) platform::Mouse::hide();
    paused = false;
}

} // namespace vudizi::system::frontEnds
