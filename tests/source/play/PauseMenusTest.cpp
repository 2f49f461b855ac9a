/*
 * Drives the pause menu, the game over screen and the alternate pause screen by calling their
 * respond methods directly, over a play screen that the harness builds from a chart in text. The
 * fixture replaces the links to the menus with factories that make bare states and keep them, so a
 * test can tell by pointer where a choice leads. A choice only requests a state; the harness step
 * after it makes that state the current one. Much of what is checked (song offset, replay flag,
 * kept settings, script) is static on PlayState, outlives a single screen, and is set or cleared
 * with that in mind.
 */
#include "source/play/GameOverSubstate.h"
#include "source/play/LutemirPause.h"
#include "source/play/PauseSubState.h"

#include "engine/core/VzG.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/Replay.h"
#include "tests/common/TempDir.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"
#include "tests/source/play/WatchedReplay.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using game::Conductor;
using game::GameOverSubstate;
using game::LutemirPause;
using game::PauseSubState;
using game::PlayState;
using game::PlayStateLinks;
using gametest::PlayStateHarness;
using gametest::watchAReplay;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

namespace {

// Sorted because a directory iterator gives its entries in no fixed order. With the error_code a
// folder that cannot be opened gives an empty list instead of an exception, so the comparison
// fails in the ordinary way.
std::vector<std::string> pauseFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The three arguments are pasted into the JSON as they are, so a quote or a backslash in one of
// them would break the chart. The chart has no notes, which leaves a test free to step time
// without misses.
std::string pauseChartText(const std::string& title, const std::string& player1 = "bf",
                           const std::string& stage = "stage") {
    return R"({"song": ")" + title + R"(", "bpm": 120, "needsVoices": false, "speed": 1, "player1": ")" +
           player1 + R"(", "player2": "dad", "notes": [], "stage": ")" + stage + "\"}";
}

class Host : public game::ModchartHost {
public:
    std::vector<std::string> calls;
    Dynamic executeState(std::string_view name, const std::vector<Dynamic>&) override {
        calls.emplace_back(name);
        return {};
    }
    void setVar(std::string_view, const Dynamic&) override {}
    Dynamic getVar(std::string_view, std::string_view) override { return {}; }
    void die() override { calls.emplace_back("die"); }
};

// Goes through one folder's life: 0 becomes -1, then -2, with a single file left, then an emptied
// folder gets a new file. A whole value is spelled without decimals ("-1.offset") and a fraction
// with them ("1.5.offset"). A missing folder is the failing case, and it must not be created on
// the way.
TEST(OffsetFileRename, RenamesCreatesAndReportsFailures) {
    vztest::TempDir dir;
    std::ofstream(dir.path() / "0.offset").close();
    EXPECT_TRUE(PauseSubState::renameOffsetFile(dir.path(), -1));
    EXPECT_TRUE(PauseSubState::renameOffsetFile(dir.path(), -2));
    EXPECT_EQ(pauseFilesIn(dir.path()), std::vector<std::string>{"-2.offset"});
    fs::remove(dir.path() / "-2.offset");
    EXPECT_TRUE(PauseSubState::renameOffsetFile(dir.path(), 1.5)) << "a folder without one gets the new file";
    EXPECT_EQ(pauseFilesIn(dir.path()), std::vector<std::string>{"1.5.offset"});
    EXPECT_FALSE(PauseSubState::renameOffsetFile(dir.path() / "gone", 1)) << "no folder: nothing was done";
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// The file renamed is the one the song read, whatever its name spells, and the next start reads
// the new value: no other file with a value is left to win over it.
TEST(OffsetFileRename, RenamesTheFileThatWasReadAndLeavesItAlone) {
    // Each file is made empty, as the value is carried by the name alone. In the second case both
    // 3 and 5.0 must go: were 3.offset left beside the new 2.offset, two files would claim the
    // song's offset.
    const struct {
        const char* what;
        std::vector<std::string> files;
        double value;
        std::vector<std::string> after;
    } cases[] = {
        {"a name that spells the value its own way", {"5.0.offset"}, 2, {"2.offset"}},
        {"an older file sorting before the one read", {"3.offset", "5.0.offset"}, 2, {"2.offset"}},
        {"the new name already taken", {"2.offset", "5.offset"}, 2, {"2.offset"}},
        {"a name with no value is no offset and stays",
         {"5.offset", "abc.offset"},
         4,
         {"4.offset", "abc.offset"}},
    };
    for (const auto& c : cases) {
        vztest::TempDir dir;
        for (const std::string& name : c.files) std::ofstream(dir.path() / name).close();
        EXPECT_TRUE(PauseSubState::renameOffsetFile(dir.path(), c.value)) << c.what;
        EXPECT_EQ(pauseFilesIn(dir.path()), c.after) << c.what;
    }
}

// Every test gets its own harness and menu links. The screens are reached through enter and pause,
// in that order, since the pause menu opens on top of a running play screen.
class PauseMenusTest : public testing::Test {
protected:
    PauseMenusTest() {
        // Each factory makes a new state on every call and overwrites the member, so a comparison
        // with mainMenu, freeplay or storyMenu must come after the choice that calls the link.
        PlayStateLinks::mainMenuState = [this] { return mainMenu = make<vudizi::VzState>(); };
        PlayStateLinks::freeplayState = [this] { return freeplay = make<vudizi::VzState>(); };
        PlayStateLinks::storyMenuState = [this] { return storyMenu = make<vudizi::VzState>(); };
    }
    PlayState& enter(const std::string& title = "Tune", const std::string& player1 = "bf",
                     const std::string& stage = "stage") {
        return harness.enter(PlayStateHarness::chart(pauseChartText(title, player1, stage)));
    }
    // Sets the two flags by hand and then opens the menu. The step after openSubState lets the
    // menu come up and gives it exactly one update, which the music volume test counts on. The
    // reference stays good because the play screen holds its substate; do not use it once the menu
    // has been closed and a step has run.
    PauseSubState& pause(PlayState& play) {
        play.paused = true;
        play.persistentUpdate = false;
        auto menu = make<PauseSubState>(0, 0);
        play.openSubState(menu);
        harness.step();
        return *menu;
    }
    // The pack's own folder for the song "Tune", in lower case. The player's folder is a different
    // one and comes from PlayState::savedOffsetFolder.
    [[nodiscard]] fs::path offsetFolder() const { return harness.assets.dir.path() / "assets/data/tune"; }

    // The callback fills the asset folder with the stage art and a token tune.json. The charts
    // played come from pauseChartText, so that file serves to make the song's folder exist and to
    // give its listing a known content.
    PlayStateHarness harness{[](PlayStateHarness& h) {
        gametest::copyStageArt(h.assets);
        h.assets.write("assets/data/tune/tune.json", "{}");
    }};
    Ref<vudizi::VzState> mainMenu, freeplay, storyMenu;
};

// The arguments of respond are up, down, left, right and accept. With three rows, up from 0 wraps
// to 2 and down from 2 wraps to 0.
TEST_F(PauseMenusTest, SelectionWrapsAndOnlyTheFirstDirectionActs) {
    PauseSubState& menu = pause(enter());
    menu.respond(true, false, false, false, false);
    EXPECT_EQ(menu.curSelected, 2);
    menu.respond(false, true, false, false, false);
    EXPECT_EQ(menu.curSelected, 0);
    // With all four directions down only up counts, so the cursor goes from 0 to 2. Row 2 is still
    // there to be read below because no offset edit has dropped Resume.
    menu.respond(true, true, true, true, false);
    EXPECT_EQ(menu.curSelected, 2);
    EXPECT_EQ(PlayState::songOffset, 0) << "left and right were not the first";
    EXPECT_EQ(menu.grpMenuShit->members[2]->alpha, 1);
    EXPECT_EQ(menu.grpMenuShit->members[0]->alpha, 0.6);
}

// An offset change lands among the player's files beside the save slot; the pack, which may be
// read-only and is replaced by the next build, is never written, not even for an offset of 0.
TEST_F(PauseMenusTest, OffsetEditsRenameTheFileAndDropResume) {
    // Writable again at the end however the test ends, so that the temporary folder can go.
    struct WritableAgain {
        fs::path folder;
        // The error_code overload matters here: an exception leaving a destructor would end the
        // whole test program.
        ~WritableAgain() {
            std::error_code ec;
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        }
    } const writableAgain{offsetFolder()};
    // Without write permission no file can be created or renamed in the folder, while the song can
    // still be read from it. The guard above has to exist before this call, so that a failed
    // ASSERT, which returns early, still restores the folder.
    fs::permissions(offsetFolder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    PlayState& play = enter();
    const auto saved = PlayState::savedOffsetFolder("Tune");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(fs::exists(*saved)) << "an unchanged offset writes nothing";
    PauseSubState& menu = pause(play);
    // The first left takes the offset from 0 to -1 and rebuilds the menu without Resume. The
    // second takes it to -2, and -1.offset must be replaced, not joined by another file.
    menu.respond(false, false, true, false, false);
    EXPECT_EQ(menu.menuItems, (std::vector<std::string>{"Restart Song", "Exit to menu"}));
    EXPECT_EQ(pauseFilesIn(*saved), std::vector<std::string>{"-1.offset"});
    menu.respond(false, false, true, false, false);
    EXPECT_EQ(PlayState::songOffset, -2);
    EXPECT_EQ(pauseFilesIn(*saved), std::vector<std::string>{"-2.offset"});
    // Still only the chart: neither the edits nor the start at offset 0 left a file in the pack.
    EXPECT_EQ(pauseFilesIn(offsetFolder()), std::vector<std::string>{"tune.json"});
    EXPECT_EQ(menu.perSongOffset->text, PauseSubState::offsetLine(-2));
    // The check before this one compares offsetLine with itself; the literal text here pins down
    // its wording and that -2 is spelled without decimals.
    EXPECT_EQ(menu.perSongOffset->text,
              "Additive Offset (Left, Right): -2 - Description - Adds value to global offset, per song.");
    EXPECT_EQ(menu.grpMenuShit->length, 2);
}

// An offset file named other than the value's own spelling ("5.0" for 5), beside an older one:
// the change made in the pause menu is what the next start of the song reads.
TEST_F(PauseMenusTest, AnOffsetChangeIsReadAtTheNextStart) {
    const auto saved = PlayState::savedOffsetFolder("Tune");
    ASSERT_TRUE(saved);
    fs::create_directories(*saved);
    for (const char* name : {"3.offset", "5.0.offset"}) std::ofstream(*saved / name).close();
    PauseSubState& menu = pause(enter());
    // Of 3 and 5.0 the one sorting later is read, which gives 5.
    ASSERT_EQ(PlayState::songOffset, 5);
    // Three lefts go from 5 through 4 and 3 to 2. On the way the value meets the name of the older
    // file, 3.offset, and a single file must still be left at the end.
    for (int i = 0; i < 3; ++i) menu.respond(false, false, true, false, false);
    EXPECT_EQ(PlayState::songOffset, 2);
    EXPECT_EQ(pauseFilesIn(*saved), std::vector<std::string>{"2.offset"});
    // The offset is static and would survive into the next screen. Cleared here, the 2 found after
    // the next start can only have been read from the file.
    PlayState::songOffset = 0;
    enter();
    EXPECT_EQ(PlayState::songOffset, 2);
}

TEST_F(PauseMenusTest, TheFirstEditKeepsOrWrapsTheCursor) {
    PauseSubState& last = pause(enter());
    // The cursor stands on row 2, Exit to menu. The edit removes Resume and leaves rows 0 and 1,
    // so 2 is out of range and wraps to 0.
    last.changeSelection(2);
    last.respond(false, false, false, true, false);
    EXPECT_EQ(last.curSelected, 0) << "past the new end: Restart Song";
    last.close();
    harness.step();

    PauseSubState& middle = pause(*harness.play());
    middle.changeSelection(1);
    // Right and accept arrive in the same call. The edit goes first: row 1 was Restart Song in the
    // three-row menu and is Exit to menu in the rebuilt one, and accept acts on the latter.
    middle.respond(false, false, false, true, true);
    EXPECT_EQ(middle.curSelected, 1);
    ASSERT_TRUE(harness.requested());
    EXPECT_EQ(harness.requested(), mainMenu.get()) << "accept acts on the rebuilt menu: Exit to menu";
}

TEST_F(PauseMenusTest, ResumeAndRestart) {
    PlayState& play = enter();
    PauseSubState& menu = pause(play);
    menu.respond(false, false, false, false, true);
    // Closing takes effect with this step; until then the substate may still be attached to the
    // play screen.
    harness.step();
    EXPECT_FALSE(play.subState);
    EXPECT_FALSE(play.paused);

    PauseSubState& again = pause(play);
    // Down moves from Resume to Restart Song and accept acts on that row within the same call. A
    // restart must ask for a new PlayState, hence the comparison with the old one further down.
    again.respond(false, true, false, false, true);
    ASSERT_TRUE(dynamic_cast<PlayState*>(harness.requested()));
    EXPECT_NE(harness.requested(), &play);
}

TEST_F(PauseMenusTest, ExitRestoresThePlayersOwnSettingsAndClosesTheScript) {
    PlayState& play = enter();
    auto host = make<Host>();
    PlayState::luaModchart = host;
    PlayState::loadRep = true;
    // The order is botplay, scrollSpeed, downscroll, as the checks below read them back. Botplay
    // is saved as true just after this, so finding it false at the end shows that the kept value
    // was written over it.
    PlayState::ownReplaySettings = std::array<Dynamic, 3>{Dynamic(false), Dynamic(2.5), Dynamic(true)};
    harness.setSave("botplay", Dynamic(true));
    harness.setSave("fpsCap", Dynamic(500));
    PauseSubState& menu = pause(play);
    menu.changeSelection(2);
    menu.respond(false, false, false, false, true);
    EXPECT_EQ(harness.requested(), mainMenu.get());
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(VzG::save->data["botplay"].asBool());
    EXPECT_EQ(VzG::save->data["scrollSpeed"].asFloat(), 2.5);
    EXPECT_TRUE(VzG::save->data["downscroll"].asBool());
    EXPECT_FALSE(PlayState::ownReplaySettings);
    EXPECT_EQ(host->calls, std::vector<std::string>{"die"});
    EXPECT_FALSE(PlayState::luaModchart);
}

// The values are those watchAReplay sets up as the player's own: scroll speed 2.3, against the
// replay's 3.1, and botplay off, against the replay's on. The kept copy must be gone too, or a
// later exit could write it over settings changed since.
void expectThePlayersOwnSettings() {
    EXPECT_FALSE(VzG::save->data["botplay"].asBool());
    EXPECT_EQ(VzG::save->data["scrollSpeed"].asFloat(), 2.3);
    EXPECT_TRUE(VzG::save->data["downscroll"].asBool());
    EXPECT_FALSE(PlayState::ownReplaySettings) << "nothing is kept for a later give-back";
}

// A restarted watching builds its screen over the replay's values: the player's are the ones
// kept when the watching began.
TEST_F(PauseMenusTest, AReplayRestartedFromThePauseGivesThePlayerTheirSettingsBack) {
    // Has to come before enter, because the play screen takes on the replay's values as it is
    // built.
    watchAReplay(harness);
    PauseSubState& menu = pause(enter());
    EXPECT_TRUE(VzG::save->data["botplay"].asBool());
    menu.changeSelection(1);
    menu.respond(false, false, false, false, true);
    auto* restarted = dynamic_cast<PlayState*>(harness.requested());
    ASSERT_TRUE(restarted);
    harness.step();
    ASSERT_EQ(harness.play(), restarted);
    // The second screen starts while the save already holds the replay's values. Had it kept those
    // as the player's, ending the song would give back 3.1 instead of 2.3.
    EXPECT_EQ(VzG::save->data["scrollSpeed"].asFloat(), 3.1) << "the restart watches the replay again";
    restarted->endSong();
    expectThePlayersOwnSettings();
}

// Dying while watching, with or without a retry first, and going back to the menus.
TEST_F(PauseMenusTest, AReplayLeftFromTheGameOverScreenGivesThePlayerTheirSettingsBack) {
    // Opens the game over screen over the given play screen and steps once so that it is up. It
    // returns the Ref, not a reference, so the caller keeps the screen alive whatever the harness
    // switches to.
    const auto die = [this](PlayState& play) {
        play.persistentUpdate = false;
        play.persistentDraw = false;
        auto over = make<GameOverSubstate>(0, 0);
        play.openSubState(over);
        harness.step();
        return over;
    };
    for (const bool retryFirst : {false, true}) {
        SCOPED_TRACE(retryFirst ? "retried first" : "back at once");
        watchAReplay(harness);
        Ref<GameOverSubstate> over = die(enter());
        if (retryFirst) {
            over->respond(true, false);
            // A retry is not requested at once: the wait of 0.7 s and the fade of 2 s come first,
            // well within the 4 s of steps allowed here. The request differs from the current
            // state as soon as the switch is asked for.
            ASSERT_TRUE(harness.stepUntil([&] { return harness.requested() != harness.current(); }, 128 * 4));
            harness.step();
            PlayState* retried = harness.play();
            ASSERT_TRUE(retried);
            EXPECT_TRUE(VzG::save->data["botplay"].asBool()) << "the retry watches the replay again";
            over = die(*retried);
        }
        over->respond(false, true);
        EXPECT_EQ(harness.requested(), freeplay.get());
        EXPECT_FALSE(PlayState::loadRep);
        expectThePlayersOwnSettings();
        // Completes the switch to the freeplay state, so the next round starts from a menu and not
        // from a dying play screen.
        harness.step();
    }
}

TEST_F(PauseMenusTest, PauseMusicStartsInItsFirstHalfAndRisesSlowly) {
    PlayState& playing = enter();
    // The music plays on in real time from where it started: a busy machine may hold the test up
    // between the start and the reading.
    const auto pausedAt = std::chrono::steady_clock::now();
    PauseSubState& menu = pause(playing);
    ASSERT_TRUE(menu.pauseMusic);
    // Covers the whole pause call, so it is at least as long as the music can have played up to
    // this reading. The 100 ms in the bound below leaves room for the time between this reading
    // and the next.
    const double since =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pausedAt).count();
    EXPECT_LE(menu.pauseMusic->get_time(), menu.pauseMusic->get_length() / 2 + 100 + since);
    // The volume rises by 0.01 a second, and pause has run one step. After 128 more it has had
    // 129, which is about 0.01; the tolerance is wider there because the rounding of each addition
    // adds up.
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.01 * PlayStateHarness::STEP, 1e-9);
    harness.steps(128);
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.01 * 129 * PlayStateHarness::STEP, 1e-6);
}

TEST_F(PauseMenusTest, LeavingThePlayScreenAnyWayClosesTheScript) {
    enter();
    auto host = make<Host>();
    PlayState::luaModchart = host;
    // Leaves without any menu being asked, so the closing of the script must come from the play
    // screen's own end. The step carries out the switch.
    VzG::switchState(make<vudizi::VzState>());
    harness.step();
    EXPECT_EQ(host->calls, std::vector<std::string>{"die"});
    EXPECT_FALSE(PlayState::luaModchart);
}

// Only "bf-pixel" among these players gets a death character and a sound suffix of its own;
// "bf-qm" falls back to the plain ones. The screen is constructed and not opened, so everything
// checked is the work of its constructor.
TEST_F(PauseMenusTest, GameOverVariants) {
    struct Case {
        const char* player1;
        const char* character;
        const char* suffix;
    };
    const Case cases[] = {{"bf-pixel", "bf-pixel-dead", "-pixel"}, {"bf", "bf", ""}, {"bf-qm", "bf", ""}};
    for (const Case& c : cases) {
        PlayState& play = enter("Tune", c.player1);
        // A position other than 0 shows that the constructor resets it. The tempo is checked the
        // same way: the chart has 120, the game over screen sets 100.
        Conductor::songPosition = 1234;
        auto over = make<GameOverSubstate>(10, 20);
        EXPECT_EQ(over->bf->curCharacter, c.character);
        EXPECT_EQ(over->stageSuffix, c.suffix);
        EXPECT_EQ(Conductor::songPosition, 0);
        EXPECT_EQ(Conductor::bpm, 100);
        EXPECT_FALSE(VzG::camera->target);
        EXPECT_EQ(over->bf->animation->get_name(), std::optional<std::string>("firstDeath"));
        (void)play;
    }
}

TEST_F(PauseMenusTest, GameOverRetriesOnce) {
    PlayState& play = enter();
    play.persistentUpdate = false;
    play.persistentDraw = false;
    auto over = make<GameOverSubstate>(0, 0);
    play.openSubState(over);
    harness.step();
    over->respond(true, false);
    // The second confirm must be ignored: isEnding is already set, and starting the ending again
    // would play the animation anew and set off another fade.
    over->respond(true, false);
    EXPECT_TRUE(over->isEnding);
    EXPECT_EQ(over->bf->animation->get_name(), std::optional<std::string>("deathConfirm"));
    const double start = harness.elapsedMs;
    ASSERT_TRUE(harness.stepUntil([&] { return harness.requested() != harness.current(); }, 128 * 4));
    // 700 ms and 2000 ms make 2700; the 10 ms of slack are a little more than one step of 1/128 s,
    // about 7.8 ms.
    EXPECT_GE(harness.elapsedMs - start, 2700 - 10) << "0.7 s, then a 2 s fade";
    EXPECT_TRUE(dynamic_cast<PlayState*>(harness.requested()));
}

TEST_F(PauseMenusTest, GameOverMusicFollowsTheFirstDeath) {
    PlayState& play = enter();
    auto over = make<GameOverSubstate>(0, 0);
    play.persistentUpdate = false;
    play.openSubState(over);
    // Allows up to 10 s of steps for the first death animation to run out and hand over to the
    // loop, which is when the music is expected.
    ASSERT_TRUE(harness.stepUntil(
        [&] { return over->bf->animation->get_name() == std::optional<std::string>("deathLoop"); },
        128 * 10));
    ASSERT_TRUE(harness.music());
    EXPECT_TRUE(harness.music()->get_playing());
    EXPECT_TRUE(harness.music()->looped);
}

TEST_F(PauseMenusTest, GameOverBackLeavesByTheModeAndClearsTheReplay) {
    for (const bool story : {true, false}) {
        PlayState& play = enter();
        // Set once the play screen is up but before the game over screen is made, so it decides
        // where back leads without changing how the song starts.
        PlayState::isStoryMode = story;
        PlayState::loadRep = true;
        auto over = make<GameOverSubstate>(0, 0);
        play.openSubState(over);
        harness.step();
        over->respond(false, true);
        EXPECT_EQ(harness.requested(), story ? storyMenu.get() : freeplay.get());
        EXPECT_FALSE(PlayState::loadRep);
        harness.step();
        // The flag is static and would otherwise turn the next round, or a later test, into a
        // story mode run.
        PlayState::isStoryMode = false;
    }
}

TEST_F(PauseMenusTest, TheAlternatePauseToggleAndChoices) {
    enter();
    // This pause screen is a state of its own and no substate, so it is switched to, and it is the
    // current state only after the step.
    VzG::switchState(make<LutemirPause>());
    harness.step();
    auto* alt = dynamic_cast<LutemirPause*>(harness.current());
    ASSERT_TRUE(alt);
    EXPECT_TRUE(alt->replaySelect);
    EXPECT_EQ(alt->replayButton->animation->get_curAnim()->curFrame, 1);
    EXPECT_EQ(alt->cancelButton->animation->get_curAnim()->curFrame, 0);
    // The arguments are toggle and confirm. Two toggles go to cancel and back to replay; the call
    // with both then toggles to cancel and confirms it in one go, which leads to the main menu.
    alt->respond(true, false);
    alt->respond(true, false);
    EXPECT_TRUE(alt->replaySelect);
    alt->respond(true, true);
    EXPECT_EQ(alt->cancelButton->animation->get_curAnim()->curFrame, 1);
    EXPECT_EQ(harness.requested(), mainMenu.get());
    harness.step();

    VzG::switchState(make<LutemirPause>());
    harness.step();
    dynamic_cast<LutemirPause*>(harness.current())->respond(false, true);
    EXPECT_TRUE(dynamic_cast<PlayState*>(harness.requested())) << "confirm at once restarts the song";
}

// The rare pause screen's cancel, met while watching a replay, leaves with the player's own
// settings back.
TEST_F(PauseMenusTest, AReplayLeftFromTheAlternatePauseGivesThePlayerTheirSettingsBack) {
    watchAReplay(harness);
    enter();
    EXPECT_TRUE(VzG::save->data["botplay"].asBool());
    VzG::switchState(make<LutemirPause>());
    harness.step();
    auto* alt = dynamic_cast<LutemirPause*>(harness.current());
    ASSERT_TRUE(alt);
    // Replay is selected at first, so the toggle is needed to make the confirm in the same call
    // act on cancel.
    alt->respond(true, true);
    EXPECT_EQ(harness.requested(), mainMenu.get());
    EXPECT_FALSE(PlayState::loadRep);
    expectThePlayersOwnSettings();
}

// A pack whose pause atlas lacks the buttons' frames (renamed, or no atlas at all) shows the
// rare pause screen without them: it is traced, drawn, and its choices still work.
TEST_F(PauseMenusTest, TheAlternatePauseGoesOnWithoutItsButtonFrames) {
    const fs::path atlas = harness.assets.dir.path() / "assets/images/pauseAlt/pauseUI.xml";
    // The changes build on each other in the one asset folder: the atlas gets other names, then is
    // deleted, then the remaining pictures go as well. Their order matters, and a new case starts
    // from what the ones before it left.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"renamed frames",
         [&] {
             harness.assets.write("assets/images/pauseAlt/pauseUI.xml",
                                  R"(<TextureAtlas imagePath="pauseUI.png">)"
                                  R"(<SubTexture name="replay0000" x="0" y="0" width="300" height="120"/>)"
                                  R"(<SubTexture name="cancel0000" x="302" y="0" width="300" height="120"/>)"
                                  "</TextureAtlas>");
         }},
        {"no atlas", [&] { fs::remove(atlas); }},
        {"no pictures at all",
         [&] {
             for (const char* file : {"pauseUI.png", "bfLol.xml", "bfLol.png", "pauseBG.png"})
                 fs::remove(atlas.parent_path() / file);
         }},
    };
    const vztest::TraceCapture traces;
    std::vector<std::string>& lines = vztest::TraceCapture::lines;
    enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The captured lines are static and pile up; cleared here, a trace from an earlier case
        // cannot satisfy the check of this one.
        lines.clear();
        VzG::switchState(make<LutemirPause>());
        harness.step();
        auto* alt = dynamic_cast<LutemirPause*>(harness.current());
        ASSERT_TRUE(alt);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("has no frames named \"bluereplay\"") != std::string::npos;
        }));
        EXPECT_FALSE(alt->replayButton->visible);
        EXPECT_FALSE(alt->cancelButton->visible);
        harness.step();
        alt->respond(true, false);
        harness.step();
        EXPECT_FALSE(alt->replaySelect);
        alt->respond(false, true);
        EXPECT_EQ(harness.requested(), mainMenu.get());
        harness.step();
    }
}

// Adds the school intro's conditions to the base fixture: story mode on before any screen is
// entered, and a dialogue box that is a bare object. The factory drops the finish callback it is
// given, so nothing here ends a dialogue and the play screen stays in its cutscene once the box is
// up.
class SchoolIntroTest : public PauseMenusTest {
protected:
    SchoolIntroTest() {
        PlayState::isStoryMode = true;
        PlayStateLinks::dialogueBox = [this](bool, const std::vector<std::string>&, std::function<void()>) {
            return box = make<vudizi::VzBasic>();
        };
    }
    [[nodiscard]] bool shown(const PlayState& play, const vudizi::VzBasic* object) const {
        return std::any_of(play.members.begin(), play.members.end(),
                           [&](const auto& m) { return m.get() == object; });
    }
    // The one solid overlay of a colour among the members.
    [[nodiscard]] static const vudizi::VzSprite* overlay(const PlayState& play, double x) {
        // Goes by place and size, with x and y both equal to the argument and a width of twice the
        // screen's, and returns the first match in member order. It does not look at the colour.
        for (const auto& m : play.members)
            if (auto* s = dynamic_cast<const vudizi::VzSprite*>(m.get());
                s && s->x == x && s->y == x && s->get_width() == VzG::width * 2)
                return s;
        return nullptr;
    }
    Ref<vudizi::VzBasic> box;
};

TEST_F(SchoolIntroTest, NoBoxCountsInAfterSevenSteps) {
    // Undoes the factory that the constructor has just set, which selects the path with no box at
    // all.
    PlayStateLinks::dialogueBox = nullptr;
    PlayState& play = enter("Sorvane", "bf-pixel", "school");
    EXPECT_TRUE(overlay(play, -100));
    // 0.3 * 6 * 128 is 230.4, cut to 230, and 2 more make 232 steps or about 1.81 s: past six
    // periods of 0.3 s and short of the seventh. The 40 steps added below bring the total to 272,
    // or 2.125 s, just past the seventh at 2.1 s.
    harness.steps(vudizi::num::truncInt(0.3 * 6 * 128) + 2);
    EXPECT_FALSE(play.startedCountdown) << "six steps leave the black still showing";
    harness.steps(vudizi::num::truncInt(0.3 * 128) + 2);
    EXPECT_TRUE(play.startedCountdown);
    EXPECT_FALSE(overlay(play, -100));
}

TEST_F(SchoolIntroTest, RosesHidesTheBlackButKeepsItsTiming) {
    // The same step counts as without a box, but no black overlay from the start: the box must
    // still wait for the seventh period.
    PlayState& play = enter("Roses", "bf-pixel", "school");
    EXPECT_FALSE(overlay(play, -100));
    harness.steps(vudizi::num::truncInt(0.3 * 6 * 128) + 2);
    EXPECT_FALSE(shown(play, box.get()));
    harness.steps(vudizi::num::truncInt(0.3 * 128) + 2);
    EXPECT_TRUE(shown(play, box.get()));
    EXPECT_TRUE(play.inCutscene);
}

TEST_F(SchoolIntroTest, ThornsShowsRedThenTheDeathThenTheBox) {
    PlayState& play = enter("Thorns", "bf-pixel", "schoolEvil");
    const vudizi::VzSprite* red = overlay(play, -100);
    ASSERT_TRUE(red) << "the red overlay from the start";
    // Copied so that a member added later can be told from those already there. The Refs also keep
    // the old members alive, so a new sprite cannot turn up at the address of a freed one.
    const std::vector<Ref<vudizi::VzBasic>> before = play.members;
    // Seven timer periods of 0.3 s, each rounded up to whole steps of 1/128 s.
    ASSERT_TRUE(harness.stepUntil([&] { return play.inCutscene; }, 7 * 39 + 2));
    const vudizi::VzSprite* death = nullptr;
    for (const auto& m : play.members)
        if (std::find(before.begin(), before.end(), m) == before.end())
            if (auto* s = dynamic_cast<const vudizi::VzSprite*>(m.get())) death = s;
    ASSERT_TRUE(death) << "the death sprite comes in";
    EXPECT_EQ(death->alpha, 0);
    harness.steps(7 * 39 + 2);
    EXPECT_GE(death->alpha, 1);
    EXPECT_FALSE(shown(play, box.get()));
    // The death sound plays; the test ends it at once instead of waiting for the audio device.
    const Ref<platform::Sound> dies = VzG::sound->cache(game::Paths::sound("Sorvane_Dies"));
    Ref<vudizi::system::VzSound> sound;
    for (const auto& s : VzG::sound->list->members)
        if (s && s->sound() == dies) sound = s;
    ASSERT_TRUE(sound && sound->onComplete);
    // From here on `death` is only compared as an address and not read, since the test holds no
    // Ref to it.
    sound->onComplete();
    EXPECT_FALSE(shown(play, death)) << "the death sprite and the red screen go with the sound";
    EXPECT_FALSE(shown(play, red));
    ASSERT_TRUE(harness.stepUntil([&] { return shown(play, box.get()); }, 16))
        << "the box comes up once the quick fade from white is over";
}

} // namespace
