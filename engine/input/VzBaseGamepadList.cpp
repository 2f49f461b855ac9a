#include "engine/input/VzBaseGamepadList.h"

#include "engine/input/VzGamepad.h"

namespace vudizi::input {

bool VzBaseGamepadList::get_ANY() const { return gamepad && gamepad->anyButton(status); }

} // namespace vudizi::input
