#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/system/VzSound.h"
#include "engine/system/VzSoundGroup.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"

namespace vudizi::ui {

// One of a button's events: a callback and a sound, both optional.
class VzButtonEvent : public RefCounted, public util::IVzDestroyable {
public:
    using Callback = Delegate<void()>;

    Callback callback;
    Ref<system::VzSound> sound;

    VzButtonEvent();
    ~VzButtonEvent() override;
    void construct(Callback callback = nullptr, Ref<system::VzSound> sound = nullptr);

    // Calls the callback, then plays the sound from its start. The callback may destroy the
    // button and with it this event.
    void fire();
    void destroy() override;
};

} // namespace vudizi::ui
