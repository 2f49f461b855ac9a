#pragma once

#include "engine/core/VzBasic.h"

namespace vudizi::tweens {

// The plug-in that runs every tween once per step, right after the timers.
class VzTweenManager : public VzBasic {
public:
    void construct() { set_visible(false); }
};

} // namespace vudizi::tweens
