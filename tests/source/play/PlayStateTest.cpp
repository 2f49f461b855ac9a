/*
 * Checks the play screen at three depths: the static helpers that lay out notes and parse song and
 * offset names are called directly, the offset reader runs on a state that is made but not
 * entered, and the remaining tests build the whole screen through the harness and read back its
 * sprites. Charts are JSON text from basicChart, parsed by PlayStateHarness::chart. Settings
 * travel through static fields of PlayState and through the save, so a test has to set them before
 * harness.enter, which builds the screen from them. The statics outlive one screen, which is why
 * loops that enter several screens put mode flags back after each case.
 */
#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "source/play/Character.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/Replay.h"
#include "tests/source/play/PlayStateHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using game::ChartNote;
using game::Conductor;
using game::PlayState;
using game::PlayStateLinks;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// Title, notes and extra are pasted into the JSON as they stand, so a caller must pass text that
// is already escaped for JSON. Extra lands right after the notes value and has to bring its own
// leading comma, as in `, "stage": "mall"`.
std::string basicChart(const std::string& title, double bpm = 120, const std::string& extra = "",
                       const std::string& notes = "[]") {
    return R"({"song": ")" + title + R"(", "bpm": )" + vudizi::num::toText(bpm) +
           R"(, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad", "notes": )" + notes +
           extra + "}";
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // With an error code passed in, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to let two listings be compared with
    // ==.
    std::sort(names.begin(), names.end());
    return names;
}

// How a note list reads in a failure message: time, lane, side, hold piece, x shift, follows.
std::string describe(const std::vector<ChartNote>& list) {
    std::string out;
    for (const ChartNote& n : list)
        out += vudizi::num::toText(n.strumTime) + "/" + std::to_string(n.noteData) +
               (n.mustPress ? "P" : "O") + (n.isSustainNote ? "s" : "") + "+" +
               vudizi::num::toText(n.xShift) + "<" + std::to_string(n.prevIndex) + " ";
    return out;
}

// Some HUD objects are created and placed even when they are not to be shown; being in the state's
// member list is what tells a shown one apart, and HudGeometry relies on this.
bool isMember(const vudizi::VzState& state, const Ref<vudizi::VzBasic>& object) {
    return std::find(state.members.begin(), state.members.end(), object) != state.members.end();
}

// Builds an expected note. The index is the order in which notes are made from the chart, not the
// place in the sorted list, and the note followed is the one made just before, so index 0 follows
// -1.
ChartNote note(double time, int32_t lane, bool mustPress, bool sustain, double shift, int32_t index,
               double sustainLength = 0) {
    ChartNote n;
    n.strumTime = time;
    n.noteData = lane;
    n.mustPress = mustPress;
    n.isSustainNote = sustain;
    n.xShift = shift;
    n.index = index;
    n.prevIndex = index - 1;
    n.sustainLength = sustainLength;
    return n;
}

TEST(PlayStateNotes, ChartFixturesLayOutToExactNoteLists) {
    // 120 bpm: a step is 125 ms.
    const Ref<game::Song> chart = PlayStateHarness::chart(basicChart(
        "Layout", 120, "",
        R"([{"mustHitSection": true, "sectionNotes": [[500, 1, 0], [-30, 6, 0], [250, 8, 124.9], [1000, 3, 375]]},
            {"mustHitSection": false, "sectionNotes": [[500, 2, 250], [600, 5, 0]]}])"));
    // Arguments are the offset added to each time, the step length in ms, and the screen width.
    // Half of that width, 640, is the shift of the player's notes. Lane codes 0 to 3 belong to the
    // side the section names and 4 to 7 to the other, so code 5 in the opponent's section is the
    // player's lane 1.
    const std::vector<ChartNote> got = PlayState::chartNotes(*chart, 10, 125, 1280);
    // Listed by time, while the indices keep the making order with hold pieces counted in. The 250
    // ms hold at 510 is index 7 and makes pieces 8 and 9 at 635 and 760, so the note of index 10
    // at 610 sorts ahead of both.
    const std::vector<ChartNote> want = {
        // [-30 + 10] is clamped to 0; lane code 6 is the other side's lane 2.
        note(0, 2, false, false, 0, 1),
        // Lane code 8 is lane 0 of the other side; 124.9 ms is less than a step: no pieces.
        note(260, 0, false, false, 0, 2, 124.9),
        // Equal times keep their chart order: the player's 510 before the opponent's 510.
        note(510, 1, true, false, 640, 0),
        note(510, 2, false, false, 0, 7, 250),
        note(610, 1, true, false, 640, 10),
        note(635, 2, false, true, 0, 8),
        note(760, 2, false, true, 0, 9),
        // Three steps of hold: three pieces, the last at time + 3 steps, on the player's half.
        note(1010, 3, true, false, 640, 3, 375),
        note(1135, 3, true, true, 640, 4),
        note(1260, 3, true, true, 640, 5),
        note(1385, 3, true, true, 640, 6),
    };
    EXPECT_EQ(got, want) << describe(got);
}

TEST(PlayStateNotes, TheComparatorOrdersByTimeOnly) {
    ChartNote early = note(1, 0, true, false, 0, 0);
    ChartNote late = note(2, 0, true, false, 0, 1);
    // A NaN is neither less nor greater than a number, so the comparator has to report it as equal
    // rather than pick a side.
    ChartNote nan = note(std::nan(""), 0, true, false, 0, 2);
    EXPECT_EQ(PlayState::sortByShit(early, late), -1);
    EXPECT_EQ(PlayState::sortByShit(late, early), 1);
    EXPECT_EQ(PlayState::sortByShit(early, early), 0);
    EXPECT_EQ(PlayState::sortByShit(nan, early), 0);
}

TEST(PlayStateNotes, SongFoldersNeverLeaveOneFolder) {
    // The first two titles have folder names of their own; the third shows the general form, lower
    // case with a hyphen for the space.
    EXPECT_EQ(PlayState::songFolder("Sire Fray"), "sirefray");
    EXPECT_EQ(PlayState::songFolder("Wharfton Nice"), "wharfton");
    EXPECT_EQ(PlayState::songFolder("Gearwheel Carousel"), "gearwheel-carousel");
    // The result is used as one path component, so separators, a parent reference, a colon, a
    // control character and a title with no characters give no folder at all instead of a repaired
    // name.
    for (const char* bad : {"../escape", "a/b", "a\\b", "..", "C:evil", "songs:x", "", "tab\there"})
        EXPECT_EQ(PlayState::songFolder(bad), std::nullopt) << bad;
}

TEST(PlayStateNotes, OffsetFileNamesCarryFiniteNumbersOnly) {
    EXPECT_EQ(PlayState::offsetOfFileName("10.offset"), 10);
    EXPECT_EQ(PlayState::offsetOfFileName("-12.5.offset"), -12.5);
    EXPECT_EQ(PlayState::offsetOfFileName("0.offset"), 0);
    // The whole stem must be one finite number: trailing letters, a leading space, nan, inf and
    // 1e999, which is beyond the range of a double, are refused, as is an extension that differs
    // by a single letter.
    for (const char* bad : {"abc.offset", ".offset", "10abc.offset", " 5.offset", "nan.offset", "inf.offset",
                            "1e999.offset", "10.offsets", "10.txt"})
        EXPECT_EQ(PlayState::offsetOfFileName(bad), std::nullopt) << bad;
}

class PlayStateTest : public testing::Test {
protected:
    std::filesystem::path dataFolder(const std::string& key) const {
        return harness.assets.dir.path() / "assets" / "data" / key;
    }
    // The folder key is the lower-case form of the title "Tune", which is how a chart with that
    // title finds these files. Tests that use other titles without adding files get a song with no
    // data folder.
    PlayStateHarness harness{[](PlayStateHarness& h) {
        h.writeSong("tune", 8);
        h.assets.write("assets/data/tune/tune.json", basicChart("Tune"));
    }};
};

// The player's own offset files (beside the save slot) are read first, then the pack's (where a
// mod or an old install may keep one); reading writes nothing anywhere.
TEST_F(PlayStateTest, OffsetFilesAreReadFromThePlayersFolderThenThePack) {
    const auto pack = dataFolder("tune");
    const auto saved = PlayState::savedOffsetFolder("Tune");
    ASSERT_TRUE(saved);
    // The saved path ends in a folder for the song, inside one named "offsets" that all songs
    // share.
    EXPECT_EQ(saved->parent_path().filename(), "offsets");
    EXPECT_EQ(saved->parent_path().parent_path(), game::Replay::replayFolder()->parent_path())
        << "beside the save slot";
    struct Case {
        const char* what;
        std::vector<std::string> packFiles, savedFiles;
        // The value songOffset holds before the read, standing for what the song before left
        // behind; a read that finds nothing must replace it with 0.
        double previous;
        double offset;
    } cases[] = {
        {"no file: 0, not the previous song's 10", {}, {}, 10, 0},
        {"one file in the pack", {"10.offset"}, {}, 0, 10},
        {"the last of two wins", {"-4.offset", "7.5.offset"}, {}, 0, 7.5},
        {"a name that is no number", {"abc.offset"}, {}, 3, 0},
        {"the player's file before the pack's", {"10.offset"}, {"-3.offset"}, 0, -3},
        {"the player's only", {}, {"2.5.offset"}, 0, 2.5},
        {"a player's folder without offset files falls back to the pack",
         {"10.offset"},
         {"notes.txt"},
         0,
         10},
    };
    for (const Case& c : cases) {
        // The cases share one pair of folders, so the player's folder is removed and the pack's is
        // stripped down to its chart before each one. Without this, a file from an earlier case
        // would decide the result.
        std::filesystem::remove_all(*saved);
        for (const std::string& name : filesIn(pack))
            if (name != "tune.json") std::filesystem::remove(pack / name);
        // The files are left empty, because the offset is carried by the name alone.
        for (const std::string& name : c.packFiles) std::ofstream(pack / name).close();
        // The folder is made only for cases that put a file in it, so the existence check at the
        // end also proves that reading does not create it.
        if (!c.savedFiles.empty()) std::filesystem::create_directories(*saved);
        for (const std::string& name : c.savedFiles) std::ofstream(*saved / name).close();
        const std::vector<std::string> packBefore = filesIn(pack);
        PlayState::songOffset = c.previous;
        auto state = make<PlayState>();
        // SONG must be set before the read, as the song's title decides which folders are
        // searched.
        PlayState::SONG = PlayStateHarness::chart(basicChart("Tune"));
        state->readOffsetFile();
        EXPECT_EQ(PlayState::songOffset, c.offset) << c.what;
        EXPECT_EQ(filesIn(pack), packBefore) << c.what << ": nothing is written into the pack";
        EXPECT_EQ(std::filesystem::exists(*saved), !c.savedFiles.empty()) << c.what;
    }
}

TEST_F(PlayStateTest, AMissingOrUnsafeSongFolderIsNoOffsetAndWritesNothing) {
    // The first title gives a valid folder name with no folder behind it; the other two give no
    // folder name at all. Both kinds must end in an offset of 0.
    for (const char* title : {"Nowhere", "../tune", "C:tune"}) {
        // Starts from a value other than 0, so that the check fails if the read merely leaves the
        // old offset alone.
        PlayState::songOffset = 25;
        auto state = make<PlayState>();
        PlayState::SONG = PlayStateHarness::chart(basicChart(title));
        state->readOffsetFile();
        EXPECT_EQ(PlayState::songOffset, 0) << title;
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder("nowhere")));
    EXPECT_EQ(filesIn(dataFolder("tune")), std::vector<std::string>{"tune.json"});
}

TEST_F(PlayStateTest, GenerationMakesNoteSpritesWithBothOffsets) {
    // The file and the saved offset have to exist before the screen is entered, since the notes
    // are laid out while it is being built. The two add up: 5 - 20 = -15 on every note time.
    std::ofstream(dataFolder("tune") / "-20.offset").close();
    harness.setSave("offset", Dynamic(5));
    // 120 bpm: the 250 ms hold is two pieces.
    PlayState& play = harness.enter(PlayStateHarness::chart(basicChart(
        "Tune", 120, "", R"([{"mustHitSection": false, "sectionNotes": [[100, 0, 0], [10, 4, 250]]}])")));
    // The build step's frame already brought the first note on screen.
    ASSERT_EQ(play.unspawnNotes.size(), 3u);
    ASSERT_EQ(play.notes->members.size(), 1u);
    // Four notes are made: two heads and two hold pieces. The one already on screen is the
    // earliest, so putting it in front of the waiting ones restores the full list in time order.
    std::vector<Ref<game::Note>> notes = {play.notes->members[0]};
    notes.insert(notes.end(), play.unspawnNotes.begin(), play.unspawnNotes.end());
    // 10 + 5 - 20 is below 0: the player's note sits at 0 and leads; the opponent's follows at 85.
    EXPECT_EQ(notes[0]->strumTime, 0);
    EXPECT_TRUE(notes[0]->mustPress);
    EXPECT_EQ(notes[1]->strumTime, 85);
    EXPECT_FALSE(notes[1]->mustPress);
    // Pieces are counted from the clamped head: 0 + 125, not -5 + 125 = 120.
    EXPECT_EQ(notes[2]->strumTime, 125);
    EXPECT_TRUE(notes[2]->isSustainNote);
    EXPECT_EQ(notes[3]->strumTime, 250);
    // Each note follows the one made before it in chart order.
    EXPECT_EQ(notes[0]->prevNote, notes[1]);
    EXPECT_EQ(notes[2]->prevNote, notes[0]);
    EXPECT_EQ(notes[3]->prevNote, notes[2]);
    EXPECT_EQ(notes[0]->sustainLength, 250);
    // The player's notes stand on the right half of the screen; on screen they follow their strum.
    EXPECT_EQ(PlayState::chartNotes(*PlayState::SONG, -15, Conductor::stepCrochet, 1280)[0].xShift, 640);
    EXPECT_EQ(notes[0]->x, PlayState::playerStrums->members[0]->x);
    EXPECT_EQ(notes[0]->scrollFactor->x, 0);
    EXPECT_TRUE(play.generatedMusic);
    EXPECT_EQ(play.curSong, "Tune");
    EXPECT_EQ(Conductor::bpm, 120);
    EXPECT_TRUE(play.vocals->sound()) << "the voices are loaded";
    EXPECT_EQ(PlayState::songOffset, -20);
}

TEST_F(PlayStateTest, StrumArrowsForBothStyles) {
    for (const bool story : {false, true}) {
        // The last style is unknown on purpose: it must give the same arrows as "normal".
        for (const char* style : {"normal", "pixel", "something else"}) {
            PlayState::isStoryMode = story;
            (void)harness.enter(PlayStateHarness::chart(
                basicChart("Tune", 120, R"(, "noteStyle": ")" + std::string(style) + "\"")));
            const std::string what = std::string(style) + (story ? " story" : " free play");
            ASSERT_EQ(PlayState::strumLineNotes->length, 8) << what;
            ASSERT_EQ(PlayState::cpuStrums->length, 4) << what;
            ASSERT_EQ(PlayState::playerStrums->length, 4) << what;
            // The opponent's four arrows come first, 112 pixels apart from x 50; the player's four
            // repeat them 640 further right, so 50 becomes 690. The ID restarts at 0 for the
            // second four, which makes it the lane.
            const double xs[] = {50, 162, 274, 386, 690, 802, 914, 1026};
            for (int32_t i = 0; i < 8; ++i) {
                const auto& arrow = PlayState::strumLineNotes->members[i];
                EXPECT_EQ(arrow->x, xs[i]) << what << " " << i;
                EXPECT_EQ(arrow->ID, i % 4) << what;
                EXPECT_EQ(arrow->animation->get_name(), "static") << what;
                EXPECT_EQ(arrow->scrollFactor->x, 0) << what;
                // Free play fades the arrows in from 10 px above; story mode shows them at once.
                EXPECT_EQ(arrow->y, story ? 50 : 40) << what;
                EXPECT_EQ(arrow->alpha, story ? 1 : 0) << what;
            }
            const auto& first = PlayState::strumLineNotes->members[0];
            const auto& up = PlayState::strumLineNotes->members[2];
            if (std::string(style) == "pixel") {
                // A cell 17 pixels wide drawn at six times its size, 102 pixels.
                EXPECT_EQ(first->get_width(), 17 * 6) << what;
                EXPECT_FALSE(first->antialiasing);
                // In the pixel style the confirm animation's rate depends on the lane: lane 2 runs
                // at half the rate of lane 0.
                EXPECT_EQ(up->animation->getByName("confirm")->frameRate, 12);
                EXPECT_EQ(first->animation->getByName("confirm")->frameRate, 24);
                EXPECT_EQ(*first->animation->getByName("pressed")->frames, (std::vector<int32_t>{4, 8}));
            } else {
                // The scaled width is cut to a whole number, not rounded.
                EXPECT_EQ(first->get_width(), vudizi::num::truncInt(PlayStateHarness::NOTE_CELL * 0.7))
                    << what;
                EXPECT_TRUE(first->antialiasing);
                EXPECT_TRUE(first->animation->getByName("confirm")) << what;
            }
            PlayState::isStoryMode = false;
        }
    }
}

TEST_F(PlayStateTest, FreePlayArrowsFadeInOneAfterAnother) {
    harness.enter(PlayStateHarness::chart(basicChart("Tune")));
    // Arrow i starts after 0.5 + 0.2 i s and takes 1 s; the enter step counted 1/128 s.
    harness.steps(64 + 25);
    // About 0.7 s have passed: arrow 0 is some 0.2 s into its fade and arrow 1 is only just due.
    // The step count sits close to that edge, so a change of step length or of what the enter step
    // counts can flip the second check.
    EXPECT_GT(PlayState::strumLineNotes->members[0]->alpha, 0);
    EXPECT_EQ(PlayState::strumLineNotes->members[1]->alpha, 0);
    // Two more seconds bring the total to about 2.7 s, past the 2.1 s (0.5 + 0.6 + 1) at which
    // lane 3 is done.
    harness.steps(2 * 128);
    for (const auto& arrow : PlayState::strumLineNotes->members) {
        EXPECT_EQ(arrow->alpha, 1);
        EXPECT_EQ(arrow->y, 50);
    }
}

TEST_F(PlayStateTest, CreateResetsOnlyTheSongCounters) {
    // Every value starts away from its default, so a counter that create skips, or a campaign
    // value it wrongly clears, shows up below.
    PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = 3;
    PlayState::misses = PlayState::repPresses = PlayState::repReleases = 4;
    PlayState::campaignScore = 900;
    PlayState::storyWeek = 1;
    PlayState::storyDifficulty = 2;
    PlayState::curStage = "old";
    PlayState::theFunne = false;
    PlayState& play = harness.enter(PlayStateHarness::chart(basicChart("Tune")));
    for (const int32_t counter : {PlayState::sicks, PlayState::goods, PlayState::bads, PlayState::shits,
                                  PlayState::misses, PlayState::repPresses, PlayState::repReleases})
        EXPECT_EQ(counter, 0);
    EXPECT_EQ(PlayState::campaignScore, 900);
    EXPECT_EQ(PlayState::storyWeek, 1);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_FALSE(PlayState::theFunne);
    EXPECT_EQ(PlayState::curStage, "stage");
    EXPECT_EQ(PlayState::instance, &play);
    EXPECT_EQ(play.storyDifficultyText, "Hard");
    EXPECT_EQ(play.detailsText, "Freeplay");
    EXPECT_FALSE(VzG::fixedTimestep);
    // The frame-rate counter has measured nothing yet: the follow lerp stays finite.
    EXPECT_TRUE(std::isfinite(VzG::camera->followLerp));
    EXPECT_GT(VzG::camera->followLerp, 0);
    EXPECT_TRUE(play.persistentUpdate);
    EXPECT_TRUE(play.startingSong);
}

TEST_F(PlayStateTest, StagesAndTheirZooms) {
    // Pairs the stage name in the chart with the name the screen settles on. The two can differ:
    // "halloween" becomes "spooky", and an unknown name falls back to "stage".
    const struct {
        const char* id;
        const char* curStage;
        double zoom;
    } cases[] = {{"bonus", "bonus", 0.53},   {"halloween", "spooky", 1.05}, {"gearwheel", "gearwheel", 0.52},
                 {"school", "school", 1.05}, {"mall", "mall", 0.8},         {"Stage", "stage", 0.9},
                 {"nowhere", "stage", 0.9}};
    for (const auto& c : cases) {
        PlayState& play = harness.enter(
            PlayStateHarness::chart(basicChart("Tune", 120, R"(, "stage": ")" + std::string(c.id) + "\"")));
        EXPECT_EQ(PlayState::curStage, c.curStage) << c.id;
        EXPECT_EQ(play.defaultCamZoom, c.zoom) << c.id;
        EXPECT_EQ(VzG::camera->zoom, c.zoom) << c.id;
    }
}

TEST_F(PlayStateTest, OpponentCameraStartPoints) {
    // The offsets are measured from the opponent's midpoint. With "gf" as the opponent the
    // separate gf character is hidden, and the 600 pixel shift applies in story mode only.
    const struct {
        const char* player2;
        bool story;
        double dx, dy;
        bool gfVisible;
    } cases[] = {
        {"dad", false, 400, 0, true},  {"gf", false, 0, 0, false},   {"gf", true, 600, 0, false},
        {"zibo", false, 600, 0, true}, {"other", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        PlayState::isStoryMode = c.story;
        std::string text = basicChart("Tune");
        // The five characters replaced are the name together with its quotes, so the new name must
        // bring quotes too.
        text.replace(text.find("\"dad\""), 5, "\"" + std::string(c.player2) + "\"");
        PlayState& play = harness.enter(PlayStateHarness::chart(text));
        // Characters differ in size, so the expected midpoint comes from a fresh one built at 100,
        // 100 rather than from a fixed number.
        const auto mid = make<game::Character>(100, 100, std::string(c.player2))->getGraphicMidpoint();
        EXPECT_EQ(play.camFollow->x, mid->x + c.dx) << c.player2;
        EXPECT_EQ(play.camFollow->y, mid->y + c.dy) << c.player2;
        EXPECT_EQ(PlayState::gf->visible, c.gfVisible) << c.player2;
        PlayState::isStoryMode = false;
    }
}

// The opponents that stand off their spot: the move from where one is built, and the camera's
// start point from the midpoint where it was built.
TEST_F(PlayStateTest, OpponentPlacementsMoveTheOpponentAndItsCamera) {
    const struct {
        const char* player2;
        // The move and the camera offset are separate values, and both count from where the
        // character was built. "zibo" moves down 300 while its camera start stays level; "sorvane"
        // moves 150 right while its camera starts 450 right.
        double moveX, moveY;
        double cameraX, cameraY;
    } cases[] = {
        {"Vexlin-bonus", 0, 0, 780, 800},
        {"monster", 0, 100, 0, 0},
        {"monster-christmas", 0, 130, 0, 0},
        {"parents-christmas", -500, 0, 0, 0},
        {"zibo", 0, 300, 600, 0},
        {"sorvane", 150, 360, 450, 360},
        {"sorvane-angry", 150, 360, 450, 360},
        {"spirit", -150, 100, 150, 100},
        {"spooky", 0, 200, 0, 0},
        {"bf", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::string text = basicChart("Tune");
        text.replace(text.find("\"dad\""), 5, "\"" + std::string(c.player2) + "\"");
        PlayState& play = harness.enter(PlayStateHarness::chart(text));
        const Ref<game::Character> built = make<game::Character>(100, 100, std::string(c.player2));
        const auto mid = built->getGraphicMidpoint();
        // Compared with the built character's x rather than with 100, so that a shift made while
        // building it does not count as part of the move.
        EXPECT_DOUBLE_EQ(PlayState::dad->x, built->x + c.moveX) << c.player2;
        EXPECT_DOUBLE_EQ(PlayState::dad->y, built->y + c.moveY) << c.player2;
        EXPECT_DOUBLE_EQ(play.camFollow->x, mid->x + c.cameraX) << c.player2;
        EXPECT_DOUBLE_EQ(play.camFollow->y, mid->y + c.cameraY) << c.player2;
        EXPECT_TRUE(PlayState::gf->visible) << c.player2;
    }
}

// A chart's title is shown in the watermark and over the song bar: a title wider than a bitmap
// may be, or one of many lines, is shown cut to the bitmap limit and the song goes on.
TEST_F(PlayStateTest, ATitleLargerThanABitmapIsCutAndTheSongGoesOn) {
    std::string lines;
    // The doubled backslash puts the two characters \n into the JSON text; they become a real line
    // break when the chart is parsed.
    for (int i = 0; i < 1200; ++i) lines += "Tune\\n";
    const int32_t limit = platform::BitmapData::maxSize();
    // The first title is too wide on a single line, the second too tall with 1200 lines, so both
    // dimensions reach the limit.
    for (const std::string& title : {std::string(2000, 'W'), lines}) {
        SCOPED_TRACE(title.substr(0, 8));
        harness.setSave("songPosition", Dynamic(true));
        PlayState* play = nullptr;
        ASSERT_NO_THROW(play = &harness.enter(PlayStateHarness::chart(basicChart(title))));
        ASSERT_TRUE(play && play->vornEngineWatermark);
        harness.steps(3);
        EXPECT_EQ(harness.play(), play) << "still playing";
        const auto& shown = play->vornEngineWatermark->graphic;
        ASSERT_TRUE(shown);
        EXPECT_LE(shown->width, limit);
        EXPECT_LE(shown->height, limit);
        // One side must be exactly at the limit. Without this check a picture that was never too
        // large would pass as well.
        EXPECT_TRUE(shown->width == limit || shown->height == limit) << "cut at the limit";
    }
}

TEST_F(PlayStateTest, HudGeometry) {
    const double height = 720;
    const double bgX = (1280 - PlayStateHarness::HEALTH_BAR_WIDTH) / 2.0;
    const struct {
        bool downscroll, botplay, accuracyDisplay, loadRep, offsetTesting;
        // With a height of 720 the bar sits at 648 and the labels 100 above it at 548; in
        // downscroll the bar is at 50 and the labels are 100 below it at 150. The score's x is
        // settled in turn: centred with accuracy shown, otherwise measured from the bar, plus 300
        // while testing offsets, and replaced altogether by 620 under botplay.
        double strumY, barY, watermarkY, scoreX, labelY;
        bool replayShown, botplayShown;
    } cases[] = {
        {false, false, true, false, false, 50, height * 0.9, height * 0.9 + 50, 640 - 235, height * 0.9 - 100,
         false, false},
        {true, false, true, false, false, 555, 50, height * 0.9 + 45, 640 - 235, 150, false, false},
        {false, false, false, false, false, 50, height * 0.9, height * 0.9 + 50, bgX + 300.5,
         height * 0.9 - 100, false, false},
        {false, false, false, false, true, 50, height * 0.9, height * 0.9 + 50, bgX + 300.5 + 300,
         height * 0.9 - 100, false, false},
        // Botplay is the last rule of the score text's x.
        {false, true, false, false, true, 50, height * 0.9, height * 0.9 + 50, 640 - 20, height * 0.9 - 100,
         false, true},
        // A replay forces botplay and its own downscroll, but shows only "REPLAY".
        {false, false, true, true, false, 555, 50, height * 0.9 + 45, 640 - 20, 150, true, false},
    };
    const auto watched = make<game::Replay>("watched");
    watched->replay.getRecord()->set("noteSpeed", Dynamic(2.5));
    // The replay case saves downscroll as false, so its strum line at 555 can only come from this
    // record.
    watched->replay.getRecord()->set("isDownscroll", Dynamic(true));
    for (const auto& c : cases) {
        harness.setSave("downscroll", Dynamic(c.downscroll));
        harness.setSave("botplay", Dynamic(c.botplay));
        harness.setSave("accuracyDisplay", Dynamic(c.accuracyDisplay));
        PlayState::loadRep = c.loadRep;
        PlayState::rep = c.loadRep ? watched : nullptr;
        PlayState::offsetTesting = c.offsetTesting;
        PlayState& play = harness.enter(PlayStateHarness::chart(basicChart("Tune")));
        const std::string what = std::to_string(&c - cases);
        EXPECT_EQ(play.strumLine->y, c.strumY) << what;
        EXPECT_EQ(play.healthBarBG->x, bgX) << what;
        EXPECT_EQ(play.healthBarBG->y, c.barY) << what;
        // The bar lies inside its background with a margin of 4 pixels on each side, which makes
        // it 8 smaller both ways.
        EXPECT_EQ(play.healthBar->x, bgX + 4) << what;
        EXPECT_EQ(play.healthBar->y, c.barY + 4) << what;
        EXPECT_EQ(play.healthBar->get_width(), PlayStateHarness::HEALTH_BAR_WIDTH - 8) << what;
        EXPECT_EQ(play.healthBar->get_height(), PlayStateHarness::HEALTH_BAR_HEIGHT - 8) << what;
        EXPECT_EQ(play.healthBar->parentVariable, "health") << what;
        EXPECT_EQ(play.vornEngineWatermark->x, 4) << what;
        EXPECT_EQ(play.vornEngineWatermark->y, c.watermarkY) << what;
        EXPECT_EQ(play.scoreTxt->x, c.scoreX) << what;
        EXPECT_EQ(play.scoreTxt->y, c.barY + 50) << what;
        EXPECT_EQ(play.replayTxt->x, bgX + 300.5 - 75) << what;
        EXPECT_EQ(play.replayTxt->y, c.labelY) << what;
        EXPECT_EQ(play.botPlayState->y, c.labelY) << what;
        // Both labels are created and placed in each case, so their positions can be checked above
        // even when only one of them, or neither, has been added to the screen.
        EXPECT_EQ(isMember(play, play.replayTxt), c.replayShown) << what;
        EXPECT_EQ(isMember(play, play.botPlayState), c.botplayShown) << what;
        EXPECT_EQ(play.iconP1->y, play.healthBar->y - play.iconP1->get_height() / 2) << what;
        // The opponent's icon is centred 25 pixels higher than the player's, whose centre lies on
        // the bar's top edge.
        EXPECT_EQ(play.iconP2->y, play.healthBar->y - 25 - play.iconP2->get_height() / 2) << what;
        // HUD objects draw on the HUD camera; the bot-play label stays on the game camera.
        EXPECT_EQ(play.healthBar->get_cameras()->front(), play.camHUD) << what;
        EXPECT_EQ(play.scoreTxt->get_cameras()->front(), play.camHUD) << what;
        EXPECT_EQ(PlayState::strumLineNotes->get_cameras()->front(), play.camHUD) << what;
        EXPECT_EQ(play.botPlayState->get_cameras()->front(), play.camGame) << what;
        // A flag left set would carry over into the next case and into later tests.
        PlayState::loadRep = false;
        PlayState::offsetTesting = false;
        harness.setSave("botplay", Dynamic(false));
        harness.setSave("downscroll", Dynamic(false));
    }
}

TEST_F(PlayStateTest, WatermarkTexts) {
    const struct {
        int32_t difficulty;
        bool watermarks;
        const char* text;
    } cases[] = {{2, false, "Tune Hard"},
                 {1, true, "Tune Normal - VE 1.5.2"},
                 {0, false, "Tune Easy"},
                 {7, false, "Tune Easy"}};
    // A difficulty outside the known range, such as 7, reads as "Easy", and the engine's name and
    // version are added only while the watermarks flag is on.
    for (const auto& c : cases) {
        PlayState::storyDifficulty = c.difficulty;
        game::Main::watermarks = c.watermarks;
        PlayState& play = harness.enter(PlayStateHarness::chart(basicChart("Tune")));
        EXPECT_EQ(play.vornEngineWatermark->text, c.text);
    }
}

} // namespace
