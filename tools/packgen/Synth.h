#pragma once

#include <cstdint>
#include <vector>

namespace packgen {

// Plain signal recipes for the pack's sounds: every result is mono at OggWriter::kRate.
class Synth {
public:
    using Samples = std::vector<float>;

    // A decaying sine; decay is the time in seconds the level takes to fall to a third.
    [[nodiscard]] static Samples tone(double seconds, double freq, double decay, double level = 0.6);
    // A sine gliding from one pitch to another.
    [[nodiscard]] static Samples sweep(double seconds, double fromFreq, double toFreq, double level = 0.5);
    // Filtered noise with a slow swell and fade; seed fixes the bytes.
    [[nodiscard]] static Samples noise(double seconds, double smoothing, uint32_t seed, double level = 0.4);
    // A looping arpeggio over a root pitch at a tempo, one note per half beat.
    [[nodiscard]] static Samples loop(double seconds, double bpm, double rootFreq, double level = 0.35);

    // Adds a short click at each time in ms (accented ones louder and higher).
    static void addClicks(Samples& out, const std::vector<double>& timesMs, const std::vector<bool>& accents);
    // Adds a tone of the lane's pitch for a note at a time, lasting at least 0.12 s or its hold.
    static void addNote(Samples& out, double timeMs, double holdMs, int lane, bool player);

    [[nodiscard]] static Samples silence(double seconds);
};

} // namespace packgen
