#pragma once

#include "engine/input/VzInput.h"

namespace vudizi::input {

// One platform control of a pad; its ID is the control's raw id.
class VzGamepadButton : public VzInput {
public:
    using VzInput::VzInput;
    double value = 0;
};

} // namespace vudizi::input
