/*
 * Declares the digital kind of action, whose result is just true or false, with chained add
 * methods and a callback that receives the action itself. Objects of other types come in through
 * the addInput template, which reduces them to an owner and an interface pointer.
 */
#pragma once

#include "engine/input/IVzInput.h"
#include "engine/input/actions/VzAction.h"
#include "engine/input/actions/VzInputDeviceID.h"
#include "kit/Delegate.h"

namespace vudizi::input::actions {

class VzActionDigital : public VzAction {
public:
    using Callback = Delegate<void(VzActionDigital&)>;

    Callback callback;

    void construct(std::string name = {}, Callback callback = nullptr);

    VzActionDigital& add(const Ref<VzActionInput>& input);
    VzActionDigital& addKey(int32_t key, VzInputState trigger);
    VzActionDigital& addMouse(int32_t buttonID, VzInputState trigger);
    VzActionDigital& addMouseWheel(bool positive, VzInputState trigger);
    VzActionDigital& addGamepad(int32_t inputID, VzInputState trigger,
                                int32_t gamepadID = VzInputDeviceID::FIRST_ACTIVE);
    // Any object with the input getters; the Ref keeps it alive while bound.
    template <class T> VzActionDigital& addInput(const Ref<T>& input, VzInputState trigger) {
        // Compiles only for types convertible to both RefCounted and IVzInput. The raw pointer
        // does not own anything, so the Ref has to travel with it.
        return addInputObject(Ref<RefCounted>(input), static_cast<IVzInput*>(input.get()), trigger);
    }

    bool check() override;
    void destroy() override;

private:
    VzActionDigital& addInputObject(const Ref<RefCounted>& owner, IVzInput* input, VzInputState trigger);
};

} // namespace vudizi::input::actions
