#pragma once

#include "engine/game/VzSubState.h"
#include "kit/Delegate.h"

#include <cstdint>

namespace vudizi::addons::transition {

class TransitionData;
class TransitionEffect;

// The sub-state that shows one transition effect over the state that opened it.
class Transition : public VzSubState {
public:
    Transition();
    ~Transition() override;
    void construct(const Ref<TransitionData>& data);

    // The effect advances twice per step: tile delays and animations run at double speed, while
    // a fade, driven by its tween, is not affected.
    void update(double elapsed) override;
    void destroy() override;
    void start(int32_t status);
    void setStatus(int32_t status);
    // A fade for "fade", tiles for "tiles", null for any other type.
    [[nodiscard]] static Ref<TransitionEffect> createEffect(const Ref<TransitionData>& data);

    // Null, and writes ignored, without an effect.
    [[nodiscard]] Delegate<void()> get_finishCallback() const;
    Delegate<void()> set_finishCallback(Delegate<void()> callback);

    [[nodiscard]] const Ref<TransitionEffect>& effect() const noexcept { return _effect; }

private:
    Ref<TransitionEffect> _effect;
};

} // namespace vudizi::addons::transition
