/*
 * Draws reproducible random numbers, choices and colours from a single state, internalSeed, which
 * generate() advances. Ranged integers, floats, chances and weighted picks are built on a unit
 * value derived from that state, so the order and number of draws decide what a seed replays. The
 * platform's entropy is used only to choose a starting seed when none is given.
 */
#include "engine/core/VzRandom.h"

#include "kit/Numbers.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vudizi::math {

// One buffer for all generators, reused so that repeated picks need not allocate.
std::vector<double> VzRandom::_arrayFloatHelper;

namespace {

// A uniform double in [0, 1) from the platform's entropy, for seeding only.
double platformUnit() {
    static std::mt19937_64 engine{std::random_device{}()};
    // Keeps the top 53 of 64 bits, as many as a double holds exactly, so the result cannot round
    // up to 1.
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

template <class T> bool contains(std::span<const T> list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

void VzRandom::construct(std::optional<int32_t> seed) {
    if (seed)
        set_initialSeed(*seed);
    else
        resetInitialSeed();
}

// The product may truncate to 0, which set_initialSeed raises to 1.
int32_t VzRandom::resetInitialSeed() { return set_initialSeed(num::truncInt(platformUnit() * MODULUS)); }

int32_t VzRandom::set_initialSeed(int32_t seed) {
    const int32_t s = rangeBound(seed);
    internalSeed = s;
    initialSeed = s;
    return s;
}

int32_t VzRandom::get_currentSeed() const { return num::truncInt(internalSeed); }

int32_t VzRandom::set_currentSeed(int32_t seed) {
    internalSeed = rangeBound(seed);
    return num::truncInt(internalSeed);
}

// Zero must stay out: multiplied by anything it remains zero, and the generator would repeat it
// for ever. MODULUS itself would reduce to zero at the next step.
int32_t VzRandom::rangeBound(int32_t value) { return std::clamp(value, 1, MODULUS - 1); }

double VzRandom::generate() {
    // The product stays below about 1.04e14, well under 2^53, so the double arithmetic is exact.
    // From seed 1 the states run 48271, then 182605794.
    internalSeed = std::fmod(internalSeed * MULTIPLIER, static_cast<double>(MODULUS));
    return internalSeed;
}

// Both bounds are inclusive and may come in either order. Excluded values are drawn again, each
// retry using up another state, so the list must leave at least one value in the range or the loop
// does not end.
int32_t VzRandom::int_(int32_t min, int32_t max, std::span<const int32_t> excludes) {
    // The default range returns the state itself, which is never 0.
    if (min == 0 && max == 2147483647 && excludes.empty()) return num::truncInt(generate());
    // Equal bounds use no draw and ignore the excludes.
    if (min == max) return min;
    const int32_t lo = std::min(min, max), hi = std::max(min, max);
    const int32_t span = num::wrapAdd(num::wrapSub(hi, lo), 1);
    int32_t result = 0;
    do {
        // For 1 to 6 the span is 6, so a unit of 0.5 gives floor(3 + 1) = 4.
        result = num::floorInt(nextUnit() * span + lo);
    } while (!excludes.empty() && contains(excludes, result));
    return result;
}

double VzRandom::float_(double min, double max, std::span<const double> excludes) {
    if (min == 0 && max == 1 && excludes.empty()) return nextUnit();
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    double result = 0;
    do {
        result = nextUnit() * (max - min) + min;
    } while (!excludes.empty() && contains(excludes, result));
    return result;
}

// The chance is a percentage. The draw lies strictly between 0 and 100, so 0 always fails and 100
// always succeeds.
bool VzRandom::bool_(double chance) { return chance > float_(0, 100); }

int32_t VzRandom::sign(double chance) { return bool_(chance) ? 1 : -1; }

// The Box-Muller transform: two draws give two independent normal values. The second is kept for
// the next call, which uses no draw and applies its own mean and deviation.
double VzRandom::floatNormal(double mean, double deviation) {
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return deviation * _floatNormalRho * _floatNormalRand2 + mean;
    }
    _hasFloatNormalSpare = true;
    const double theta = nextUnit() * _twoPI;
    // The unit is below 1, so the logarithm never sees zero.
    _floatNormalRho = std::sqrt(-2 * std::log(1 - nextUnit()));
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return _floatNormalRho * deviation * _floatNormalRand1 + mean;
}

// Walks the weights, taking each from the target until the target falls inside one. With weights 1
// and 3 and a unit of 0.5 the target is 2: it passes the first, becomes 1 and picks index 1. An
// empty or all-zero list gives 0.
int32_t VzRandom::weightedPick(std::span<const double> weights) {
    double total = 0;
    for (const double w : weights) total += w;
    double target = float_(0, total);
    for (std::size_t k = 0; k < weights.size(); ++k) {
        if (target < weights[k]) return static_cast<int32_t>(k);
        target -= weights[k];
    }
    return 0;
}

std::optional<std::size_t> VzRandom::pickIndex(std::size_t length, const std::vector<double>* weights,
                                               int32_t startIndex, std::optional<int32_t> endIndex) {
    if (length == 0) return std::nullopt;
    const auto clampedSize = [](std::size_t n) {
        return static_cast<int32_t>(std::min<std::size_t>(n, 2147483647u));
    };
    const int32_t last = clampedSize(length) - 1;
    int32_t start = std::clamp(startIndex, 0, last);
    int32_t end = std::clamp(endIndex.value_or(last), 0, last);
    // The bounds are inclusive and may be reversed: with five objects, 3 to 1 means 1 to 3.
    if (end < start) std::swap(start, end);
    // Without weights every object weighs 1, so the list of weights is as long as the objects.
    const int32_t lastWeight = weights ? clampedSize(weights->size()) - 1 : last;
    if (end > lastWeight) end = lastWeight;

    _arrayFloatHelper.clear();
    for (int32_t i = start; i <= end; ++i)
        _arrayFloatHelper.push_back(weights ? (*weights)[static_cast<std::size_t>(i)] : 1.0);
    // Reached when the weights stop short of start: with five objects, start 3 and two weights,
    // end becomes 1 and index 3 is returned.
    if (_arrayFloatHelper.empty()) return static_cast<std::size_t>(start);
    // The pick counts from the start of the copied slice, so start is added back.
    return static_cast<std::size_t>(start + weightedPick(_arrayFloatHelper));
}

util::VzColor VzRandom::color(std::optional<util::VzColor> min, std::optional<util::VzColor> max,
                              std::optional<int32_t> alpha, bool greyScale) {
    int32_t red = 0, green = 0, blue = 0, a = 0;
    if (!min && !max) {
        red = int_(0, 255);
        green = int_(0, 255);
        blue = int_(0, 255);
        a = alpha ? *alpha : int_(0, 255);
    } else {
        const util::VzColor lo = min.value_or(util::VzColor(0));
        const util::VzColor hi = max.value_or(util::VzColor::WHITE);
        // A missing bound leaves the channel open to 0 or 255. Channels are drawn red, green,
        // blue, alpha; changing that order would change what a seed replays.
        const auto channel = [&](int32_t (util::VzColor::*get)() const) {
            const int32_t from = min ? (lo.*get)() : 0;
            const int32_t to = max ? (hi.*get)() : 255;
            return int_(from, to);
        };
        red = channel(&util::VzColor::get_red);
        green = greyScale ? red : channel(&util::VzColor::get_green);
        blue = greyScale ? red : channel(&util::VzColor::get_blue);
        a = alpha ? *alpha : channel(&util::VzColor::get_alpha);
    }
    return util::VzColor::fromRGB(red, green, blue, a);
}

} // namespace vudizi::math
