#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The watch list of the debugger; no screen of the system opens it.
class WatchFrontEnd : public RefCounted {};

} // namespace vudizi::system::frontEnds
