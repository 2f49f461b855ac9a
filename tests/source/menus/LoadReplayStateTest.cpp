/*
 * Builds folders of replay files, good and bad, and checks what the replay screen lists, what
 * details it shows and what happens when a row is accepted. A file must be acceptable by name,
 * kind, size and content to become a row; the others are left out with a traced reason. An
 * accepted row leads to its chart, and the choice is handed to the play screen through the static
 * fields of PlayState. Files must be in the folder before open(), because the list is read then
 * and not again on a move. The trace lines are collected in one list that the fixture clears for
 * each test.
 */
#include "source/menus/LoadReplayState.h"

#include "engine/core/VzG.h"
#include "kit/AsciiCase.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Replay.h"
#include "tests/source/menus/OptionsScreensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using game::LoadReplayState;
using game::PlayState;
using game::Replay;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

namespace {

// The text comes from the game's own writer, so it has the form that real replays have. Hit times
// start at 100 and lie 150 apart, so the usual two notes give 100 and 250. The default version is
// the current one; another, such as 0.9, makes the details read OUTDATED.
std::string replayText(const std::string& song, int32_t diff, const std::string& version = Replay::version,
                       std::size_t notes = 2) {
    vudizi::DynamicArray times;
    for (std::size_t i = 0; i < notes; ++i) times.emplace_back(100.0 + 150.0 * static_cast<double>(i));
    Dynamic record = Dynamic::record();
    auto& r = *record.getRecord();
    r.set("songName", song);
    r.set("songDiff", diff);
    r.set("noteSpeed", 1.5);
    r.set("isDownscroll", false);
    r.set("songNotes", Dynamic::array(std::move(times)));
    r.set("timestamp", "2026-12-17 07:00:00");
    r.set("replayGameVer", version);
    return Replay::toJsonText(record);
}

class LoadReplayStateTest : public gametest::OptionsScreensTest {
protected:
    void SetUp() override {
        // The base set-up comes first, and only then is the replay folder asked for and created.
        OptionsScreensTest::SetUp();
        folder = *Replay::replayFolder();
        fs::create_directories(folder);
        // The list is static and outlives each fixture, so lines of an earlier test would
        // otherwise satisfy tracedLine here.
        traced().clear();
        vudizi::setTraceFunction(
            [](std::string_view message, const vudizi::SourceLocation&) { traced().emplace_back(message); });
    }
    void TearDown() override {
        // Collecting stops before the base fixture is taken down, so messages from the teardown do
        // not reach the list.
        vudizi::setTraceFunction(nullptr);
        OptionsScreensTest::TearDown();
    }

    void write(const fs::path& path, const std::string& text) const {
        // Binary mode keeps the bytes as given, with no newline translation on any platform.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Good replays, and every kind of entry that is not one.
    void fillFolder() const {
        write(folder / "replay-opening-act-time1000.vornReplay", replayText("opening-act", 2));
        write(folder / "replay-dobbelin-time2000.vornReplay", replayText("dobbelin", 0, "0.9"));
        write(folder / "replay-roses.vornReplay", replayText("roses", 1));
        const std::string good = replayText("everfixed", 1);
        // Half of a good text breaks off inside the JSON, so it fails to parse.
        write(folder / "replay-cut-time3000.vornReplay", good.substr(0, good.size() / 2));
        write(folder / "notes.txt", "not a replay at all");
        // This one is valid JSON but describes a chart, so it has to fail for its missing replay
        // fields and not for its syntax.
        write(folder / "replay-chart-time3500.vornReplay", R"({"song": {"song": "Tutorial", "notes": []}})");
        // The content is good here, so only the name can be the reason for leaving it out.
        write(folder / "..replay-dots-time4000.vornReplay", good);
        write(folder.parent_path() / "outside.vornReplay", good);
        // The link leads to a good replay outside the folder. It must be refused for being a link,
        // as its content would pass.
        fs::create_symlink("../outside.vornReplay", folder / "replay-link-time5000.vornReplay");
        fs::create_directory(folder / "replay-dir-time6000.vornReplay");
        write(folder / "replay-big-time7000.vornReplay", good);
        // Growing the file to one byte over the limit tests the size check at its edge.
        fs::resize_file(folder / "replay-big-time7000.vornReplay", LoadReplayState::maxListedBytes + 1);
    }

    LoadReplayState& open() {
        screen = make<LoadReplayState>();
        return enter(screen);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& row : screen->grpControls->members)
            if (row) out.push_back(row->text);
        return out;
    }
    // Accept pressed, and the step that answers it; the play screen it asks for is not built.
    void accept() {
        key(SDL_SCANCODE_RETURN, true);
        harness->step();
        key(SDL_SCANCODE_RETURN, false);
    }
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool tracedLine(const std::string& start) {
        // Only the start is compared, so a test can name the file left out without fixing the
        // reader's wording of the reason.
        return std::any_of(traced().begin(), traced().end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }

    fs::path folder;
    Ref<LoadReplayState> screen;
};

TEST_F(LoadReplayStateTest, ListsOnlyTheFilesThatReadAsReplaysInCodeUnitOrder) {
    fillFolder();
    LoadReplayState& s = open();
    // A row is the file name cut before "time" plus the difficulty:
    // replay-dobbelin-time2000.vornReplay with songDiff 0 becomes "replay-dobbelin-" and " EASY".
    // Difficulties 1 and 2 give NORMAL and HARD.
    EXPECT_EQ(rows(), (std::vector<std::string>{"replay-dobbelin- EASY", "replay-opening-act- HARD",
                                                "replay-roses.vornReplay NORMAL"}))
        << "a name without \"time\" is kept whole";
    // These run parallel to the rows but keep the full file names, which the shortened row text
    // could not give back.
    EXPECT_EQ(s.actualNames, (std::vector<std::string>{"replay-dobbelin-time2000.vornReplay",
                                                       "replay-opening-act-time1000.vornReplay",
                                                       "replay-roses.vornReplay"}));
    for (const char* skipped :
         {"left out replay-cut-time3000.vornReplay: ", "left out notes.txt: ",
          "left out replay-chart-time3500.vornReplay: ", "left out ..replay-dots-time4000.vornReplay: ",
          "left out replay-link-time5000.vornReplay: not a regular file",
          "left out replay-dir-time6000.vornReplay: not a regular file",
          "left out replay-big-time7000.vornReplay: too large"})
        EXPECT_TRUE(tracedLine(skipped)) << skipped;

    // The first row is selected on opening. Its replay was written with version 0.9, hence
    // OUTDATED.
    EXPECT_EQ(
        s.poggerDetails->text,
        "Replay Details - \nDate Created: 2026-12-17 07:00:00\nSong: dobbelin\nReplay Version: OUTDATED");
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(s.curSelected, 2) << "up on the first row selects the last";
    EXPECT_EQ(s.poggerDetails->text,
              "Replay Details - \nDate Created: 2026-12-17 07:00:00\nSong: roses\nReplay Version: Latest");
    EXPECT_EQ(s.grpControls->members[2]->alpha, 1);
    EXPECT_EQ(s.grpControls->members[0]->alpha, 0.6);
}

// A record holds at most one hit time for each note a chart may make; a longer list is left out
// of the list, with the reason on the trace, before it is built.
TEST_F(LoadReplayStateTest, AReplayOfMoreHitTimesThanAChartMakesIsLeftOut) {
    // The two files sit on either side of the limit: exactly maxNotes hit times are listed, one
    // more is not.
    write(folder / "replay-full-time1.vornReplay", replayText("roses", 2, Replay::version, Replay::maxNotes));
    write(folder / "replay-over-time2.vornReplay",
          replayText("roses", 2, Replay::version, Replay::maxNotes + 1));
    open();
    EXPECT_EQ(rows(), std::vector<std::string>{"replay-full- HARD"});
    // The file name appears twice because the list's own prefix is followed by the reader's
    // message, which names the file again.
    EXPECT_TRUE(tracedLine("left out replay-over-time2.vornReplay: replay replay-over-time2.vornReplay: JSON "
                           "text holds a list or object of more than 65536 entries"));
}

// The details shown on a move are those read when the list was built: a move reads no file.
TEST_F(LoadReplayStateTest, AMoveShowsWhatTheListRead) {
    write(folder / "replay-dobbelin-time1.vornReplay", replayText("dobbelin", 0));
    write(folder / "replay-roses-time2.vornReplay", replayText("roses", 1, "0.9"));
    LoadReplayState& s = open();
    // With the file gone, the details of its row can only come from what was read on opening.
    fs::remove(folder / "replay-roses-time2.vornReplay");
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(s.poggerDetails->text,
              "Replay Details - \nDate Created: 2026-12-17 07:00:00\nSong: roses\nReplay Version: OUTDATED");
    // Down on the last of the two rows wraps round to the first.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(s.poggerDetails->text,
              "Replay Details - \nDate Created: 2026-12-17 07:00:00\nSong: dobbelin\nReplay Version: Latest");
}

TEST_F(LoadReplayStateTest, NamesAreSortedByUtf16CodeUnits) {
    // U+1F600 is a surrogate pair, whose first unit sorts before U+FF5E.
    write(folder / "replay-\xEF\xBD\x9E-time1.vornReplay", replayText("roses", 1));
    write(folder / "replay-\xF0\x9F\x98\x80-time1.vornReplay", replayText("roses", 1));
    write(folder / "replay-z-time1.vornReplay", replayText("roses", 1));
    // A sort by UTF-8 bytes would swap the last two names, since their first differing bytes are
    // EF and F0. In UTF-16 the comparison is D83D against FF5E, which puts the surrogate pair
    // first. The plain z comes before both either way.
    EXPECT_EQ(
        LoadReplayState::listedReplays(),
        (std::vector<std::string>{"replay-z-time1.vornReplay", "replay-\xF0\x9F\x98\x80-time1.vornReplay",
                                  "replay-\xEF\xBD\x9E-time1.vornReplay"}));
}

TEST_F(LoadReplayStateTest, AnEmptyFolderShowsNoReplaysAndAcceptDoesNothing) {
    LoadReplayState& s = open();
    EXPECT_EQ(rows(), std::vector<std::string>{"No Replays..."});
    EXPECT_EQ(s.poggerDetails->text, "Replay Details - \nnone");
    accept();
    // No request, or a request equal to the current screen, both mean that no switch is under way.
    EXPECT_FALSE(harness->requested() && harness->requested() != harness->current());
    EXPECT_FALSE(PlayState::loadRep);
}

TEST_F(LoadReplayStateTest, TheWeekTableHoldsEighteenBaseTitles) {
    LoadReplayState& s = open();
    EXPECT_EQ(s.songs.size(), 18u);
    const struct {
        const char* song;
        int32_t week;
    } cases[] = {{"dobbelin", 1},  {"sire fray", 1}, {"wharfton nice", 3}, {"crackvane", 3},
                 {"mossglint", 5}, {"tallowfen", 5}, {"sorvane", 6},       {"roses", 6},
                 {"thorns", 6},    {"zelnor", 4},    {"Roses", 0},         {"opening act", 0},
                 {"everfixed", 0}};
    // The lookup is exact about case and spelling: "roses" is in week 6, while "Roses" gives 0,
    // the answer for a title that is not in the table.
    for (const auto& c : cases) EXPECT_EQ(s.getWeekNumbFromSong(c.song), c.week) << c.song;
    EXPECT_EQ(s.songs[17].songCharacter, "spirit");
    EXPECT_EQ(s.songs[0].songCharacter, "dad");
    EXPECT_EQ(s.songs[2].songCharacter, "dad") << "one character serves the whole week";
}

TEST_F(LoadReplayStateTest, AcceptPlaysTheReplayOnItsChart) {
    // The title is saved with a capital while the chart's folder and file are in lower case;
    // difficulty 2 selects the -hard chart.
    write(folder / "replay-roses-time1.vornReplay", replayText("Roses", 2));
    harness->assets.write("assets/data/roses/roses-hard.json",
                          R"({"song": {"song": "Roses", "bpm": 120, "notes": []}})");
    harness->assets.library("default");
    open();
    accept();
    EXPECT_TRUE(tracedLine("loading replay-roses-time1.vornReplay"));
    ASSERT_TRUE(dynamic_cast<PlayState*>(harness->requested()));
    ASSERT_TRUE(PlayState::rep);
    // The replay is known by its bare file name, without the folder.
    EXPECT_EQ(PlayState::rep->path, "replay-roses-time1.vornReplay");
    EXPECT_TRUE(PlayState::loadRep);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Roses");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    // "Roses" as spelled would look up as week 0, so 6 shows that the lower-case title is used.
    EXPECT_EQ(PlayState::storyWeek, 6);
}

// A song saves its title with its spaces; its chart lies under the hyphenated name.
TEST_F(LoadReplayStateTest, AReplayOfATitleWithSpacesFindsTheHyphenatedChart) {
    write(folder / "replay-Opening Act-time1.vornReplay", replayText("opening act", 1));
    harness->assets.write("assets/data/opening-act/opening-act.json",
                          R"({"song": {"song": "Opening Act", "bpm": 120, "notes": []}})");
    harness->assets.library("default");
    LoadReplayState& s = open();
    accept();
    // A refusal puts its reason into the details text, so printing that on failure tells why no
    // play screen was asked for.
    ASSERT_TRUE(dynamic_cast<PlayState*>(harness->requested())) << s.poggerDetails->text;
    ASSERT_TRUE(PlayState::SONG);
    // The title comes from the chart, with its capitals, and not from the replay, which holds
    // "opening act".
    EXPECT_EQ(PlayState::SONG->song, "Opening Act");
    EXPECT_EQ(PlayState::storyDifficulty, 1);
}

// Free play folds some titles by their spelling ("Sire Fray" plays sirefray/sirefray-hard); a
// replay, which keeps the title lower-cased, finds the same chart.
TEST_F(LoadReplayStateTest, AReplayFindsItsChartByFreePlaysNameRule) {
    const struct {
        const char* title;
        const char* chart;
    } cases[] = {{"Sire Fray", "assets/data/sirefray/sirefray-hard.json"},
                 {"Wharfton Nice", "assets/data/wharfton/wharfton-hard.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string lower = vudizi::asciiLower(c.title);
        write(folder / ("replay-" + lower + "-time1.vornReplay"), replayText(lower, 2));
        harness->assets.write(c.chart, std::string(R"({"song": {"song": ")") + c.title +
                                           R"(", "bpm": 120, "notes": []}})");
        harness->assets.library("default");
        LoadReplayState& s = open();
        accept();
        ASSERT_TRUE(dynamic_cast<PlayState*>(harness->requested())) << s.poggerDetails->text;
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, c.title);
        // Each pass removes its replay so that the next list has a single row; accept() takes the
        // selected first row, which could otherwise be the earlier song.
        fs::remove(folder / ("replay-" + lower + "-time1.vornReplay"));
    }
}

TEST_F(LoadReplayStateTest, AReplayWhoseSongHasNoChartIsRefused) {
    write(folder / "replay-dobbelin-time1.vornReplay", replayText("dobbelin", 1));
    LoadReplayState& s = open();
    accept();
    EXPECT_FALSE(dynamic_cast<PlayState*>(harness->requested()));
    // These fields are static and outlast the screen, so a refused replay must leave neither of
    // them set for the play screen.
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::rep);
    EXPECT_TRUE(s.poggerDetails->text.starts_with("Replay Details - \nThis replay's song cannot be played: "))
        << s.poggerDetails->text;
}

} // namespace
