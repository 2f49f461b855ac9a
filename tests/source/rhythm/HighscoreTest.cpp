/*
 * Checks under which keys scores are kept, when a new score replaces an old one and what reaches
 * the save. The tests act through Highscore's static functions, then look in two places: the live
 * songScores map and the same field as read again from the save slot. Song and week scores lie in
 * one map and are told apart by their keys alone. The slot also holds the botplay setting, so a
 * test can change it between two saves.
 */
#include "source/rhythm/Highscore.h"

#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

using game::Highscore;
using gametest::SaveSlot;
using vudizi::Dynamic;

namespace {

class HighscoreTest : public ::testing::Test {
protected:
    SaveSlot slot;

    // Goes through reread() and not through Highscore::songScores, so a score that only reached
    // memory cannot pass for a stored one.
    static Dynamic storedScore(std::string_view key) { return SaveSlot::reread()["songScores"][key]; }
};

TEST_F(HighscoreTest, KeysBySongWeekAndDifficulty) {
    // Only 0 and 2 add a suffix. The values 5 and -1 give the same bare key as 1, so all three
    // would share one entry.
    const struct {
        int32_t diff;
        const char* song;
        const char* week;
    } cases[] = {
        {0, "Tutorial-easy", "week3-easy"}, {1, "Tutorial", "week3"},  {2, "Tutorial-hard", "week3-hard"},
        {5, "Tutorial", "week3"},           {-1, "Tutorial", "week3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Highscore::formatSong("Tutorial", c.diff), c.song);
        EXPECT_EQ(Highscore::formatWeek(3, c.diff), c.week);
    }
}

TEST_F(HighscoreTest, KeepsTheHigherScore) {
    Highscore::saveScore("Bopeebo", 7000, 2);
    EXPECT_EQ(storedScore("Bopeebo-hard"), Dynamic(int32_t(7000)));
    Highscore::saveScore("Bopeebo", 5000, 2);
    EXPECT_EQ(Highscore::getScore("Bopeebo", 2), 7000);
    EXPECT_EQ(storedScore("Bopeebo-hard"), Dynamic(int32_t(7000)));
    Highscore::saveScore("Bopeebo", 7000, 2);
    Highscore::saveScore("Bopeebo", 9000, 2);
    EXPECT_EQ(storedScore("Bopeebo-hard"), Dynamic(int32_t(9000))) << "flushed at once";

    // A key without an entry takes its first score whatever the value: neither 0 nor -250 has to
    // beat an assumed zero.
    Highscore::saveScore("Fresh", 0, 1);
    Highscore::saveScore("Fresher", -250, 0);
    EXPECT_EQ(storedScore("Fresh"), Dynamic(int32_t(0)));
    EXPECT_EQ(storedScore("Fresher-easy"), Dynamic(int32_t(-250)));

    Highscore::saveWeekScore(3, 12000, 0);
    EXPECT_EQ(storedScore("week3-easy"), Dynamic(int32_t(12000)));
    Highscore::saveWeekScore(3, 11000, 0);
    EXPECT_EQ(Highscore::getWeekScore(3, 0), 12000);
}

// Reading is not free of side effects: asking for an absent key returns 0 and also writes that 0
// to the map and the save.
TEST_F(HighscoreTest, AFirstReadStoresZero) {
    EXPECT_EQ(Highscore::getScore("Tutorial", 1), 0);
    EXPECT_EQ(Highscore::songScores["Tutorial"], Dynamic(int32_t(0)));
    EXPECT_EQ(storedScore("Tutorial"), Dynamic(int32_t(0)));
    EXPECT_EQ(Highscore::getWeekScore(1, 2), 0);
    EXPECT_EQ(storedScore("week1-hard"), Dynamic(int32_t(0)));
}

TEST_F(HighscoreTest, RefusedInBotPlay) {
    Highscore::saveScore("Tutorial", 100, 1);
    SaveSlot::set("botplay", true);
    // Cleared after the first save, so the two lines expected below come from the two refused
    // calls.
    SaveSlot::lines().clear();
    Highscore::saveScore("Tutorial", 900, 1);
    Highscore::saveWeekScore(1, 900, 1);
    EXPECT_EQ(Highscore::songScores["Tutorial"], Dynamic(int32_t(100)));
    // Asks the record itself, because getWeekScore would create the missing entry and hide the
    // result.
    EXPECT_FALSE(Highscore::songScores.getRecord()->has("week1"));
    EXPECT_EQ(SaveSlot::lines(), (std::vector<std::string>{"BotPlay detected. Score saving is disabled.",
                                                           "BotPlay detected. Score saving is disabled."}));
    EXPECT_EQ(storedScore("Tutorial"), Dynamic(int32_t(100)));
}

TEST_F(HighscoreTest, LoadTakesOnlyAMap) {
    Highscore::setScore("Kept", 5);
    SaveSlot::data().remove("songScores");
    Highscore::load();
    EXPECT_EQ(Highscore::songScores["Kept"], Dynamic(int32_t(5))) << "no map in the slot: the current stays";
    SaveSlot::set("songScores", "lots");
    Highscore::load();
    EXPECT_EQ(Highscore::songScores["Kept"], Dynamic(int32_t(5))) << "nor for a value that is no map";

    // One value of each sort: an integer, a string and a whole double, which reads back as the
    // integer 300.
    Dynamic map = Dynamic::record();
    map.getRecord()->set("Bopeebo", int32_t(4200));
    map.getRecord()->set("Broken", "high");
    map.getRecord()->set("Whole", 300.0);
    SaveSlot::set("songScores", map);
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Bopeebo", 1), 4200);
    EXPECT_EQ(Highscore::getScore("Whole", 1), 300);
    EXPECT_EQ(Highscore::getScore("Broken", 1), 0) << "a stored value that is no score counts as none";
    Highscore::saveScore("Broken", 10, 1);
    EXPECT_EQ(storedScore("Broken"), Dynamic(int32_t(10)));
    EXPECT_EQ(SaveSlot::data().get("songScores"), Highscore::songScores) << "one map shared with the slot";
}

} // namespace
