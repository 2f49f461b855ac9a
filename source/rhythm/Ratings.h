#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// Judgements from timing errors, the letter rank and the HUD's score line.
class Ratings {
public:
    // noteDiff is the magnitude of the timing error in ms; a custom safe zone (ms) replaces the
    // song clock's time scale by its ratio to the default 166 ms window.
    [[nodiscard]] static std::string CalculateRating(double noteDiff,
                                                     std::optional<double> customSafeZone = std::nullopt);
    // accuracy in percent.
    [[nodiscard]] static std::string GenerateLetterRank(double accuracy);
    [[nodiscard]] static std::string CalculateRanking(int32_t score, int32_t scoreDef, int32_t nps,
                                                      int32_t maxNPS, double accuracy);
};

} // namespace game
