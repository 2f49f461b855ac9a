/*
 * Drives a whole play screen through its life: the countdown, the start of the song, pausing and
 * resyncing, script hooks and the several ways a song ends. A fixture writes small songs into the
 * harness's assets and points the exits in PlayStateLinks at plain screens, so a test can tell
 * which one was asked for. A test enters a song, moves it on in fixed frames and then reads the
 * screen, the save, the music and the recorded calls. Story mode, the playlist and offset testing
 * live in statics of PlayState, and the tests that need them set them before entering.
 */
#include "source/play/PlayState.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "source/menus/StoryMenuState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/MusicBeatSubstate.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/Ratings.h"
#include "source/rhythm/Replay.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/WatchedReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using game::Conductor;
using game::PlayState;
using game::PlayStateLinks;
using game::StoryMenuState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// One frame in milliseconds, 7.8125. The value is exact in binary, and so are its multiples, which
// lets the tests compare song positions with EXPECT_EQ: 64 frames are 500 ms to the bit.
constexpr double STEP_MS = 1000.0 / 128;

// Builds the song object by itself; a file on disk needs it wrapped in {"song": ...}, as the
// fixture does. The extra text lands right after the notes array, so it has to begin with a comma
// to keep the JSON valid.
std::string chartText(const std::string& title, const std::string& extra = "") {
    return R"({"song": ")" + title +
           R"(", "bpm": 120, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad", "notes": [])" +
           extra + "}";
}

// Gives an empty string for anything that is not a sprite or has no graphic or key, so callers can
// search the result without checks of their own.
std::string graphicKey(const vudizi::VzBasic* basic) {
    const auto* sprite = dynamic_cast<const vudizi::VzSprite*>(basic);
    if (!sprite || !sprite->graphic || !sprite->graphic->key) return {};
    return *sprite->graphic->key;
}

// The count-in images on screen, by the file they show.
std::vector<const vudizi::VzSprite*> countInSprites(const PlayState& play, const std::string& image) {
    // The slash before the name and the ".png" after it make the match exact: "ready" finds
    // neither "already.png" nor "ready-pixel.png". A match also proves the member is a sprite,
    // since graphicKey gives other members an empty key, so the cast below cannot yield null.
    std::vector<const vudizi::VzSprite*> out;
    for (const auto& member : play.members)
        if (member && graphicKey(member.get()).find("/" + image + ".png") != std::string::npos)
            out.push_back(dynamic_cast<const vudizi::VzSprite*>(member.get()));
    return out;
}

// The sounds of the given ids that the front end has started, in the order of its list.
int32_t playedCount(const std::string& id) {
    // Sounds are told apart by identity: the cache is asked for the id's sound, and list entries
    // holding that same object at volume 0.6 are counted. Empty slots in the list are skipped.
    const Ref<platform::Sound> sound = VzG::sound->cache(id);
    int32_t count = 0;
    for (const auto& s : VzG::sound->list->members)
        if (s && s->sound() == sound && s->get_volume() == 0.6) ++count;
    return count;
}

// A script host that writes down what the screen asks of it.
class RecordingHost : public game::ModchartHost {
public:
    std::vector<std::string> calls;
    Dynamic executeState(std::string_view name, const std::vector<Dynamic>& args) override {
        // Only the hook's name and its first argument are kept, as in "stepHit 1"; a hook without
        // arguments leaves its bare name.
        calls.push_back(std::string(name) + (args.empty() ? "" : " " + args[0].toString()));
        return {};
    }
    void setVar(std::string_view name, const Dynamic& value) override {
        calls.push_back("set " + std::string(name) + " " + value.toString());
    }
    // Reads are answered with an empty value and leave no entry in calls, so the expected lists
    // hold only hooks, writes and the final "die".
    Dynamic getVar(std::string_view, std::string_view) override { return {}; }
    void die() override { calls.push_back("die"); }
};

// The harness is declared first, so it is built before the screens and videos below it and
// destroyed after them. The links are set only in the constructor's body, when the members their
// lambdas write to already exist.
class PlayStateFlowTest : public testing::Test {
protected:
    PlayStateFlowTest() {
        // A new screen each time, as the menus make: a screen left once is destroyed.
        PlayStateLinks::freeplayState = [this] { return freeplay = make<vudizi::VzState>(); };
        PlayStateLinks::storyMenuState = [this] { return storyMenu = make<vudizi::VzState>(); };
        PlayStateLinks::optionsMenu = [this] { return options = make<vudizi::VzState>(); };
        // Stands in for the video player: it notes the path and hands back the follow-up screen
        // itself, so the screen requested after a video is the one that would come after it.
        PlayStateLinks::videoState = [this](const std::string& path, const Ref<vudizi::VzState>& next) {
            videos.push_back(path);
            videoNext = next;
            return next;
        };
    }

    PlayState& enter(const std::string& title = "Tune", const std::string& extra = "") {
        return harness.enter(PlayStateHarness::chart(chartText(title, extra)));
    }
    // Runs the countdown to the step that starts the song.
    void toSongStart(PlayState& play) {
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
        // calling test carries on.
        ASSERT_TRUE(harness.stepUntil([&] { return play.songStarted; }));
    }
    bool isMember(const PlayState& play, const Ref<vudizi::VzBasic>& object) const {
        return std::find(play.members.begin(), play.members.end(), object) != play.members.end();
    }

    PlayStateHarness harness{[](PlayStateHarness& h) {
        // The second argument is the length in seconds: the countdown test expects a songLength
        // near 8000 ms for this one.
        h.writeSong("tune", 8);
        h.writeSong("next-song", 1);
        h.writeSong("opening-act", 1);
        h.assets.write("assets/data/tune/tune.json", "{\"song\": " + chartText("Tune") + "}");
        // Difficulty 2 looks for the "-hard" file and difficulty 1 for the plain name, so a story
        // test has to choose the difficulty that matches the file written for its next song.
        h.assets.write("assets/data/next-song/next-song-hard.json",
                       "{\"song\": " + chartText("Next Song") + "}");
        h.assets.write("assets/data/gearwheel-carousel/gearwheel-carousel.json",
                       "{\"song\": " + chartText("Gearwheel Carousel") + "}");
        // Read when "Opening Act" ends in story mode; each line of the file reaches the dialogue
        // box as one entry.
        h.assets.write("assets/data/opening-act/endDialogue.txt", ":dad:Well played.\n:bf:Beep.\n");
        // The script's presence under the song's folder is what makes the screen ask for a script
        // host; "tune" has none and serves as the opposite case.
        h.assets.write("assets/data/sirefray/modchart.lua", "function start(song) end\n");
        h.writeSong("sirefray", 8);
    }};
    Ref<vudizi::VzState> freeplay, storyMenu, options, videoNext;
    std::vector<std::string> videos;
};

TEST_F(PlayStateFlowTest, CountdownTimeline) {
    PlayState& play = enter();
    // 120 bpm: a beat is 500 ms, 64 steps of 1/128 s. The build step already ran one of them.
    EXPECT_TRUE(play.startedCountdown);
    EXPECT_FALSE(play.talking);
    // The countdown begins five beats before zero, at -2500 ms, and entering has already run one
    // frame, which gives -2492.1875.
    EXPECT_EQ(Conductor::songPosition, -2500 + STEP_MS);
    const std::string suffix = ".ogg";
    struct Event {
        int32_t step;
        const char* sound;
        const char* image;
    };
    const Event events[] = {
        {64, "intro3", nullptr}, {128, "intro2", "ready"}, {192, "intro1", "set"}, {256, "introGo", "go"}};
    // n is the number of frames run so far, starting at 1 for the one that entering ran. Each pass
    // stops one frame short of the event, checks that the sound is absent, then runs the last
    // frame: for the first event 62 frames bring n to 63 and one more to 64.
    int32_t n = 1;
    for (const Event& e : events) {
        harness.steps(e.step - 1 - n);
        n = e.step - 1;
        EXPECT_EQ(playedCount(game::Paths::sound(e.sound)), 0) << e.sound << " not yet";
        harness.step();
        ++n;
        EXPECT_EQ(playedCount(game::Paths::sound(e.sound)), 1) << e.sound;
        if (e.image) {
            const auto sprites = countInSprites(play, e.image);
            ASSERT_EQ(sprites.size(), 1u) << e.image;
            EXPECT_EQ(sprites[0]->scrollFactor->x, 0);
            // Centred, then 100 px lower; the tween only fades it.
            EXPECT_EQ(sprites[0]->x, (1280 - PlayStateHarness::COUNTDOWN_WIDTH) / 2.0) << e.image;
            EXPECT_EQ(sprites[0]->y, (720 - PlayStateHarness::COUNTDOWN_HEIGHT) / 2.0 + 100) << e.image;
        }
        EXPECT_FALSE(play.songStarted);
    }
    // A count-in image lasts one beat and then leaves the screen's members.
    EXPECT_TRUE(countInSprites(play, "ready").empty());
    // "set" appeared on frame 192 and its beat ends on frame 256, the very frame just run, while
    // "go" has only now appeared.
    EXPECT_TRUE(countInSprites(play, "set").empty());
    EXPECT_EQ(countInSprites(play, "go").size(), 1u);

    // n is 256 here, so 63 frames lead to frame 319, one frame before zero: -2500 + 319 * 7.8125 =
    // -7.8125.
    harness.steps(319 - n);
    EXPECT_EQ(Conductor::songPosition, -STEP_MS);
    EXPECT_FALSE(play.songStarted);
    EXPECT_TRUE(play.startingSong);
    harness.step();
    EXPECT_EQ(Conductor::songPosition, 0);
    EXPECT_TRUE(play.songStarted);
    EXPECT_FALSE(play.startingSong);
    // Four ticks showed or sounded something; the fifth falls on the frame that starts the song.
    EXPECT_EQ(play.countdownTick, 5);
    EXPECT_TRUE(play.startTimer->finished);
    ASSERT_TRUE(harness.music());
    EXPECT_TRUE(harness.music()->get_playing());
    EXPECT_EQ(harness.music()->sound(), VzG::sound->cache(game::Paths::inst("tune")));
    EXPECT_TRUE(play.vocals->get_playing());
    EXPECT_NEAR(play.songLength, 8000, 30);
    EXPECT_FALSE(play.allowedToHeadbang);
    harness.steps(64);
    EXPECT_TRUE(countInSprites(play, "go").empty());
}

TEST_F(PlayStateFlowTest, PixelCountdownsOnlyOnTheTwoSchoolStages) {
    const struct {
        const char* stage;
        const char* image;
        // The third row's name only begins like a school stage: it gets the plain picture and
        // sound but still the scale of 6, so the scale follows a looser match than the choice of
        // files.
        const char* sound;
        double scale;
    } cases[] = {
        {"school", "weeb/pixelUI/ready-pixel", "intro2-pixel", 6},
        {"schoolEvil", "weeb/pixelUI/ready-pixel", "intro2-pixel", 6},
        {"schoolish", "ready", "intro2", 6},
        {"stage", "ready", "intro2", 1},
    };
    for (const auto& c : cases) {
        PlayState& play = enter();
        // The stage is changed after the screen is built, so only what the countdown reads at its
        // ticks is affected, not the stage already set up.
        PlayState::curStage = c.stage;
        // With the frame that entering ran this makes 128, the second tick, which shows the
        // "ready" picture and plays its sound.
        harness.steps(127);
        // Keeps what follows the last slash, so "weeb/pixelUI/ready-pixel" becomes "ready-pixel".
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string image = std::string(c.image).substr(std::string(c.image).rfind('/') + 1);
        const auto sprites = countInSprites(play, image);
        ASSERT_EQ(sprites.size(), 1u) << c.stage;
        EXPECT_EQ(sprites[0]->scale->x, c.scale) << c.stage;
        EXPECT_EQ(playedCount(game::Paths::sound(c.sound)), 1) << c.stage;
    }
}

TEST_F(PlayStateFlowTest, PausedInTheStartFrameTheSongWaitsAtZero) {
    PlayState& play = enter();
    // Leaves the screen on frame 319, so the pause set next is already in force during the frame
    // in which the song starts.
    harness.steps(318);
    play.paused = true;
    harness.step();
    ASSERT_TRUE(play.songStarted);
    ASSERT_TRUE(harness.music()) << "the instrumental is loaded even while paused";
    EXPECT_FALSE(harness.music()->get_playing());
    EXPECT_EQ(harness.music()->get_time(), 0);
    EXPECT_FALSE(play.vocals->get_playing());
    // No substate was opened; the call is made directly for its resuming side, which clears the
    // pause and starts the music and the vocals from zero.
    play.closeSubState();
    EXPECT_FALSE(play.paused);
    EXPECT_TRUE(harness.music()->get_playing());
    EXPECT_TRUE(play.vocals->get_playing());
    EXPECT_LT(Conductor::songPosition, 5);
}

TEST_F(PlayStateFlowTest, ResyncOnlyBeyondTwentyMilliseconds) {
    // Both signs are tried on either side of the limit: a lead of exactly 20 ms must leave the
    // position alone, while 20.1 must move it.
    for (const double lead : {20.0, -20.0, 20.1, -20.1}) {
        PlayState& play = enter();
        toSongStart(play);
        // Holding the music exactly to the song's clock keeps the drift at zero on the way, so no
        // earlier resync can disturb the position of 500.
        harness.clock->position = [](double position) { return position; };
        ASSERT_TRUE(harness.stepUntil([&] { return play.curStep == 3; }));
        ASSERT_TRUE(harness.stepUntil([&] { return Conductor::songPosition == 500; }));
        // From here the music reports a time that is off by the lead. At 120 bpm a step lasts 125
        // ms, so the next frame reaches step 4, where the drift is checked.
        harness.clock->position = [lead](double position) { return position + lead; };
        harness.step();
        EXPECT_EQ(play.curStep, 4);
        const bool resynced = std::abs(lead) > 20;
        // A resync first takes over the music's time and the frame is then added: a lead of 20.1
        // gives 520.1 + 7.8125, a lead of 20 just 507.8125.
        EXPECT_EQ(Conductor::songPosition, (resynced ? 500 + lead : 500) + STEP_MS) << lead;
        // Puts the clock's default back before the next pass enters a new song and runs its
        // countdown.
        harness.clock->position = nullptr;
    }
}

TEST_F(PlayStateFlowTest, SubStatesTouchTheSongOnlyWhenPaused) {
    PlayState& play = enter();
    // Frame 101 lies between the first two ticks, so the timer is in the middle of a beat when the
    // substate opens.
    harness.steps(100);
    auto sub = make<game::MusicBeatSubstate>();
    play.openSubState(sub);
    EXPECT_TRUE(play.startTimer->active) << "not paused: the countdown goes on";

    play.paused = true;
    play.openSubState(sub);
    EXPECT_FALSE(play.startTimer->active);
    play.closeSubState();
    EXPECT_TRUE(play.startTimer->active);
    EXPECT_FALSE(play.paused);
    EXPECT_FALSE(harness.music()) << "nothing plays during the countdown";

    toSongStart(play);
    play.paused = true;
    play.openSubState(sub);
    EXPECT_FALSE(harness.music()->get_playing());
    EXPECT_FALSE(play.vocals->get_playing());
    play.closeSubState();
    EXPECT_TRUE(harness.music()->get_playing());
    EXPECT_TRUE(play.vocals->get_playing());
}

TEST_F(PlayStateFlowTest, PausingPublishesThePausedStatus) {
    std::vector<std::string> published;
    // Set before entering, because the first status is published while the song is being entered.
    // The last argument, a number, is ignored; the timer flag appears in the text only when it is
    // set.
    PlayStateLinks::changePresence = [&](const std::string& details, const std::string& state,
                                         const std::string& image, bool timer, double) {
        published.push_back(details + "|" + state + "|" + image + (timer ? "|timer" : ""));
    };
    PlayState& play = enter();
    // The rank is taken from the game's own function for an accuracy of 0, so the expected texts
    // do not depend on how a rank is worded.
    const std::string rank = game::Ratings::GenerateLetterRank(0);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.front(), "Freeplay Tune (Normal) " + rank + "|\nAcc: 0% | Score: 0 | Misses: 0|dad");
    // Drops what entering published, leaving exactly the two statuses of opening and closing the
    // substate to compare.
    published.clear();
    play.paused = true;
    play.openSubState(make<game::MusicBeatSubstate>());
    play.closeSubState();
    EXPECT_EQ(published, (std::vector<std::string>{"PAUSED on Tune (Normal) " + rank +
                                                       "|Acc: 0% | Score: 0 | Misses: 0|dad",
                                                   "Freeplay|Tune (Normal) " + rank + "|dad"}));
}

TEST_F(PlayStateFlowTest, TheCutsceneSongOpensWithItsVideoOnce) {
    // Without a dialogue box nothing holds back the second screen, so its countdown can be checked
    // right after the switch.
    PlayStateLinks::dialogueBox = nullptr;
    PlayState::isStoryMode = true;
    PlayState::playCutscene = true;
    PlayState::storyPlaylist = {"Opening Act"};
    PlayState& play = enter("Opening Act");
    EXPECT_EQ(videos, std::vector<std::string>{"assets/videos/FINAL_CUTSCENE_ONE.webm"});
    // The flag is cleared on the first entry; that is why the follow-up screen, built from the
    // same song, does not ask for the video again.
    EXPECT_FALSE(PlayState::playCutscene);
    EXPECT_FALSE(play.camHUD->visible);
    EXPECT_FALSE(play.camGame->visible);
    EXPECT_FALSE(play.startedCountdown);
    ASSERT_NE(dynamic_cast<PlayState*>(videoNext.get()), nullptr);
    EXPECT_EQ(harness.requested(), videoNext.get());
    // The follow-up screen plays the song again, without the video.
    harness.step();
    EXPECT_EQ(videos.size(), 1u);
    EXPECT_TRUE(harness.play()->startedCountdown) << "no dialogue box: the countdown starts at once";
}

TEST_F(PlayStateFlowTest, TheBlackScreenIntroEndsInTheCountdown) {
    PlayState::isStoryMode = true;
    PlayState& play = enter("Rimefall Dreadmere");
    EXPECT_FALSE(play.camHUD->visible);
    EXPECT_FALSE(play.startedCountdown);
    // Together with the frame from entering this is 14 frames, about 109 ms, by which time the
    // camera has been moved and zoomed in. The display comes back after that and the countdown
    // last, so the waits below have to keep this order.
    harness.steps(13);
    EXPECT_EQ(play.camFollow->y, -2050);
    EXPECT_EQ(VzG::camera->zoom, 1.5);
    ASSERT_TRUE(harness.stepUntil([&] { return play.camHUD->visible; }, 120));
    EXPECT_FALSE(play.startedCountdown);
    ASSERT_TRUE(harness.stepUntil([&] { return play.startedCountdown; }, 400));
    EXPECT_EQ(VzG::camera->zoom, play.defaultCamZoom);
}

TEST_F(PlayStateFlowTest, TheScriptHostSeesTheSongThroughItsHooks) {
    Ref<RecordingHost> host;
    // The hook runs inside enter, so the captured host is filled by the time enter returns; the
    // expectation on the eight arrows checks that they are built before the script host.
    PlayStateLinks::createModchartState = [&] {
        // The host reads the strum arrows as it is made.
        EXPECT_EQ(PlayState::strumLineNotes->length, 8);
        host = make<RecordingHost>();
        return Ref<game::ModchartHost>(host);
    };
    // "Sire Fray" keeps its script and data under "sirefray".
    PlayState& play = enter("Sire Fray");
    EXPECT_TRUE(play.executeModchart);
    ASSERT_TRUE(host);
    // Entering has already run a frame, yet only "start" is recorded: the per-frame calls begin
    // with the song.
    EXPECT_EQ(host->calls, std::vector<std::string>{"start Sire Fray"});
    toSongStart(play);
    harness.clock->position = [](double position) { return position; };
    ASSERT_TRUE(harness.stepUntil([&] { return play.curStep == 1; }));
    // Every frame of the song also feeds the host its globals and its "update" hook.
    std::vector<std::string> stepCalls;
    // Searching for "tep" finds both "curStep" and "stepHit", whatever the case of the first
    // letter, and drops the per-frame calls that would swamp the list.
    for (const std::string& call : host->calls)
        if (call.find("tep") != std::string::npos || call.starts_with("start")) stepCalls.push_back(call);
    EXPECT_EQ(stepCalls, (std::vector<std::string>{"start Sire Fray", "set curStep 1", "stepHit 1"}));
    // The hook's argument is the frame's length in seconds: 1/128 is 0.0078125.
    EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "update 0.0078125"), host->calls.end());
    play.endSong();
    EXPECT_EQ(host->calls.back(), "die");
    EXPECT_FALSE(PlayState::luaModchart);
}

TEST_F(PlayStateFlowTest, SongsWithoutAScriptMakeNoHost) {
    bool asked = false;
    PlayStateLinks::createModchartState = [&] {
        asked = true;
        return Ref<game::ModchartHost>();
    };
    PlayState& play = enter();
    EXPECT_FALSE(play.executeModchart);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(PlayState::luaModchart);
}

TEST_F(PlayStateFlowTest, FreePlayEndRunsOnce) {
    PlayState& play = enter("Sire Fray");
    // Score and note times are written straight into the screen, so the end of the song has known
    // values to save without a single note being played.
    play.songScore = 1234;
    play.saveNotes = {10.5, 20.25};
    toSongStart(play);
    play.endSong();
    // The second call must change nothing; the count of one replay below would show a repeated
    // save.
    play.endSong();
    EXPECT_EQ(harness.requested(), freeplay.get());
    const std::vector<std::string> written = game::Replay::listReplays();
    ASSERT_EQ(written.size(), 1u);
    const Ref<game::Replay> replay = game::Replay::LoadReplay(written[0]);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->replay["songNotes"].getArray()->size(), 2u);
    // The score is filed under the name "Sirefray", not under the song's title with its space, and
    // under difficulty 1.
    EXPECT_EQ(game::Highscore::getScore("Sirefray", 1), 1234);
    EXPECT_FALSE(play.canPause);
    EXPECT_EQ(harness.music()->get_volume(), 0);
    EXPECT_EQ(play.vocals->get_volume(), 0);
}

TEST_F(PlayStateFlowTest, AnInvalidScoreIsNotSaved) {
    PlayState& play = enter();
    // Changed on the shared song after entering, since the flag is looked at when the song ends.
    // The exit to free play has to happen all the same.
    PlayState::SONG->validScore = false;
    play.songScore = 77;
    play.endSong();
    EXPECT_EQ(game::Highscore::getScore("Tune", 1), 0);
    EXPECT_EQ(harness.requested(), freeplay.get());
}

TEST_F(PlayStateFlowTest, OffsetTimingReturnsToTheOptions) {
    PlayState::offsetTesting = true;
    PlayState& play = enter();
    // The measured offset is handed over through the save: ending the song stores it under
    // "offset" and clears the static, so the next song is an ordinary one.
    play.offsetTest = -17.5;
    play.endSong();
    EXPECT_EQ(harness.requested(), options.get());
    EXPECT_FALSE(PlayState::offsetTesting);
    EXPECT_EQ(VzG::save->data["offset"].asFloat(), -17.5);
    EXPECT_EQ(harness.music()->sound(), VzG::sound->cache(game::Paths::music("freakyMenu")));
    EXPECT_TRUE(harness.music()->looped);
}

TEST_F(PlayStateFlowTest, StoryNextSongKeepsTheWeekGoing) {
    PlayState::isStoryMode = true;
    // "Next Song" exists only as a "-hard" file, so this has to be 2 for the next chart to load.
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = {"Tune", "Next Song"};
    PlayState::campaignScore = 100;
    PlayState& play = enter();
    play.songScore = 50;
    play.endSong();
    // The finished song is taken off the front of the playlist, and what is then in front is
    // loaded: 100 + 50 points are carried along.
    EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"Next Song"});
    EXPECT_EQ(PlayState::campaignScore, 150);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Next Song");
    ASSERT_TRUE(harness.requested());
    EXPECT_NE(dynamic_cast<PlayState*>(harness.requested()), nullptr);
    EXPECT_NE(harness.requested(), &play);
    EXPECT_EQ(PlayState::prevCamFollow, play.camFollow);
    EXPECT_TRUE(vudizi::addons::transition::VzTransitionableState::skipNextTransIn);
    EXPECT_TRUE(videos.empty());

    // The next screen takes the camera target over and keeps the week's statics.
    const Ref<vudizi::VzObject> target = play.camFollow;
    // This frame switches screens. From here on play is only compared by address and not read, and
    // the camera target was put in a Ref beforehand so that it outlives the old screen.
    harness.step();
    ASSERT_TRUE(harness.play());
    EXPECT_NE(harness.play(), &play);
    EXPECT_EQ(harness.play()->camFollow, target);
    EXPECT_FALSE(PlayState::prevCamFollow);
    EXPECT_EQ(PlayState::campaignScore, 150);
    EXPECT_EQ(harness.play()->curSong, "Next Song");
}

// Into a song, out to free play and into the song again: the pictures the song let go wait,
// within the cache's budget, and the next entry takes them back instead of reading them again.
TEST_F(PlayStateFlowTest, ASwitchIntoASongAndBackKeepsTheCacheWithinItsBudget) {
    // A budget of zero would keep nothing back, so the test first makes sure there is room to keep
    // the pictures of a screen that was left.
    auto& cache = *vudizi::VzG::bitmap;
    ASSERT_GT(cache.keptBudget, 0u);
    PlayState& first = enter();
    toSongStart(first);
    // Holding the graphic here keeps its address from being reused, so finding the same pointer
    // later really means the same picture came back.
    const Ref<vudizi::graphics::VzGraphic> bar = first.healthBarBG->graphic;
    ASSERT_TRUE(bar);
    first.endSong();
    harness.step();
    ASSERT_EQ(harness.current(), freeplay.get());
    EXPECT_GT(cache.keptCount(), 0u);
    EXPECT_LE(cache.keptBytes(), cache.keptBudget);
    EXPECT_FALSE(cache.get(bar->key)) << "out of the cache while no screen uses it";

    PlayState& again = enter();
    EXPECT_EQ(again.healthBarBG->graphic, bar) << "the health bar's picture taken back, not read again";
    // The Ref in this test keeps the graphic object alive but says nothing about its pixels, so
    // they are checked separately.
    EXPECT_FALSE(bar->get_bitmap()->disposed());
    EXPECT_LE(cache.keptBytes(), cache.keptBudget);
}

TEST_F(PlayStateFlowTest, StoryNextSongCanOpenWithItsVideo) {
    PlayState::isStoryMode = true;
    // Difficulty 1 matches the plain "gearwheel-carousel.json" written by the fixture.
    PlayState::storyDifficulty = 1;
    PlayState::storyPlaylist = {"Tune", "Gearwheel Carousel"};
    PlayState& play = enter();
    play.endSong();
    EXPECT_EQ(videos, std::vector<std::string>{"assets/videos/cutscene_2_final.webm"});
    EXPECT_NE(dynamic_cast<PlayState*>(videoNext.get()), nullptr);
}

TEST_F(PlayStateFlowTest, TheCutsceneSongClosesWithItsEndDialogue) {
    std::function<void()> finish;
    std::vector<std::string> lines;
    Ref<vudizi::VzBasic> box;
    // Called twice in this test, for the opening and for the closing dialogue. It keeps the
    // callback instead of running it, so the test decides when a dialogue ends; lines and box hold
    // what the latest call brought.
    PlayStateLinks::dialogueBox = [&](bool talkingRight, const std::vector<std::string>& text,
                                      std::function<void()> finished) {
        EXPECT_FALSE(talkingRight);
        lines = text;
        finish = std::move(finished);
        box = make<vudizi::VzObject>();
        return box;
    };
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = {"Opening Act", "Next Song"};
    PlayState& play = enter("Opening Act");
    ASSERT_TRUE(finish);
    EXPECT_TRUE(play.inCutscene) << "the opening dialogue holds the countdown";
    EXPECT_FALSE(play.startedCountdown);
    finish();
    EXPECT_TRUE(play.startedCountdown);

    // Emptied so that the check after endSong proves a second dialogue was made and is not
    // satisfied by the first callback.
    finish = nullptr;
    ASSERT_TRUE(PlayState::boyfriend);
    EXPECT_FALSE(PlayState::boyfriend->stunned);
    // Both flags are raised by hand so that finding them lowered afterwards shows that ending the
    // song cleared them.
    play.camZooming = true;
    play.resyncingVocals = true;
    play.endSong();
    ASSERT_TRUE(finish);
    EXPECT_EQ(lines, (std::vector<std::string>{":dad:Well played.", ":bf:Beep."}));
    EXPECT_TRUE(isMember(play, box));
    EXPECT_EQ(box->get_cameras()->front(), play.camHUD);
    EXPECT_TRUE(play.paused);
    EXPECT_TRUE(play.inCutscene);
    EXPECT_FALSE(play.camZooming);
    EXPECT_FALSE(play.resyncingVocals);
    EXPECT_TRUE(PlayState::boyfriend->stunned) << "the player takes no misses under the dialogue";
    // With no switch pending the requested screen equals the current one; only the callback below
    // moves the week on.
    EXPECT_EQ(harness.requested(), harness.current()) << "the screen stays for the dialogue";
    finish();
    EXPECT_NE(dynamic_cast<PlayState*>(harness.requested()), nullptr);
    EXPECT_EQ(PlayState::SONG->song, "Next Song");
}

TEST_F(PlayStateFlowTest, EndOfTheWeek) {
    // The rows fit unlocking entry week + 1, held to the last index: week 0 opens entry 1, week 2
    // of a list of three opens entry 2, and an empty list stays empty. The last row is the song
    // that also ends in the credits.
    const struct {
        const char* title;
        int32_t week;
        std::vector<bool> before, after;
        bool credits;
    } cases[] = {
        {"Tune", 0, {true, false, false}, {true, true, false}, false},
        {"Tune", 2, {true, true, false}, {true, true, true}, false},
        {"Tune", 1, {}, {}, false},
        {"Everfixed", 1, {true, false}, {true, true}, true},
    };
    for (const auto& c : cases) {
        // Statics, save and recorded videos outlive a screen, so each pass sets its starting
        // values again before entering.
        videos.clear();
        PlayState::isStoryMode = true;
        PlayState::storyWeek = c.week;
        PlayState::storyPlaylist = {c.title};
        PlayState::campaignScore = 10;
        StoryMenuState::weekUnlocked = c.before;
        harness.setSave("beatVexlin", Dynamic(false));
        PlayState& play = enter(c.title);
        play.songScore = 5;
        play.endSong();
        EXPECT_EQ(StoryMenuState::weekUnlocked, c.after) << c.title << c.week;
        const Dynamic& saved = VzG::save->data["weekUnlocked"];
        ASSERT_TRUE(saved.isArray());
        EXPECT_EQ(saved.getArray()->size(), c.after.size());
        EXPECT_EQ(PlayState::campaignScore, 15);
        EXPECT_EQ(game::Highscore::getWeekScore(c.week, 1), 15);
        // Holds for the credits row too, because the video hook returns the screen that follows
        // the video.
        EXPECT_EQ(harness.requested(), storyMenu.get());
        EXPECT_EQ(harness.music()->sound(), VzG::sound->cache(game::Paths::music("freakyMenu")));
        EXPECT_EQ(VzG::save->data["beatVexlin"].asBool(), c.credits);
        EXPECT_EQ(videos.size(), c.credits ? 1u : 0u);
        if (c.credits) {
            EXPECT_EQ(videos[0], "assets/videos/vexlin credits sequence update.webm");
        }
        // Lets the switch to the story menu happen before the next pass enters its song.
        harness.step();
    }
}

TEST_F(PlayStateFlowTest, AWatchedReplayGivesThePlayerTheirSettingsBack) {
    // Leaves the settings of the replay in the save while it is watched. All three values differ
    // from the player's own, so the checks after endSong can tell a restored setting from an
    // untouched one.
    gametest::watchAReplay(harness);
    PlayState& play = enter();
    EXPECT_TRUE(VzG::save->data["botplay"].asBool());
    EXPECT_EQ(VzG::save->data["scrollSpeed"].asFloat(), 3.1);
    EXPECT_FALSE(VzG::save->data["downscroll"].asBool());
    play.endSong();
    EXPECT_FALSE(VzG::save->data["botplay"].asBool());
    EXPECT_EQ(VzG::save->data["scrollSpeed"].asFloat(), 2.3);
    EXPECT_TRUE(VzG::save->data["downscroll"].asBool());
    EXPECT_TRUE(game::Replay::listReplays().empty()) << "watching writes no replay";
}

TEST_F(PlayStateFlowTest, FrameCapsAboveTheLimit) {
    harness.setSave("fpsCap", Dynamic(300));
    PlayState& play = enter();
    // The base screen's construction, which runs last, puts the saved cap back over the 800.
    EXPECT_EQ(game::Main::get().getFPSCap(), 300);
    // Leaving the song lowers the running cap to 290 but not the saved one, so the player's choice
    // of 300 is still there afterwards.
    play.endSong();
    EXPECT_EQ(game::Main::get().getFPSCap(), 290);
    EXPECT_EQ(VzG::save->data["fpsCap"].asFloat(), 300);
}

} // namespace
