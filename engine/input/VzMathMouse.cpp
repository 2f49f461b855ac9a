// VzMath's questions about the mouse. The core declares them; they read the facade's mouse, so
// they are defined here, beside it.
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzRect.h"
#include "engine/input/VzMouse.h"
#include "kit/Error.h"

#include <cmath>

namespace vudizi::math {

namespace {

const input::VzMouse& theMouse() {
    if (!VzG::mouse) throw Error("The game has no mouse.");
    return *VzG::mouse;
}

} // namespace

double VzMath::mouseScreenX() { return theMouse().screenX; }
double VzMath::mouseScreenY() { return theMouse().screenY; }

bool VzMath::mouseInVzRect(bool useWorldCoords, const Ref<VzRect>& rect) {
    if (!rect) return true;
    const input::VzMouse& mouse = theMouse();
    if (useWorldCoords) return pointInVzRect(std::floor(double(mouse.x)), std::floor(double(mouse.y)), *rect);
    return pointInVzRect(mouse.screenX, mouse.screenY, *rect);
}

} // namespace vudizi::math
