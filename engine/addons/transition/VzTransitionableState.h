#pragma once

#include "engine/addons/transition/TransitionData.h"
#include "engine/game/VzState.h"

#include <functional>

namespace vudizi::addons::transition {

class Transition;

// A state that uncovers itself with one transition when it is shown and covers itself with
// another before it is left: a switch away is held back until the cover has finished, and the
// screen stays covered until the switch happens.
class VzTransitionableState : public VzState {
    VZ_CLASS_INFO()
public:
    static Ref<TransitionData> defaultTransIn;
    static Ref<TransitionData> defaultTransOut;
    static bool skipNextTransIn;
    static bool skipNextTransOut;
    // Clears the four statics (start-up, and tests that want a fresh engine).
    static void staticInit();

    Ref<TransitionData> transIn;
    Ref<TransitionData> transOut;
    bool transOutFinished = false;

    VzTransitionableState();
    ~VzTransitionableState() override;
    // A null description takes the matching default.
    void construct(const Ref<TransitionData>& transIn = nullptr,
                   const Ref<TransitionData>& transOut = nullptr);

    void destroy() override;
    void create() override;
    // While the state leaves, its cover is the only sub-state it opens: any other would close
    // the cover, whose end is what lets the held-back switch through.
    void openSubState(const Ref<VzSubState>& subState) override;
    [[nodiscard]] bool switchTo(const Ref<VzState>& nextState) override;

    void transitionToState(const Ref<VzState>& nextState);
    void transitionIn();
    void transitionOut(std::function<void()> onExit = nullptr);
    // Only "fade" and "tiles" make a transition; any other type is none.
    [[nodiscard]] Ref<Transition> createTransition(const Ref<TransitionData>& data) const;
    void finishTransIn();
    void finishTransOut();

    // A description counts only when its type makes a transition ("fade" or "tiles").
    [[nodiscard]] bool get_hasTransIn() const;
    [[nodiscard]] bool get_hasTransOut() const;
    [[nodiscard]] bool exiting() const noexcept { return _exiting; }

protected:
    bool _exiting = false;
    std::function<void()> _onExit;

private:
    // The leaving transition, only compared with what is opened, never used.
    const VzSubState* _cover = nullptr;
};

} // namespace vudizi::addons::transition
