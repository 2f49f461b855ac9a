#pragma once

#include "engine/input/IVzInput.h"
#include "engine/input/actions/VzActionInputDigital.h"

namespace vudizi::input::actions {

// Reads any object with the input getters (a touch point, a widget's input).
class VzActionInputDigitalIVzInput : public VzActionInputDigital {
public:
    IVzInput* input = nullptr;

    void construct(const Ref<RefCounted>& owner, IVzInput* input, VzInputState trigger);
    [[nodiscard]] bool check(VzAction& action) override;
    void destroy() override;

private:
    Ref<RefCounted> _owner;
};

} // namespace vudizi::input::actions
