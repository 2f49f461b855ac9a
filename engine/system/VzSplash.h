#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/VzState.h"

namespace vudizi::system {

// The engine's splash screen, shown before the first state unless the game skips it.
class VzSplash : public VzState {
public:
    // The state the splash hands over to; null until the game sets it.
    static inline const ClassInfo* nextState = nullptr;
};

} // namespace vudizi::system
