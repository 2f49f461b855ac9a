/*
 * Turns timing errors into judgements and the play's counters into the score line.
 * CalculateRanking builds that line and calls GenerateLetterRank for its last part; both read
 * PlayState's static counters, so their result changes as the song goes on. The botplay setting is
 * read anew on each call and replaces or hides the player's results.
 */
#include "source/rhythm/Ratings.h"

#include "kit/Numbers.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/HelperFunctions.h"
#include "source/rhythm/VornEngineData.h"

#include <array>
#include <utility>

namespace game {

std::string Ratings::CalculateRating(double noteDiff, std::optional<double> customSafeZone) {
    // A custom zone of 83 ms gives scale 0.5, so the limits below become 83, 67.5, 45 and 22.5 ms,
    // and an error of 50 ms is "bad".
    const double scale = customSafeZone ? *customSafeZone / 166 : Conductor::timeScale;
    if (VornEngineData::getBool("botplay")) return "good";
    // Tested from the widest limit down, so the first match is the worst that applies. The
    // comparisons are strict: at scale 1 an error of exactly 45 ms is still "sick".
    if (noteDiff > 166 * scale) return "miss";
    if (noteDiff > 135 * scale) return "shit";
    if (noteDiff > 90 * scale) return "bad";
    if (noteDiff > 45 * scale) return "good";
    return "sick";
}

std::string Ratings::GenerateLetterRank(double accuracy) {
    std::string ranking;
    const int32_t misses = PlayState::misses;
    if (misses == 0 && PlayState::bads == 0 && PlayState::shits == 0 && PlayState::goods == 0)
        ranking = "(MFC)";
    else if (misses == 0 && PlayState::bads == 0 && PlayState::shits == 0 && PlayState::goods >= 1)
        ranking = "(GFC)";
    else if (misses == 0)
        ranking = "(FC)";
    else if (misses < 10)
        ranking = "(SDCB)";
    else
        ranking = "(Clear)";

    // Must stay in falling order, since the loop stops at the first limit reached: 99.95 misses
    // 99.955 and gets " AAA:".
    static constexpr std::array<std::pair<double, const char*>, 15> letters = {{
        {99.9935, " AAAAA"},
        {99.98, " AAAA:"},
        {99.97, " AAAA."},
        {99.955, " AAAA"},
        {99.9, " AAA:"},
        {99.8, " AAA."},
        {99.7, " AAA"},
        {99, " AA:"},
        {96.5, " AA."},
        {93, " AA"},
        {90, " A:"},
        {85, " A."},
        {80, " A"},
        {70, " B"},
        {60, " C"},
    }};
    bool lettered = false;
    for (const auto& [limit, text] : letters) {
        if (accuracy >= limit) {
            ranking += text;
            lettered = true;
            break;
        }
    }
    if (!lettered && accuracy < 60) ranking += " D";

    // Comes last and replaces the finished text; an accuracy of 0 wins over botplay too.
    if (accuracy == 0) return "N/A";
    if (VornEngineData::getBool("botplay")) return "BotPlay";
    return ranking;
}

std::string Ratings::CalculateRanking(int32_t score, int32_t scoreDef, int32_t nps, int32_t maxNPS,
                                      double accuracy) {
    using vudizi::num::toText;
    const bool botplay = VornEngineData::getBool("botplay");
    std::string line;
    if (VornEngineData::getBool("npsDisplay")) {
        line = "NPS: " + toText(nps) + " (Max " + toText(maxNPS) + ")";
        // Under botplay nothing follows the NPS part, so it gets no separator; with the NPS
        // display off as well, the line is empty.
        if (!botplay) line += " | ";
    }
    if (!botplay) {
        std::string scoreText = toText(score);
        if (Conductor::safeFrames != 10) scoreText += " (" + toText(scoreDef) + ")";
        line += "Score:" + scoreText + " | Combo Breaks:" + toText(PlayState::misses) +
                " | Accuracy:" + toText(HelperFunctions::truncateFloat(accuracy, 2)) + " %" + " | " +
                GenerateLetterRank(accuracy);
    }
    return line;
}

} // namespace game
