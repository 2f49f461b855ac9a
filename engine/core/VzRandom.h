#pragma once

#include "engine/core/VzColor.h"
#include "kit/Ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vudizi::math {

// The engine's reproducible generator: the minimal standard Park-Miller generator (multiplier
// 48271, modulus 2^31 - 1) in doubles. Every operation draws a fixed number of states, so a
// recorded seed replays the same choices. `int`, `float` and `bool` are int_, float_ and bool_.
class VzRandom : public RefCounted {
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int32_t MODULUS = 2147483647;

    int32_t initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = 2 * 3.141592653589793;
    double _floatNormalRho = 0;
    double internalSeed = 1;

    // The weights of the last getObject, kept until the next call.
    static std::vector<double> _arrayFloatHelper;

    // Without a seed, seeds itself from the platform's random source.
    void construct(std::optional<int32_t> initialSeed = std::nullopt);

    int32_t resetInitialSeed();
    int32_t set_initialSeed(int32_t seed);
    [[nodiscard]] int32_t get_currentSeed() const;
    int32_t set_currentSeed(int32_t seed);
    [[nodiscard]] static int32_t rangeBound(int32_t value);
    double generate();

    int32_t int_(int32_t min = 0, int32_t max = 2147483647, std::span<const int32_t> excludes = {});
    double float_(double min = 0, double max = 1, std::span<const double> excludes = {});
    bool bool_(double chance = 50);
    int32_t sign(double chance = 50);
    double floatNormal(double mean = 0, double deviation = 1);
    int32_t weightedPick(std::span<const double> weights);

    // An element of the list, or null for an empty one. Without weights every element weighs 1.
    template <class T>
    const T* getObject(const std::vector<T>& objects, const std::vector<double>* weights = nullptr,
                       int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt) {
        const std::optional<std::size_t> index = pickIndex(objects.size(), weights, startIndex, endIndex);
        return index ? &objects[*index] : nullptr;
    }

    util::VzColor color(std::optional<util::VzColor> min = std::nullopt,
                        std::optional<util::VzColor> max = std::nullopt,
                        std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);

private:
    // u in (0, 1) from one draw.
    double nextUnit() { return generate() / MODULUS; }
    std::optional<std::size_t> pickIndex(std::size_t length, const std::vector<double>* weights,
                                         int32_t startIndex, std::optional<int32_t> endIndex);
};

} // namespace vudizi::math
