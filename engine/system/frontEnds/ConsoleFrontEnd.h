#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The debugger console; no screen of the system opens it.
class ConsoleFrontEnd : public RefCounted {
public:
    bool autoPause = true;
    bool stepAfterCommand = true;
};

} // namespace vudizi::system::frontEnds
