#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vztest {

// An Ogg Vorbis file of a sine tone, encoded with libvorbisenc: the sound fixture of the tests.
struct OggTone {
    double seconds = 2.0;
    double frequency = 440.0;
    double amplitude = 0.5;
    int rate = 44100;
    int channels = 1;
    // Samples of silence before the tone starts, so a recording shows where it begins.
    int leadingSilence = 0;
    // Vorbis comments; empty ones are left out.
    std::string title{};
    std::string artist{};

    [[nodiscard]] std::vector<std::uint8_t> encode() const;
};

} // namespace vztest
