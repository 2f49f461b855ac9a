#include "engine/tweens/VzTween.h"

#include "engine/tweens/VzTweenManager.h"

namespace vudizi::tweens {

Ref<VzTweenManager> VzTween::globalManager;

} // namespace vudizi::tweens
