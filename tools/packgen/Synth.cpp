/*
 * Builds sounds by adding decaying sines and filtered noise into float buffers. The calls that
 * return samples start from a silent buffer of the wanted length, while the two add calls mix into
 * a buffer the caller has already sized, and that size decides how much of each tone is kept.
 * Tones are mixed by one shared helper that leaves levels unlimited, so its callers clamp after
 * mixing.
 */
#include "tools/packgen/Synth.h"

#include "tools/packgen/OggWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace packgen {

namespace {
constexpr double kRate = OggWriter::kRate;
constexpr double kTau = 2 * std::numbers::pi;

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate); }

// A short fade at both ends keeps the cut from clicking.
double edge(std::size_t i, std::size_t n) {
    const double ramp = 0.004 * kRate;
    // Needs i <= n, because n - i is unsigned. A sound shorter than both ramps together (8 ms)
    // does not reach full level.
    return std::min({1.0, i / ramp, (n - i) / ramp});
}

void mixTone(Synth::Samples& out, std::size_t start, double seconds, double freq, double decay,
             double level) {
    const std::size_t n = frames(seconds);
    // A tone running past the buffer's end is cut there, and one starting beyond it adds nothing.
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = i / kRate;
        const double env = std::exp(-t / decay) * edge(i, n);
        out[start + i] += static_cast<float>(level * env * std::sin(kTau * freq * t));
    }
}

void clamp(Synth::Samples& s) {
    for (float& v : s) v = std::clamp(v, -0.98f, 0.98f);
}
} // namespace

Synth::Samples Synth::silence(double seconds) { return Samples(frames(seconds), 0.0f); }

Synth::Samples Synth::tone(double seconds, double freq, double decay, double level) {
    Samples s = silence(seconds);
    mixTone(s, 0, seconds, freq, decay, level);
    clamp(s);
    return s;
}

Synth::Samples Synth::sweep(double seconds, double fromFreq, double toFreq, double level) {
    Samples s = silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double f = fromFreq + (toFreq - fromFreq) * (static_cast<double>(i) / s.size());
        // Summing the phase keeps the wave continuous while the pitch moves; sin(kTau * f * t)
        // with a changing f would overshoot the target pitch.
        phase += kTau * f / kRate;
        s[i] = static_cast<float>(level * edge(i, s.size()) * std::sin(phase));
    }
    return s;
}

Synth::Samples Synth::noise(double seconds, double smoothing, uint32_t seed, double level) {
    Samples s = silence(seconds);
    // Seed 0 gives the same noise as seed 1.
    uint32_t state = seed ? seed : 1u;
    double low = 0;
    const double a = std::clamp(smoothing, 0.0, 0.999);
    for (std::size_t i = 0; i < s.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = (state >> 8) / double(1u << 24) * 2 - 1;
        low = a * low + (1 - a) * white;
        const double t = static_cast<double>(i) / s.size();
        const double swell = std::min(1.0, t * 6) * std::min(1.0, (1 - t) * 4);
        // Smoothing shrinks the signal, so dividing by 1 - a brings level back: 0.9 gives a factor
        // of 10, and the 0.05 floor caps it at 20.
        s[i] = static_cast<float>(level * swell * low / std::max(0.05, 1 - a) * 0.3);
    }
    clamp(s);
    return s;
}

Synth::Samples Synth::loop(double seconds, double bpm, double rootFreq, double level) {
    Samples s = silence(seconds);
    static const double steps[] = {0, 4, 7, 12, 7, 4, 9, 5};
    const double halfBeat = 30.0 / bpm;
    for (int k = 0; k * halfBeat < seconds; ++k) {
        // At 120 bpm a step lasts 0.25 s; with a 220 Hz root, k = 2 is 7 semitones up, about 329.6
        // Hz.
        const double f = rootFreq * std::pow(2.0, steps[k % 8] / 12.0);
        mixTone(s, frames(k * halfBeat), halfBeat * 1.5, f, halfBeat * 0.7, level);
        if (k % 2 == 0) mixTone(s, frames(k * halfBeat), halfBeat * 2, rootFreq / 2, halfBeat, level * 0.6);
    }
    clamp(s);
    return s;
}

void Synth::addClicks(Samples& out, const std::vector<double>& timesMs, const std::vector<bool>& accents) {
    for (std::size_t i = 0; i < timesMs.size(); ++i) {
        // A missing entry in accents counts as unaccented.
        const bool accent = i < accents.size() && accents[i];
        mixTone(out, frames(timesMs[i] / 1000.0), 0.05, accent ? 1760 : 1320, 0.012, accent ? 0.7 : 0.45);
    }
    clamp(out);
}

void Synth::addNote(Samples& out, double timeMs, double holdMs, int lane, bool player) {
    static const double semitones[] = {0, 3, 7, 10};
    const double base = player ? 523.25 : 261.63;
    // The double modulo keeps negative lanes in range: lane -1 picks entry 3.
    const double f = base * std::pow(2.0, semitones[((lane % 4) + 4) % 4] / 12.0);
    const double seconds = std::max(0.12, holdMs / 1000.0);
    mixTone(out, frames(timeMs / 1000.0), seconds, f, std::max(0.08, seconds * 0.6), 0.3);
    clamp(out);
}

} // namespace packgen
