#pragma once

#include "platform/display/Sound.h"

namespace vudizi::addons::text {

// The engine's built-in typing click: a mono 44.1 kHz sound of 2251 samples (about 51 ms).
class TypeSound : public platform::Sound {
public:
    static constexpr const char* resourceName = "__ASSET__:sound_vudizi_addons_text_TypeSound";
    static constexpr int SAMPLES = 2251;
    static constexpr int RATE = 44100;

    void construct();
};

} // namespace vudizi::addons::text
