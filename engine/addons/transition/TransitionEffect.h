#pragma once

#include "engine/addons/transition/EffectStatus.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "kit/Delegate.h"

#include <cstdint>

namespace vudizi::util {
class VzTimer;
}

namespace vudizi::addons::transition {

class TransitionData;

// What a transition shows: a group of sprites that covers or uncovers its region and reports,
// once, when it has finished.
class TransitionEffect : public group::VzSpriteGroup {
public:
    Delegate<void()> finishCallback;
    bool finished = false;

    TransitionEffect();
    ~TransitionEffect() override;
    void construct(const Ref<TransitionData>& data);

    virtual void start(int32_t status);
    virtual void setStatus(int32_t status);
    void delayThenFinish();
    void onFinish(util::VzTimer& timer);

    void destroy() override;

protected:
    bool _started = false;
    int32_t _endStatus = EffectStatus::IN;
    double _finalDelayTime = 0;
    Ref<TransitionData> _data;
};

} // namespace vudizi::addons::transition
