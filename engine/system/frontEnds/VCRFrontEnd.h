#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The replay pause: nothing in the system sets these flags, but the frame loop honours them.
class VCRFrontEnd : public RefCounted {
public:
    bool paused = false;
    bool stepRequested = false;
};

} // namespace vudizi::system::frontEnds
