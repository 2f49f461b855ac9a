/*
 * Runs a button event and lets its callback destroy that event midway.
 */
#include "engine/ui/VzButtonEvent.h"

#include <utility>

namespace vudizi::ui {

VzButtonEvent::VzButtonEvent() = default;
VzButtonEvent::~VzButtonEvent() = default;

void VzButtonEvent::construct(Callback newCallback, Ref<system::VzSound> newSound) {
    callback = std::move(newCallback);
    sound = std::move(newSound);
}

void VzButtonEvent::fire() {
    const Ref<VzButtonEvent> keep(this);
    if (callback) {
        // The copy stays callable while destroy() clears the member; the sound is read afterwards,
        // so a destroyed event plays none.
        const Callback call = callback;
        call();
    }
    if (const Ref<system::VzSound> playing = sound) playing->play(true);
}

void VzButtonEvent::destroy() {
    callback = nullptr;
    if (sound) sound->destroy();
    sound = nullptr;
}

} // namespace vudizi::ui
