/*
 * Drives the title screen step by step and checks the intro text parser, the one-second wait
 * before the scene exists, the beat-timed intro, the two jobs of the Enter key and the update
 * check that comes before the main menu. Tests call start(), then step until logoBl is set, which
 * they take as the sign that the scene is built. Beat tests also drop the music and write
 * Conductor::songPosition themselves. The second fixture adds a local TLS server and waits in real
 * time, because the request runs on a worker. Settings and save data are shared statics, so the
 * order of set-up and reset matters.
 */
#include "source/menus/TitleState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzKey.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Replay.h"
#include "tests/source/menus/FrontEndFixture.h"
#include "tests/support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using game::Conductor;
using game::MainMenuState;
using game::TitleState;
using vudizi::VzG;

namespace {

using DialogueLines = std::vector<std::vector<std::string>>;

class TitleStateTest : public gametest::FrontEndTest {
protected:
    // Compares addresses, so it finds this very object and not an equal one. A null argument would
    // match an empty slot, so pass a live member.
    static bool holds(const vudizi::VzState& s, const vudizi::VzBasic* member) {
        return std::any_of(s.members.begin(), s.members.end(),
                           [&](const auto& m) { return m.get() == member; });
    }
    // A sprite with no current animation gives "", which differs from the names the tests expect,
    // so the comparison fails instead of dereferencing an empty optional.
    static std::string animOf(const vudizi::VzSprite& sprite) {
        return sprite.animation->get_name().value_or("");
    }
    // Past the one-second wait; the music is taken away so the test sets the song clock itself.
    void startAndTakeTheClock() {
        start();
        untilScene();
        // A fatal assertion leaves just this helper, and it needs a void return type; the calling
        // test still continues after a failure here.
        ASSERT_TRUE(title()->logoBl);
        VzG::sound->music = nullptr;
    }
    // Steps through the one-second wait of the current title screen.
    void untilScene() {
        // The limit of 200 steps turns a scene that is not built into a failed assertion in the
        // caller instead of an endless loop. The title() test comes first because a step may
        // change the current state.
        for (int i = 0; i < 200 && title() && !title()->logoBl; ++i) step();
    }
    // Puts the song clock just past a beat and runs one step.
    void toBeat(int beat) {
        // The extra 1 keeps the position past the beat boundary even if crochet is not a whole
        // number. Beats in between are jumped over: toBeat(8) as the first call goes straight to
        // beat 8 without showing the lines of beats 5 to 7.
        Conductor::songPosition = beat * Conductor::crochet + 1;
        step();
    }
    // Steps (without blocking on anything) until the main menu is current or the time is up.
    bool stepUntilMenu(std::chrono::milliseconds limit) {
        // The limit is wall-clock time, not game time, because an update check finishes on its own
        // thread. With a limit of zero the loop body does not run, and the result merely says
        // whether the menu is current already.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!menu() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return menu() != nullptr;
    }
};

TEST_F(TitleStateTest, IntroTextIsSplitAtLineFeedsThenDashesUntrimmed) {
    // Splitting gives one piece more than there are separators, and empty pieces are kept. So
    // "one--two\n" has a second line holding one empty piece, "x----y" has an empty piece between
    // its two pairs of dashes, and empty text is still one line. A carriage return stays on its
    // piece because the split is at the line feed alone.
    const struct {
        const char* text;
        DialogueLines lines;
    } cases[] = {
        {"one--two", {{"one", "two"}}},
        {"one--two\n", {{"one", "two"}, {""}}},
        {"a--b\r\nc\r\n", {{"a", "b\r"}, {"c\r"}, {""}}},
        {"", {{""}}},
        {" spaced -- out ", {{" spaced ", " out "}}},
        {"x----y", {{"x", "", "y"}}},
        {"\n\n", {{""}, {""}, {""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleState::splitIntroText(c.text), c.lines) << c.text;
}

// A file of nothing but line breaks stops where every other text list does, rather than making
// an entry (and a list of pieces) for each of its bytes.
TEST_F(TitleStateTest, IntroTextOfOnlyLineBreaksKeepsTheTextListCap) {
    // The text written below is 5 bytes plus 16 MiB - 5 line breaks, exactly 16 MiB, with
    // 16,777,212 breaks in all, so the number of lines lies far above this cap.
    const std::size_t cap = game::CoolUtil::MAX_TEXT_LINES;
    // 16 MiB of line breaks.
    assets->write("assets/data/introText.txt", "a--b\n" + std::string((16u << 20) - 5, '\n'));
    start();
    ASSERT_TRUE(title());
    const DialogueLines lines = TitleState::getIntroTextShit();
    // The list is cut at the cap, not rejected: the first line keeps its two pieces, and the last
    // kept line is one of the empty ones.
    ASSERT_EQ(lines.size(), cap);
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines.back(), std::vector<std::string>{""});
    // The expected message spells out 65536, so a change to MAX_TEXT_LINES has to be made here as
    // well.
    EXPECT_TRUE(std::any_of(traced().begin(), traced().end(), [](const std::string& l) {
        return l == "a text list keeps its first 65536 lines; the rest is left out";
    }));
}

TEST_F(TitleStateTest, CreateDoesTheStartUpWorkAndWaitsOneSecond) {
    assets->write("assets/data/introText.txt", "only--entry");
    start();
    ASSERT_TRUE(title());
    EXPECT_EQ(TitleState::getIntroTextShit(), (DialogueLines{{"only", "entry"}}));
    // The file has a single entry, so whichever entry is picked, curWacky has just one possible
    // value.
    EXPECT_EQ(title()->curWacky, (std::vector<std::string>{"only", "entry"}));
    ASSERT_TRUE(VzG::save->name);
    EXPECT_EQ(*VzG::save->name, "thrummet");
    EXPECT_EQ(VzG::save->path, std::optional<std::string>("vexlin"));
    const auto replays = game::Replay::replayFolder();
    ASSERT_TRUE(replays);
    EXPECT_TRUE(std::filesystem::is_directory(*replays));
    // Fails when the replay folder is the assets/replays of the working directory and that folder
    // exists. A folder of that name left there by something else does not matter as long as
    // replayFolder() points elsewhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "assets" / "replays") &&
                 *replays == std::filesystem::current_path() / "assets" / "replays");
    EXPECT_TRUE(VzG::save->data["flashing"].asBool()) << "the save defaults are filled";
    EXPECT_TRUE(game::PlayerSettings::player1);
    EXPECT_TRUE(std::any_of(traced().begin(), traced().end(), [](const std::string& l) {
        return l.starts_with("Loaded ") && l.ends_with(" assets (DEFAULT)");
    }));

    // Enter in the first second of the first visit does nothing.
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_FALSE(title()->skippedIntro);
    EXPECT_FALSE(title()->transitioning);
    EXPECT_FALSE(title()->logoBl);
    // Stops just short of the one-second wait to show that the scene is not built early; the next
    // 0.05 s completes the second.
    run(0.95);
    EXPECT_FALSE(title()->logoBl);
    run(0.05);
    ASSERT_TRUE(title()->logoBl);
    EXPECT_TRUE(TitleState::initialized);
    EXPECT_FALSE(title()->skippedIntro) << "the first visit plays the intro";
    EXPECT_TRUE(holds(*title(), title()->credGroup.get()));
    EXPECT_EQ(Conductor::bpm, 102);
    EXPECT_EQ(title()->logoBl->x, 0);
    EXPECT_EQ(title()->logoBl->y, 0);
    EXPECT_EQ(animOf(*title()->titleText), "idle");
    ASSERT_TRUE(VzG::sound->music);
    // A few steps of the fade may have run by now, so the test allows a small volume instead of
    // exactly 0. The fade ends at 0.7 after 4 s, as the test of later visits shows.
    EXPECT_LT(VzG::sound->music->get_volume(), 0.1) << "the menu music fades in from 0";
    ASSERT_TRUE(vudizi::addons::transition::VzTransitionableState::defaultTransIn);
    EXPECT_EQ(vudizi::addons::transition::VzTransitionableState::defaultTransIn->duration, 1);
    EXPECT_EQ(vudizi::addons::transition::VzTransitionableState::defaultTransOut->duration, 0.7);
    EXPECT_EQ(title()->transIn, vudizi::addons::transition::VzTransitionableState::defaultTransIn);
}

TEST_F(TitleStateTest, WithoutWatermarksTheOtherLogo) {
    start();
    game::Main::watermarks = false;
    // initSave sets watermarks from the save; the test's choice comes after it.
    untilScene();
    ASSERT_TRUE(title()->logoBl);
    // The start-up test finds the logo at 0, 0, so this position shows that the other branch built
    // it. The flag has to be changed before the scene is built, since that is when it takes
    // effect.
    EXPECT_EQ(title()->logoBl->x, -150);
    EXPECT_EQ(title()->logoBl->y, -100);
}

TEST_F(TitleStateTest, BeatTimeline) {
    startAndTakeTheClock();
    TitleState& t = *title();
    std::vector<std::string> dances;
    for (int beat = 1; beat <= 4; ++beat) {
        toBeat(beat);
        dances.push_back(animOf(*t.gfDance));
    }
    // Odd beats dance right and even beats dance left, starting with beat 1.
    EXPECT_EQ(dances, (std::vector<std::string>{"danceRight", "danceLeft", "danceRight", "danceLeft"}));
    EXPECT_EQ(t.textGroup->length, 0);

    const char* lines[] = {"Happy Two Year", "Anniversary", "Quillmere The Movie"};
    // Beat 5 + i brings line i: beat 5 puts the first at y 200, beat 6 the second at 260 and beat
    // 7 the third at 320. Earlier lines stay in the group, so length grows by one a beat.
    for (int i = 0; i < 3; ++i) {
        toBeat(5 + i);
        ASSERT_EQ(t.textGroup->length, i + 1);
        const auto& line = t.textGroup->members[static_cast<std::size_t>(i)];
        EXPECT_EQ(line->text, lines[i]);
        EXPECT_TRUE(line->isBold);
        EXPECT_EQ(line->y, 200 + 60 * i) << lines[i];
        // The middle of the line is x plus half its width. Half a pixel of slack allows for a
        // rounded position, and dividing by 2.0 avoids integer division of the screen width.
        EXPECT_NEAR(line->x + line->get_width() / 2, VzG::width / 2.0, 0.5) << "centred";
        EXPECT_FALSE(t.skippedIntro);
    }
    toBeat(8);
    EXPECT_TRUE(t.skippedIntro);
    EXPECT_FALSE(holds(t, t.credGroup.get())) << "the cover and the lines are gone";
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 4);
    EXPECT_EQ(VzG::camera->_fxFlashColor, vudizi::util::VzColor::WHITE);
    // Ending the intro takes the lines off the screen but does not empty textGroup, so its length
    // stays 3.
    EXPECT_EQ(t.textGroup->length, 3);

    // Later beats only bump and dance.
    VzG::camera->_fxFlashDuration = 0;
    // The flash duration was just cleared, so a second end of the intro at beat 9 or 13 would show
    // up as 4 again.
    toBeat(9);
    toBeat(13);
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 0);
    EXPECT_EQ(t.textGroup->length, 3);
}

TEST_F(TitleStateTest, EnterSkipsTheIntroFirstThenConfirmsAndTheMenuFollowsOnce) {
    startAndTakeTheClock();
    toBeat(3);
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_TRUE(title()->skippedIntro);
    EXPECT_FALSE(title()->transitioning) << "the Enter that skips does not also confirm";
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 4);
    toBeat(8);
    EXPECT_EQ(title()->textGroup->length, 0) << "skipped before the lines";

    // Cleared first so that the value read after the confirm can come from nothing but the
    // confirm.
    MainMenuState::firstStart = false;
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_TRUE(title()->transitioning);
    EXPECT_TRUE(MainMenuState::firstStart);
    EXPECT_EQ(animOf(*title()->titleText), "press");
    // The flash from skipping lasts 4 and is still running. The confirm flash would last 1, as the
    // test without flashing shows, but it does not replace a running one.
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 4) << "the confirm flash does not cut the running one short";
    tap(vudizi::input::VzKey::ENTER);
    tap(vudizi::input::VzKey::ENTER);

    auto* before = title();
    // Stays just below the two-second timer, so the same title screen must still be current even
    // after the extra presses.
    run(1.9);
    EXPECT_EQ(title(), before);
    ASSERT_TRUE(stepUntilMenu(std::chrono::seconds(3)));
    const auto* opened = menu();
    // Three more seconds are longer than the two-second timer, so a second switch started by the
    // extra presses would replace the menu object within this run.
    run(3);
    EXPECT_EQ(menu(), opened) << "one switch only";
    EXPECT_EQ(countTraced("error: "), 0);
}

TEST_F(TitleStateTest, WithoutFlashingNoPressAnimationButTheFlash) {
    startAndTakeTheClock();
    // Set after start(), because creating the title screen fills in the save defaults.
    VzG::save->data.getRecord()->set("flashing", false);
    toBeat(8);
    VzG::camera->_fxFlashDuration = 0;
    VzG::camera->_fxFlashAlpha = 0;
    // Duration and alpha were both cleared so that the flash from beat 8 counts as over; otherwise
    // the confirm flash would give way to it and the duration would stay 4.
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_TRUE(title()->transitioning);
    EXPECT_EQ(animOf(*title()->titleText), "idle");
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 1);
}

TEST_F(TitleStateTest, LaterVisitsSkipTheIntroAfterOneSecondAndKeepTheMusic) {
    start();
    untilScene();
    run(4.1);
    const auto music = VzG::sound->music;
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->get_volume(), 0.7, 1e-9) << "faded in over 4 s";
    // 0.6 is a marker: music started again would fade in from 0 towards 0.7, so finding 0.6 later
    // means it was left alone.
    music->set_volume(0.6);

    VzG::switchState(vudizi::make<TitleState>());
    stepUntilMenu(std::chrono::milliseconds(0));
    // The old title screen has logoBl set and the new one does not yet, so the loop ends as soon
    // as the new one is current and still in its one-second wait.
    for (int i = 0; i < 240 && (!title() || title()->logoBl); ++i) step();
    ASSERT_TRUE(title());
    // Enter before the scene is built does nothing, and leaves no cover behind.
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_FALSE(title()->skippedIntro);
    untilScene();
    ASSERT_TRUE(title()->logoBl);
    EXPECT_TRUE(title()->skippedIntro);
    EXPECT_FALSE(holds(*title(), title()->credGroup.get()));
    EXPECT_EQ(VzG::camera->_fxFlashDuration, 4);
    EXPECT_EQ(VzG::sound->music, music);
    EXPECT_NEAR(music->get_volume(), 0.6, 1e-9) << "not restarted";
    tap(vudizi::input::VzKey::ENTER);
    EXPECT_TRUE(title()->transitioning);
}

TEST_F(TitleStateTest, ASavedWeekListUnlocksTheFirstWeek) {
    auto& weeks = game::StoryMenuState::weekUnlocked;
    weeks = {false, false};
    // The save slot of this test already holds the field when the title screen binds it.
    {
        auto save = vudizi::make<vudizi::util::VzSave>();
        // Name and path must be the ones the title screen binds, or start() would open a different
        // slot and not see the field.
        save->bind("thrummet", std::string("vexlin"));
        save->data.getRecord()->set("weekUnlocked", vudizi::Dynamic::array());
        save->flush();
        save->destroy();
        platform::SharedObject::discardAll();
    }
    start();
    // The saved array is empty, so its presence is what counts here. The result is one longer than
    // the list set above: true in front, then the two false entries.
    EXPECT_EQ(weeks, (std::vector<bool>{true, false, false}));
}

TEST_F(TitleStateTest, WithoutAHostTheMenuFollowsTheTwoSecondTimer) {
    startAndTakeTheClock();
    toBeat(8);
    tap(vudizi::input::VzKey::ENTER);
    run(1.95);
    EXPECT_TRUE(title());
    // With no host set there is no check object at all, so nothing but the timer holds the menu
    // back.
    EXPECT_FALSE(title()->updateCheck());
    ASSERT_TRUE(stepUntilMenu(std::chrono::seconds(2)));
}

// Runs the confirm against a real TLS connection to a server on this machine. Each test gets its
// own certificate folder, and the server writes and the check reads the same roots path.
class UpdateCheckTest : public TitleStateTest {
protected:
    // Confirms on the title screen with the check pointed at the server, and returns how many
    // steps ran while the request was in flight.
    int confirmAndWait(const vztest::TlsTestServer& server, std::chrono::milliseconds timeout) {
        // The settings are static and must be in place before the confirm, since the check starts
        // from them once the two-second timer is up.
        game::UpdateCheck::settings.host = "localhost";
        game::UpdateCheck::settings.port = server.port();
        game::UpdateCheck::settings.trustedRoots = roots.string();
        game::UpdateCheck::settings.timeout = timeout;
        startAndTakeTheClock();
        toBeat(8);
        tap(vudizi::input::VzKey::ENTER);
        run(2.0);
        int inFlight = 0;
        const auto end = std::chrono::steady_clock::now() + timeout + std::chrono::seconds(3);
        vudizi::Ref<game::UpdateCheck> check;
        while (!menu() && std::chrono::steady_clock::now() < end) {
            // Keeps its own reference, because the title screen that hands out the check is gone
            // once the menu is current.
            if (title() && title()->updateCheck()) check = title()->updateCheck();
            if (check && !check->delivered()) ++inFlight;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(menu());
        EXPECT_TRUE(check);
        // Waits for the worker before the caller can destroy the server or reset the settings. The
        // loop has no limit of its own and relies on the worker ending by its timeout.
        if (check)
            while (!check->workerFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto* opened = menu();
        run(1.5);
        EXPECT_EQ(menu(), opened) << "one switch only";
        return inFlight;
    }
    int errorLines() const {
        return static_cast<int>(std::count_if(traced().begin(), traced().end(),
                                              [](const std::string& l) { return l.starts_with("error: "); }));
    }
    // Gives the first error line, or an empty string when there is none, so it can be printed in a
    // failure message either way.
    std::string errorLine() const {
        for (const auto& l : traced())
            if (l.starts_with("error: ")) return l;
        return {};
    }
    vztest::TempDir certificates;
    // Must stay below certificates: members are initialised in order of declaration, and this path
    // is built from that folder.
    std::filesystem::path roots = certificates.path() / "roots.pem";
};

TEST_F(UpdateCheckTest, GoodReply) {
    vztest::TlsTestServer server("localhost", roots, vztest::TlsTestServer::Mode::REPLY,
                                 vztest::TlsTestServer::okReply("1.5.2\n"));
    confirmAndWait(server, std::chrono::milliseconds(3000));
    EXPECT_EQ(errorLines(), 0) << errorLine();
    EXPECT_EQ(server.connections(), 1);
    const std::string head = server.lastRequest();
    // Compares the text up to the first line break, which is the request line; the headers that
    // follow are not checked.
    EXPECT_EQ(head.substr(0, head.find("\r\n")),
              "GET /Morvask/Vorn-Engine/master/version.downloadMe HTTP/1.1");
}

TEST_F(UpdateCheckTest, WrongNameOversizedAndSilentServersStillOpenTheMenu) {
    // 80 * 1024 is 81,920 bytes, above the limit of 65,536 that the expected message names.
    const std::string big(80 * 1024, 'v');
    const struct {
        const char* what;
        const char* certificateName;
        vztest::TlsTestServer::Mode mode;
        std::string reply;
        int timeoutMs;
        std::string error;
    } cases[] = {
        {"wrong name", "someone-else.invalid", vztest::TlsTestServer::Mode::REPLY,
         vztest::TlsTestServer::okReply("1.5.2\n"), 3000, "error: certificate rejected"},
        {"oversized", "localhost", vztest::TlsTestServer::Mode::REPLY, vztest::TlsTestServer::okReply(big),
         3000, "error: reply larger than 65536 bytes"},
        // Long enough that a busy machine has connected before the time runs out, so that it is
        // the handshake that times out.
        {"silent", "localhost", vztest::TlsTestServer::Mode::SILENT, "", 1000,
         "error: TLS handshake timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vztest::TlsTestServer server(c.certificateName, roots, c.mode, c.reply);
        const int inFlight = confirmAndWait(server, std::chrono::milliseconds(c.timeoutMs));
        EXPECT_EQ(errorLines(), 1);
        // Compares just the beginning, so details after the fixed text may differ between machines
        // and TLS library builds.
        EXPECT_EQ(errorLine().substr(0, c.error.size()), c.error) << errorLine();
        if (c.mode == vztest::TlsTestServer::Mode::SILENT) {
            EXPECT_GT(inFlight, 3) << "the steps went on while the server kept quiet";
        }
        EXPECT_EQ(server.connections(), 1);
        stop();
        // Cleared after stop(), so lines traced while stopping go as well; otherwise the next case
        // would count more than its one error.
        traced().clear();
        resetFrontEnd();
        game::UpdateCheck::settings = {};
    }
}

TEST_F(UpdateCheckTest, CommandLineHost) {
    // Arguments with another prefix are passed over without a message. The returned list holds the
    // complaints, so an empty list means the value was accepted.
    const char* args[] = {"--window-width=10", "--update-check-host=raw.example.org"};
    EXPECT_TRUE(game::UpdateCheck::applyCommandLine(args).empty());
    EXPECT_TRUE(game::UpdateCheck::enabled());
    EXPECT_EQ(game::UpdateCheck::settings.host, "raw.example.org");
    // A line break in the host would end its header line early, so the value is refused with one
    // message. The host accepted just before is dropped too, which leaves the check off.
    const char* bad[] = {"--update-check-host=evil\r\nX: 1"};
    EXPECT_EQ(game::UpdateCheck::applyCommandLine(bad).size(), 1u);
    EXPECT_FALSE(game::UpdateCheck::enabled());
    // An empty value is a valid way to switch the check off and gives no message, unlike the
    // refused one.
    const char* none[] = {"--update-check-host="};
    EXPECT_TRUE(game::UpdateCheck::applyCommandLine(none).empty());
    EXPECT_FALSE(game::UpdateCheck::enabled());
}

} // namespace
