#pragma once

#include "engine/core/VzColor.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/core/VzTypedSignal.h"

#include <cstdint>

namespace vudizi {

class VzSubState;

// A screen: a group of members with a create hook, a veto on leaving it, and at most one open
// substate. Opening and closing substates are requests carried out at the next tryUpdate.
class VzState : public group::VzTypedGroup<VzBasic> {
    VZ_CLASS_INFO()
public:
    using SubStateSignal = util::VzTypedSignal<void(const Ref<VzSubState>&)>;

    VzState();
    ~VzState() override;
    void construct(int32_t maxSize = 0);

    bool persistentUpdate = false;
    bool persistentDraw = true;
    bool destroySubStates = true;
    Ref<VzSubState> subState;

    virtual void create();
    virtual void openSubState(const Ref<VzSubState>& subState);
    virtual void closeSubState();
    [[nodiscard]] virtual bool switchTo(const Ref<VzState>& nextState);
    virtual void onResize(int32_t width, int32_t height);
    [[nodiscard]] virtual util::VzColor get_bgColor() const;
    virtual util::VzColor set_bgColor(util::VzColor color);

    void resetSubState();
    void tryUpdate(double elapsed);
    void onFocus() {}
    void onFocusLost() {}

    const Ref<SubStateSignal>& get_subStateOpened();
    const Ref<SubStateSignal>& get_subStateClosed();

    void draw() override;
    void destroy() override;

protected:
    Ref<VzSubState> _requestedSubState;
    bool _requestSubStateReset = false;
    Ref<SubStateSignal> _subStateOpened;
    Ref<SubStateSignal> _subStateClosed;
};

} // namespace vudizi
