#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The log of the debugger; no screen of the system opens it.
class LogFrontEnd : public RefCounted {};

} // namespace vudizi::system::frontEnds
