#pragma once

#include "kit/Dynamic.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The best score of every song and story week per difficulty. The map is one record shared
// with the save slot's "songScores" field, so the slot always holds all of it.
class Highscore {
public:
    static vudizi::Dynamic songScores;

    static void staticInit();

    [[nodiscard]] static std::string formatSong(std::string_view song, int32_t diff);
    [[nodiscard]] static std::string formatWeek(int32_t week, int32_t diff);

    // Takes the slot's map when it holds one (a record); keeps the current map otherwise.
    static void load();
    static void setScore(std::string_view key, int32_t score);
    // A key without a score, or with a stored value that is no whole number, is stored as 0 first.
    [[nodiscard]] static int32_t getScore(std::string_view song, int32_t diff);
    [[nodiscard]] static int32_t getWeekScore(int32_t week, int32_t diff);
    // Stores the score when it beats the stored one; refused in bot play.
    static void saveScore(std::string_view song, int32_t score = 0, int32_t diff = 0);
    static void saveWeekScore(int32_t week = 1, int32_t score = 0, int32_t diff = 0);
};

} // namespace game
