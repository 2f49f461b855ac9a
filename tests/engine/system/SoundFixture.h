#pragma once

#include "engine/system/VzAssets.h"
#include "kit/Ref.h"
#include "platform/display/Sound.h"
#include "platform/display/SoundSystem.h"
#include "tests/support/OggTone.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace vztest {

// A decoded Ogg tone of the given length, encoded afresh for each call.
inline vudizi::Ref<platform::Sound> toneSound(double seconds) {
    OggTone tone;
    tone.seconds = seconds;
    const auto bytes = tone.encode();
    return platform::Sound::fromBytes(bytes);
}

// An asset library of sounds made by the test, installed as the engine's sound lookup for the
// life of the object.
class TestSoundLibrary {
public:
    TestSoundLibrary() {
        vudizi::system::VzAssets::soundLibrary.exists = [this](std::string_view id, std::string_view type) {
            const auto it = sounds.find(std::string(id));
            return it != sounds.end() && it->second.type == type;
        };
        vudizi::system::VzAssets::soundLibrary.getSound = [this](std::string_view id) {
            ++gets;
            const auto it = sounds.find(std::string(id));
            return it == sounds.end() ? nullptr : it->second.sound;
        };
    }
    ~TestSoundLibrary() { vudizi::system::VzAssets::soundLibrary = {}; }
    TestSoundLibrary(const TestSoundLibrary&) = delete;
    TestSoundLibrary& operator=(const TestSoundLibrary&) = delete;

    void add(const std::string& id, vudizi::Ref<platform::Sound> sound, std::string type = "SOUND") {
        sounds[id] = {std::move(sound), std::move(type)};
    }

    struct Entry {
        vudizi::Ref<platform::Sound> sound;
        std::string type;
    };
    std::map<std::string, Entry> sounds;
    int gets = 0;
};

// Runs the platform's per-frame sound work and `step` until `done` holds or a generous time
// has passed; returns whether it held. Channel positions follow the device clock, so the tests
// wait for events rather than for amounts of time.
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::SoundSystem::update();
        if (step) step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

} // namespace vztest
