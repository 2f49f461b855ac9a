#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace vudizi::system::frontEnds {

// The debugger flags. precision is the number of decimals of the debug text form.
class DebuggerFrontEnd : public RefCounted {
public:
    int32_t precision = 3;
};

} // namespace vudizi::system::frontEnds
