/*
 * Keeps a list of sounds in step with each sound's group pointer, through add(), remove() and
 * VzSound::set_group() calling one another, and passes pause, resume and volume changes on to the
 * members.
 */
#include "engine/system/VzSoundGroup.h"

#include "engine/system/VzSound.h"

#include <algorithm>

namespace vudizi::system {

VzSoundGroup::~VzSoundGroup() {
    // Cleared directly, since set_group() would take a new reference to a group already being
    // destroyed.
    for (const Ref<VzSound>& sound : sounds)
        if (sound->group == this) sound->group = nullptr;
}

bool VzSoundGroup::add(const Ref<VzSound>& sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    // Listed before set_group(), whose nested add() then finds the entry and stops.
    sounds.push_back(sound);
    sound->set_group(Ref<VzSoundGroup>(this));
    return true;
}

bool VzSoundGroup::remove(const Ref<VzSound>& sound) {
    const auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it == sounds.end()) return false;
    // Taken out of the list first: set_group calls back into remove, which then finds nothing.
    sounds.erase(it);
    sound->set_group(nullptr);
    return true;
}

void VzSoundGroup::pause() {
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Ref<VzSound> sound = sounds[i];
        sound->pause();
    }
}

void VzSoundGroup::resume() {
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Ref<VzSound> sound = sounds[i];
        sound->resume();
    }
}

double VzSoundGroup::set_volume(double value) {
    // Stored first, because updateTransform() reads it.
    volume = value;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Ref<VzSound> sound = sounds[i];
        sound->updateTransform();
    }
    return value;
}

} // namespace vudizi::system
