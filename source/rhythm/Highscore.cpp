/*
 * Keeps the best score of each song or week per difficulty in one record, songScores, and writes
 * it through to the save. formatSong and formatWeek build the keys, storedScore reads a value and
 * setScore stores one and flushes. Call load before reading or saving scores: setScore puts the
 * whole in-memory record into the save data, replacing the scores held there.
 */
#include "source/rhythm/Highscore.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/menus/HWZio.h"
#include "source/rhythm/SaveData.h"
#include "source/rhythm/VornEngineData.h"

#include <cmath>
#include <optional>

namespace game {

vudizi::Dynamic Highscore::songScores = vudizi::Dynamic::record();

namespace {

// Difficulty 1 and numbers outside 0 to 2 share the bare key: week 3 gives "week3", and
// "week3-hard" for 2.
std::string suffix(int32_t diff) {
    if (diff == 0) return "-easy";
    if (diff == 2) return "-hard";
    return {};
}

// A stored score: an int, or a double holding a whole number within the int range.
std::optional<int32_t> storedScore(std::string_view key) {
    const vudizi::DynamicRecord* map = Highscore::songScores.getRecord();
    if (!map) return std::nullopt;
    const vudizi::Dynamic& v = map->get(key);
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) {
        const double d = v.asFloat();
        if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
            return static_cast<int32_t>(d);
    }
    return std::nullopt;
}

// Only a higher score replaces a stored one, so an equal score causes no flush. With no usable
// stored value, any score is written, even a negative one.
void saveUnder(const std::string& key, int32_t score) {
    if (VornEngineData::getBool("botplay")) {
        vudizi::trace("BotPlay detected. Score saving is disabled.");
        return;
    }
    const auto stored = storedScore(key);
    if (!stored || *stored < score) Highscore::setScore(key, score);
}

} // namespace

void Highscore::staticInit() { songScores = vudizi::Dynamic::record(); }

std::string Highscore::formatSong(std::string_view song, int32_t diff) {
    return std::string(song) + suffix(diff);
}

std::string Highscore::formatWeek(int32_t week, int32_t diff) {
    return "week" + vudizi::num::toText(week) + suffix(diff);
}

void Highscore::load() {
    const vudizi::Dynamic& stored = SaveData::field("songScores");
    // Anything but a record leaves the scores in memory as they are.
    if (stored.isRecord()) songScores = stored;
}

void Highscore::setScore(std::string_view key, int32_t score) {
    if (!songScores.isRecord()) songScores = vudizi::Dynamic::record();
    songScores.getRecord()->set(key, score);
    const auto& save = vudizi::VzG::save;
    // Without a save the new score lives in memory only.
    if (!save) return;
    if (vudizi::DynamicRecord* data = SaveData::existingRecord()) data->set("songScores", songScores);
    if (!save->flush()) vudizi::trace("The high scores were not saved");
}

int32_t Highscore::getScore(std::string_view song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    if (const auto stored = storedScore(key)) return *stored;
    // Reading a missing score also stores a 0 and flushes the save, so this call is not a pure
    // read.
    setScore(key, 0);
    return 0;
}

int32_t Highscore::getWeekScore(int32_t week, int32_t diff) {
    const std::string key = formatWeek(week, diff);
    if (const auto stored = storedScore(key)) return *stored;
    setScore(key, 0);
    return 0;
}

void Highscore::saveScore(std::string_view song, int32_t score, int32_t diff) {
    // When logged in, a score is posted whether or not it beats the stored one.
    if (HWZio::isLoggedIn) HWZio::postScore(score, song);
    saveUnder(formatSong(song, diff), score);
}

void Highscore::saveWeekScore(int32_t week, int32_t score, int32_t diff) {
    if (HWZio::isLoggedIn) HWZio::postScore(score, "Week " + vudizi::num::toText(week));
    saveUnder(formatWeek(week, diff), score);
}

} // namespace game
