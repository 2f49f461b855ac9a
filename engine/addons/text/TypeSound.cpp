#include "engine/addons/text/TypeSound.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vudizi::addons::text {

// No recorded click ships with the engine: a short tone with a sharp attack and a fast decay
// reads as a key tap.
void TypeSound::construct() {
    std::vector<std::int16_t> samples(SAMPLES);
    for (int i = 0; i < SAMPLES; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double attack = std::min(1.0, i / 40.0);
        const double envelope = attack * std::exp(-t * 90.0);
        const double value = std::sin(2 * std::numbers::pi * 1800.0 * t) * 0.5 * envelope;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(value * 32767));
    }
    assignSamples(std::move(samples), 1, RATE);
}

} // namespace vudizi::addons::text
