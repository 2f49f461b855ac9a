#pragma once

#include "engine/core/Ref.h"

namespace vudizi::tweens {

class VzTweenManager;

// The base of every tween; here its manager.
class VzTween : public RefCounted {
public:
    // Created and registered by the plug-in front end.
    static Ref<VzTweenManager> globalManager;
};

} // namespace vudizi::tweens
