/*
 * Checks the free-play screen from its list file to the start of a song. The first tests call the
 * pure helpers for rows, keys, folders and score steps directly; the others enter the screen
 * through a harness that writes a small asset folder and steps the game by hand. Rows, icons and
 * preview music are made while the screen is created, so lists, scores and save flags have to be
 * in place before it is entered. Selection and difficulty then act on the screen's fields, and
 * accepting fills the play screen's statics.
 */
#include "source/menus/FreeplayState.h"

#include "engine/core/VzG.h"
#include "engine/system/VzSound.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/menus/MenuFixtures.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using game::FreeplayState;
using game::PlayState;
using game::SongMetadata;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::VzG;

namespace {

// The fields are title, icon and week, split at colons. A week that is missing, empty or not a
// number becomes 0, fields after the third are ignored, and an empty line still makes a row, with
// an empty title.
TEST(FreeplayTablesTest, ListLinesBecomeRows) {
    struct Case {
        const char* line;
        const char* title;
        int32_t week;
        const char* icon;
    } cases[] = {
        {"Everfixed:Vexlin-qm:3", "Everfixed", 3, "Vexlin-qm"},
        {"Opening Act:Vexlin", "Opening Act", 0, "Vexlin"},
        {"Tune:dad:soon", "Tune", 0, "dad"},
        {"Tune:dad:", "Tune", 0, "dad"},
        {"Tune:dad:7:extra:fields", "Tune", 7, "dad"},
        {"Solo", "Solo", 0, ""},
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        const SongMetadata row = FreeplayState::parseRow(c.line);
        EXPECT_EQ(row.songName, c.title) << c.line;
        EXPECT_EQ(row.week, c.week) << c.line;
        EXPECT_EQ(row.songCharacter, c.icon) << c.line;
    }
}

// The score key turns spaces into hyphens and keeps the case; the folder is lower case as well.
// The renaming of the key depends on case, that of the folder does not: "sire fray" has the key
// "sire-fray" but the folder "sirefray".
TEST(FreeplayTablesTest, ScoreKeysAndFoldersMapTheTwoRenamedSongs) {
    struct Case {
        const char* title;
        const char* key;
        const char* folder;
    } cases[] = {
        {"Everfixed", "Everfixed", "everfixed"},
        {"Opening Act", "Opening-Act", "opening-act"},
        {"Sire Fray", "Sirefray", "sirefray"},
        {"Wharfton Nice", "Wharfton", "wharfton"},
        {"ashveil revelry", "ashveil-revelry", "ashveil-revelry"},
        {"Ashveil Revelry", "Ashveil-Revelry", "ashveil-revelry"},
        {"sire fray", "sire-fray", "sirefray"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreeplayState::scoreKey(c.title), c.key);
        EXPECT_EQ(FreeplayState::songFolder(c.title), c.folder);
    }
    // Difficulty 2 adds the "-hard" suffix to the key; scores are stored under the combined name.
    EXPECT_EQ(game::Highscore::formatSong(FreeplayState::scoreKey("Everfixed"), 2), "Everfixed-hard");
}

// Each step covers 40% of the gap: 400 toward 1000 adds 0.4 * 600 and gives 640. From 985 the step
// reaches 991, which is within ten of the target, so the result is 1000 at once.
TEST(FreeplayTablesTest, TheShownScoreApproachesByFortyPercentAndSnapsWithinTen) {
    EXPECT_EQ(FreeplayState::nextLerpScore(0, 1000), 400);
    EXPECT_EQ(FreeplayState::nextLerpScore(400, 1000), 640);
    EXPECT_EQ(FreeplayState::nextLerpScore(985, 1000), 1000);
    EXPECT_EQ(FreeplayState::nextLerpScore(1000, 0), 600);
    for (const auto& [from, to] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 1000}, {1000, 0}, {3, 9}, {0, 123456}}) {
        int32_t shown = from;
        // Integer steps must not stall short of the target. The gap shrinks to 0.6 of itself each
        // time, so even 123456 falls below ten after about 19 steps, well inside the limit of 60.
        for (int i = 0; i < 60 && shown != to; ++i) shown = FreeplayState::nextLerpScore(shown, to);
        EXPECT_EQ(shown, to) << from << " -> " << to;
    }
}

// The generated pack lists the mod week's songs in week 0, each with its chart's opponent.
TEST(FreeplayTablesTest, ThePacksSongListNamesTheWeekSongsWithTheirOpponents) {
    const std::filesystem::path root = VZ_ASSET_PACK_DIR;
    std::ifstream in(root / "assets/data/freeplaySonglist.txt");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> titles;
    for (const std::string& line : game::CoolUtil::coolStringFile(text.str())) {
        const SongMetadata row = FreeplayState::parseRow(line);
        titles.push_back(row.songName);
        EXPECT_EQ(row.week, 0) << line;
        const std::string folder = FreeplayState::songFolder(row.songName);
        // A chart lies in a folder of the same name as its file, so a title that maps to the wrong
        // folder shows up here as a file that cannot be opened.
        std::ifstream chart(root / "assets/data" / folder / (folder + ".json"));
        ASSERT_TRUE(chart) << folder;
        const auto json = nlohmann::json::parse(chart);
        // The icon in the list is a hand-kept copy of the chart's opponent; the two must agree.
        EXPECT_EQ(json["song"]["player2"], row.songCharacter) << line;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Opening Act", "Gearwheel Carousel", "Everfixed"}));
}

class FreeplayStateTest : public testing::Test {
protected:
    // The blank line is deliberate and becomes a row without a title at index 2; the last row
    // leaves its week out.
    static constexpr const char* LIST = "Opening Act:Vexlin:0\nEverfixed:Vexlin-qm:3\n\nSire Fray:dad\n";

    void SetUp() override {
        game::DiscordClient::staticInit();
        game::PlayerSettings::init();
    }
    void TearDown() override { game::PlayerSettings::staticInit(); }
    // switchState only requests the screen; the step makes it current, and also runs its first
    // update. The returned reference is good until another screen replaces this one, so a later
    // enter ends its use.
    FreeplayState& enter() {
        VzG::switchState(make<FreeplayState>());
        harness.step();
        auto* menu = dynamic_cast<FreeplayState*>(harness.current());
        EXPECT_TRUE(menu);
        return *menu;
    }
    std::vector<std::string> titles(const FreeplayState& menu) const {
        std::vector<std::string> out;
        for (const SongMetadata& row : menu.songs) out.push_back(row.songName);
        return out;
    }
    // A member, so the assets are written when the fixture is constructed, before SetUp runs.
    gametest::PlayStateHarness harness{
        [](gametest::PlayStateHarness& h) { gametest::writeMenuFixtures(h, LIST); }};
};

TEST_F(FreeplayStateTest, TheBonusRowJoinsLastOnceTheWeekIsBeaten) {
    {
        // The inner scope keeps this reference from being used after the second enter has replaced
        // the screen.
        FreeplayState& menu = enter();
        // The blank line in the middle is kept as an empty title, while the newline at the end of
        // the list adds no row.
        EXPECT_EQ(titles(menu), (std::vector<std::string>{"Opening Act", "Everfixed", "", "Sire Fray"}));
        EXPECT_EQ(menu.songs[1].week, 3);
        EXPECT_EQ(menu.songs[3].songCharacter, "dad");
        EXPECT_EQ(menu.iconArray.size(), 4u);
        EXPECT_EQ(menu.grpSongs->members.size(), 4u);
        // An icon follows its row through this pointer, so icons and rows must stay in the same
        // order.
        EXPECT_EQ(menu.iconArray[1]->sprTracker, menu.grpSongs->members[1]);
    }
    // The flag is read when the screen is built, so it has to be set before entering again.
    harness.setSave("beatVexlin", Dynamic(true));
    FreeplayState& menu = enter();
    ASSERT_EQ(menu.songs.size(), 5u);
    EXPECT_EQ(menu.songs.back().songName, "ashveil revelry");
    EXPECT_EQ(menu.songs.back().week, 3);
    EXPECT_EQ(menu.songs.back().songCharacter, "Vexlin");
}

TEST_F(FreeplayStateTest, TheBonusRowIsNotAddedToAListThatAlreadyPlaysTheSong) {
    harness.setSave("beatVexlin", Dynamic(true));
    // The spellings differ in case and in the hyphen, yet each has to be recognised as the bonus
    // song.
    for (const char* row : {"Ashveil Revelry:Vexlin:0", "ashveil revelry:dad", "Ashveil-Revelry:Vexlin"}) {
        SCOPED_TRACE(row);
        harness.assets.write("assets/data/freeplaySonglist.txt", std::string(LIST) + row + "\n");
        FreeplayState& menu = enter();
        ASSERT_EQ(menu.songs.size(), 5u);
        // Five rows alone would not tell the two apart; the title and week show that the last row
        // is the list's own and not the bonus row of week 3.
        EXPECT_EQ(menu.songs.back().songName, FreeplayState::parseRow(row).songName);
        EXPECT_EQ(menu.songs.back().week, FreeplayState::parseRow(row).week);
    }
}

// A mod's list of more songs than the screen builds rows for keeps its first ones, and a title of
// a megabyte of letters its first letters: the screen opens at once, the trace says what went.
TEST_F(FreeplayStateTest, ALongListAndALongTitleAreCutWhereTheScreenStops) {
    std::string list = std::string(1 << 20, 'W') + ":dad:1\n";
    // 65,536 rows (1.5 MB), as many as a text list keeps.
    for (std::size_t i = 1; i < game::CoolUtil::MAX_TEXT_LINES; ++i)
        list += "Song " + std::to_string(i) + ":dad\n";
    harness.assets.write("assets/data/freeplaySonglist.txt", list);
    // The capture must exist before the screen is entered, because the lines about the cuts are
    // traced while it is being created.
    const vztest::TraceCapture trace;
    FreeplayState& menu = enter();
    const std::vector<std::string>& lines = trace.lines;
    ASSERT_EQ(menu.songs.size(), FreeplayState::MAX_ROWS);
    EXPECT_EQ(menu.grpSongs->members.size(), FreeplayState::MAX_ROWS);
    EXPECT_EQ(menu.iconArray.size(), FreeplayState::MAX_ROWS);
    EXPECT_EQ(menu.songs.front().songName, std::string(FreeplayState::MAX_TITLE_LETTERS, 'W'));
    EXPECT_EQ(menu.songs.front().week, 1);
    // Row 0 is the long title and row i is "Song i", so the last of 1000 rows is "Song 999".
    EXPECT_EQ(menu.songs.back().songName, "Song " + std::to_string(FreeplayState::MAX_ROWS - 1));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("a free-play title of 1048576 letters keeps its first 256"));
    EXPECT_TRUE(has("the free-play list shows its first 1000 songs; the rest is left out"));
}

// Titles of the longest kind make rows of as many letters: the list stops at its letters' cap.
TEST_F(FreeplayStateTest, AListOfLongTitlesStopsAtTheLettersOfAllRows) {
    std::string list;
    // Each title is cut from 300 letters to 256, so it is the cut length that counts toward the
    // cap for the whole list.
    for (int i = 0; i < 100; ++i) list += std::string(300, 'A') + ":dad\n";
    harness.assets.write("assets/data/freeplaySonglist.txt", list);
    const vztest::TraceCapture trace;
    FreeplayState& menu = enter();
    const std::size_t rows = FreeplayState::MAX_LIST_LETTERS / FreeplayState::MAX_TITLE_LETTERS;
    EXPECT_EQ(menu.songs.size(), rows);
    EXPECT_EQ(menu.grpSongs->members.size(), rows);
    EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(),
                        "the free-play list shows its first " + std::to_string(rows) +
                            " songs; the rest is left out"),
              trace.lines.end());
}

TEST_F(FreeplayStateTest, SelectionWrapsAndEveryMoveRestartsThePreviewFromSilence) {
    FreeplayState& menu = enter();
    ASSERT_TRUE(harness.music());
    // Started silent in the screen's creation, then raised once by the same step's update.
    EXPECT_DOUBLE_EQ(harness.music()->get_volume(), 0.5 * VzG::elapsed);
    // Entering has already made one update, so one step fewer completes the second.
    harness.steps(vudizi::num::roundInt(1 / VzG::elapsed) - 1);
    EXPECT_NEAR(harness.music()->get_volume(), 0.5, 1e-9) << "0.5 a second";
    harness.steps(200);
    EXPECT_GE(harness.music()->get_volume(), 0.7);
    // The volume is raised in whole steps, so the last raise may pass 0.7 slightly.
    EXPECT_LT(harness.music()->get_volume(), 0.71) << "the fade stops at 0.7";

    gametest::tap(harness, gametest::KEY_UP);
    EXPECT_EQ(menu.curSelected, 3) << "up on the first row selects the last";
    // The tap itself runs steps, so the fade has already begun again and the volume is near zero,
    // not exactly zero.
    EXPECT_LT(harness.music()->get_volume(), 0.02);
    gametest::tap(harness, gametest::KEY_DOWN);
    EXPECT_EQ(menu.curSelected, 0);
    // Called directly with no step after it, so the volume can be compared with exactly 0.
    menu.changeSelection(1);
    EXPECT_EQ(harness.music()->get_volume(), 0);
    // targetY is the row's index less the selected one: 1 - 1 = 0 for the selected row and 0 - 1 =
    // -1 for the one above.
    EXPECT_EQ(menu.grpSongs->members[1]->targetY, 0);
    EXPECT_EQ(menu.grpSongs->members[0]->targetY, -1);
    EXPECT_EQ(menu.grpSongs->members[1]->alpha, 1);
    EXPECT_EQ(menu.grpSongs->members[0]->alpha, 0.6);
    EXPECT_EQ(menu.iconArray[1]->alpha, 1);
    EXPECT_EQ(menu.iconArray[3]->alpha, 0.6);
}

TEST_F(FreeplayStateTest, TheBestScoreCountsUpAndTheDifficultyWraps) {
    // The name has to match what the screen looks up: the first row's score key with the suffix of
    // the difficulty.
    game::Highscore::setScore("Opening-Act-hard", 1000);
    FreeplayState& menu = enter();
    EXPECT_EQ(menu.diffText->text, "NORMAL");
    gametest::tap(harness, gametest::KEY_RIGHT);
    EXPECT_EQ(menu.diffText->text, "HARD");
    EXPECT_EQ(menu.intendedScore, 1000);
    // From 0 the gap of 1000 is within ten after about ten updates, so 20 are enough for the shown
    // score to settle.
    harness.steps(20);
    EXPECT_EQ(menu.scoreText->text, "PERSONAL BEST:1000");
    // The difficulties run from 0 to 2: one up from 2 gives 0, one down from 0 gives 2.
    menu.changeDiff(1);
    EXPECT_EQ(menu.curDifficulty, 0);
    EXPECT_EQ(menu.diffText->text, "EASY");
    menu.changeDiff(-1);
    EXPECT_EQ(menu.curDifficulty, 2);
}

TEST_F(FreeplayStateTest, AcceptFillsTheStaticsAndGoesStraightToThePlayScreen) {
    FreeplayState& menu = enter();
    menu.changeSelection(1);
    menu.changeDiff(1);
    // Set to the opposite of what is expected, so the check below fails unless accepting clears
    // it.
    PlayState::isStoryMode = true;
    PlayState::loadRep = true; // a replay watched before
    gametest::tap(harness, gametest::KEY_ENTER);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "everfixed-hard");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_FALSE(PlayState::loadRep) << "the song is the player's, not the replay's";
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 3);
    // The play screen may still be waiting as a request or may already be current, depending on
    // how far the tap's steps got.
    EXPECT_TRUE(dynamic_cast<PlayState*>(harness.requested()) || dynamic_cast<PlayState*>(harness.current()));
    EXPECT_TRUE(harness.music()) << "the preview keeps playing";
}

TEST_F(FreeplayStateTest, ARowWithoutATitleOrNoRowAtAllIgnoresAccept) {
    FreeplayState& menu = enter();
    // Index 2 is the row made by the blank line of the list.
    menu.changeSelection(2);
    ASSERT_EQ(menu.songs[2].songName, "");
    gametest::tap(harness, gametest::KEY_ENTER);
    EXPECT_FALSE(PlayState::SONG);
    EXPECT_EQ(harness.current(), &menu);
    // A request is allowed to be null or this same screen; only a different one would mean that
    // accept had acted.
    EXPECT_FALSE(harness.requested() && harness.requested() != &menu);

    std::filesystem::remove(harness.assets.dir.path() / "assets/data/freeplaySonglist.txt");
    harness.assets.library("default");
    FreeplayState& empty = enter();
    EXPECT_TRUE(empty.songs.empty());
    // With no rows there is no index to wrap to, so both keys must leave the screen as it is.
    gametest::tap(harness, gametest::KEY_DOWN);
    gametest::tap(harness, gametest::KEY_ENTER);
    EXPECT_EQ(harness.current(), &empty);
    EXPECT_FALSE(PlayState::SONG);
}

// Characters are paired with songs by index. Without the argument every song gets "dad", while an
// explicitly empty list gives an empty name. The screen is only constructed, not entered, so its
// rows are just those added here.
TEST(FreeplayWeekTest, AddWeekGivesEachSongItsCharacterOrTheOnlyOne) {
    const auto menu = make<FreeplayState>();
    menu->addWeek({"A", "B"}, 2, {"x", "y"});
    menu->addWeek({"C", "D"}, 4);
    menu->addWeek({"E"}, 1, {});
    ASSERT_EQ(menu->songs.size(), 5u);
    EXPECT_EQ(menu->songs[1].songCharacter, "y");
    EXPECT_EQ(menu->songs[1].week, 2);
    EXPECT_EQ(menu->songs[2].songCharacter, "dad");
    EXPECT_EQ(menu->songs[3].songCharacter, "dad");
    EXPECT_EQ(menu->songs[4].songCharacter, "");
    // The screen was never handed to the game, so the test has to destroy it itself.
    menu->destroy();
}

} // namespace
