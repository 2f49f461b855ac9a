#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// Music, sounds and volume behind VzG::sound: the part the frame loop and the game reset call.
class SoundFrontEnd : public RefCounted {
public:
    void update(double /*elapsed*/) {}
    // Destroys the music and the sounds that are not persistent, or all of them with force.
    void destroy(bool /*forceDestroy*/ = false) {}
    void onFocus() {}
    void onFocusLost() {}
};

} // namespace vudizi::system::frontEnds
