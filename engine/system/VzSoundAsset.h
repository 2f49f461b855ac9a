#pragma once

#include "kit/Ref.h"
#include "platform/display/Sound.h"

#include <functional>
#include <string>

namespace vudizi::system {

// What a sound can be loaded from: a decoded sound, a sound class (a factory that makes a new
// instance with no arguments) or an asset id. The default value is "no sound".
class VzSoundAsset {
public:
    using SoundClass = std::function<Ref<platform::Sound>()>;

    VzSoundAsset() = default;
    VzSoundAsset(std::nullptr_t) {}
    VzSoundAsset(Ref<platform::Sound> sound) : _sound(std::move(sound)) {}
    VzSoundAsset(SoundClass soundClass) : _soundClass(std::move(soundClass)) {}
    VzSoundAsset(std::string id) : _id(std::move(id)), _hasId(true) {}
    VzSoundAsset(const char* id) {
        if (!id) return;
        _id = id;
        _hasId = true;
    }

    [[nodiscard]] bool isNull() const { return !_sound && !_soundClass && !_hasId; }
    [[nodiscard]] const Ref<platform::Sound>* sound() const { return _sound ? &_sound : nullptr; }
    [[nodiscard]] const SoundClass* soundClass() const { return _soundClass ? &_soundClass : nullptr; }
    [[nodiscard]] const std::string* id() const { return _hasId ? &_id : nullptr; }

private:
    Ref<platform::Sound> _sound;
    SoundClass _soundClass;
    std::string _id;
    bool _hasId = false;
};

} // namespace vudizi::system
