#pragma once

#include "kit/Ref.h"

namespace vudizi::system::frontEnds {

// The replay pause: nothing in the system pauses, but the frame loop honours the flags: while
// paused a frame runs only when a step is requested or a state switch is pending.
class VCRFrontEnd : public RefCounted {
public:
    bool paused = false;
    bool stepRequested = false;

    void pause();
    void resume();
};

} // namespace vudizi::system::frontEnds
