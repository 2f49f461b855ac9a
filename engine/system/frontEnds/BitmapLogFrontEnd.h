#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The bitmap log of the debugger; no screen of the system opens it.
class BitmapLogFrontEnd : public RefCounted {};

} // namespace vudizi::system::frontEnds
