/*
 * Plays short generated clips through the shared video player and checks how VideoState follows
 * it: sound, pause, skipping by a held key, the end, and files that are missing or broken. Time is
 * fully in the test's hands: fakeMs is the player's clock, broadcast() lets the player look at it,
 * and step() runs the game. The player is made once, when the harness starts, and is reached
 * through GlobalVideo's statics, so the start-up clip must be on disk before the harness is built.
 * Each test leaves for the state in next, and leftFor() tells whether it did.
 */
#include "source/cutscenes/VideoState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Trace.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/rhythm/Main.h"
#include "tests/source/cutscenes/VideoClock.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/OggTone.h"
#include "tests/support/WebmClip.h"
#include "video/WebmPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using game::GlobalVideo;
using game::VideoState;
using game::WebmHandler;
using gametest::MainHarness;
using video::WebmPlayer;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace key = vudizi::input;

namespace {

using gametest::fakeMs;
using gametest::fakeTimer;
void quietVideoLog(std::string_view, const vudizi::SourceLocation&) {}

TEST(GlobalVideoTest, TheLetterboxFitsTheGameIntoTheStage) {
    struct Case {
        int w, h;
        double left, top, width, height;
    };
    // The game is 1280 by 720. On 1920 x 1200 the smaller ratio is 1920 / 1280 = 1.5, giving 1920
    // x 1080 and (1200 - 1080) / 2 = 60 above; on 2000 x 720 the ratio is 1, which leaves (2000 -
    // 1280) / 2 = 360 at the left.
    for (const Case c : {Case{1920, 1080, 0, 0, 1920, 1080}, Case{1920, 1200, 0, 60, 1920, 1080},
                         Case{1280, 720, 0, 0, 1280, 720}, Case{2000, 720, 360, 0, 1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MainHarness h(c.w, c.h);
        EXPECT_DOUBLE_EQ(*GlobalVideo::calc(0), c.left);
        EXPECT_DOUBLE_EQ(*GlobalVideo::calc(1), c.top);
        EXPECT_DOUBLE_EQ(*GlobalVideo::calc(2), c.width);
        EXPECT_DOUBLE_EQ(*GlobalVideo::calc(3), c.height);
        // Only 0 to 3 name a value: left, top, width, height. Other indices give an empty result.
        EXPECT_FALSE(GlobalVideo::calc(4));
        EXPECT_FALSE(GlobalVideo::calc(-1));
    }
}

class VideoStateTest : public testing::Test {
protected:
    void SetUp() override {
        vudizi::setTraceFunction(&quietVideoLog);
        // The statics are set up first, so the fake timer put in afterwards stays. fakeMs is
        // shared by the whole program and has to be set again for each test.
        WebmPlayer::staticInit();
        WebmPlayer::timer = &fakeTimer;
        fakeMs = 1000;
        const auto videos = assets.dir.path() / "assets/videos";
        std::filesystem::create_directories(videos / "DO NOT DELETE OR GAME WILL CRASH");
        const std::string error =
            vztest::makeWebmClip(videos / "DO NOT DELETE OR GAME WILL CRASH/dontDelete.webm", 16, 16, 2, 10);
        ASSERT_EQ(error, "");
        ASSERT_EQ(vztest::makeWebmClip(videos / "cut.webm", 32, 32, 30, 10), "");
        // The companion text holds the frame count, which has to agree with the 30 frames of the
        // clip.
        std::ofstream(videos / "cut.txt") << "30";
        vztest::OggTone tone;
        tone.seconds = 4;
        writeBytes(videos / "cut.ogg", tone.encode());
        tone.seconds = 1;
        writeBytes(assets.dir.path() / "assets/music/menu.ogg", tone.encode());
        assets.library("default");
        // Built last, and held by pointer for that reason: its construction looks for the start-up
        // clip written above, and without it there is no player.
        harness = std::make_unique<MainHarness>();
    }
    void TearDown() override {
        // The handler is held by a static, so it is destroyed here, while the harness that shows
        // its player still exists.
        if (auto handler = GlobalVideo::getWebm()) handler->destroy();
        harness.reset();
        WebmPlayer::staticInit();
        vudizi::setTraceFunction(nullptr);
    }

    static void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Switches to a cut-scene of the given video, with menu music playing at 0.6.
    Ref<VideoState> start(const std::string& path = "assets/videos/cut.webm") {
        // The volume of 0.6 is what the tests look for again once the cut-scene has muted the
        // music and left.
        VzG::sound->playMusic(std::string("assets/music/menu.ogg"), 0.6);
        next = make<vudizi::VzState>();
        auto state = make<VideoState>(path, next);
        VzG::switchState(state);
        // switchState only asks for the change; this step carries it out, so the cut-scene is the
        // current state on return unless it has already asked to leave.
        step();
        return state;
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) harness->main->game->step();
    }
    static WebmPlayer& player() { return *GlobalVideo::getWebm()->webm; }
    // Sends the frame event straight to the player. Moving fakeMs has no effect on the picture
    // until this is called.
    void broadcast() {
        platform::Event e(platform::Event::ENTER_FRAME);
        player().dispatchEvent(e);
    }
    [[nodiscard]] bool leftFor(const Ref<vudizi::VzState>& state) const {
        // A switch may still be waiting or may already have been made, depending on how many steps
        // ran, so both count as having left.
        return harness->main->game->_requestedState == state || harness->main->game->_state == state;
    }

    gametest::AssetFolder assets;
    std::unique_ptr<MainHarness> harness;
    Ref<vudizi::VzState> next;
};

TEST_F(VideoStateTest, TheStartUpVideoPrimesOneHiddenPlayerThatEveryCutSceneReuses) {
    ASSERT_TRUE(GlobalVideo::isWebm);
    auto handler = GlobalVideo::getWebm();
    ASSERT_TRUE(handler && handler->webm);
    EXPECT_EQ(harness->main->getChildAt(1), handler->webm);
    EXPECT_EQ(handler->webm->name, "WEBM SHIT");
    EXPECT_FALSE(handler->webm->get_visible());
    handler->source(std::string(""));
    EXPECT_EQ(handler->vidPath, WebmHandler::STARTUP_VIDEO) << "an empty path keeps the previous one";

    auto state = start();
    // The cut-scene plays through the very player made at start-up, now holding the 32-pixel clip.
    EXPECT_EQ(&player(), handler->webm.get());
    EXPECT_TRUE(player().playing);
    EXPECT_EQ(player().bitmapData->width(), 32);
    EXPECT_EQ(state->videoFrames, 30);
    ASSERT_TRUE(state->useSound);
    EXPECT_TRUE(state->vidSound->exists) << "the sound is not sent to its end and freed";
    EXPECT_NEAR(state->vidSound->get_time(), 0, 50);
    EXPECT_EQ(VzG::sound->music->get_volume(), 0);
}

TEST_F(VideoStateTest, TheSoundIsPulledBackOnlyWhenMoreThanATenthOfASecondOut) {
    auto state = start();
    step();
    const double length = state->vidSound->get_length();
    struct Case {
        double offset;
        bool moved;
    };
    for (const Case c : {Case{50, false}, Case{200, true}, Case{-90, false}, Case{-150, true}}) {
        // 15 of 30 frames gives a multiplier of 0.5, so the sound belongs at half its length.
        player().renderedCount = 15;
        const double target = length * 0.5;
        state->vidSound->set_time(target + c.offset);
        state->update(1 / 120.0);
        EXPECT_DOUBLE_EQ(state->soundMultiplier, 0.5);
        // The tolerance of 30 ms is below the smallest offset, 50, so a sound that was moved
        // cannot pass for one that was not: 200 out returns to the target, 50 out stays 50 out.
        EXPECT_NEAR(state->vidSound->get_time(), c.moved ? target : target + c.offset, 30) << c.offset;
    }
}

TEST_F(VideoStateTest, APausedPlayerPausesTheSoundAndResumingBringsItBack) {
    auto state = start();
    for (int i = 1; i <= 10; ++i) {
        fakeMs += 100;
        broadcast();
        step();
    }
    // Needed for the last check: at frame 0 the resumed sound would belong at 0, and its return
    // could not be seen.
    ASSERT_GT(player().renderedCount, 0);
    GlobalVideo::getWebm()->pause();
    step();
    EXPECT_TRUE(state->vidSound->paused());
    EXPECT_EQ(state->vidSound->get_time(), 0);
    GlobalVideo::getWebm()->resume();
    step();
    EXPECT_FALSE(state->vidSound->paused());
    EXPECT_GT(state->vidSound->get_time(), 0);
}

TEST_F(VideoStateTest, HoldingAKeyDimsTheVideoAndAfterAHundredStepsLeaves) {
    auto state = start();
    VzG::keys->updateKeyStates(key::VzKey::A, true);
    step();
    EXPECT_DOUBLE_EQ(player().get_alpha(), GlobalVideo::daAlpha1);
    EXPECT_EQ(state->holdTimer, 1);
    step(49);
    EXPECT_EQ(state->holdTimer, 50);
    VzG::keys->updateKeyStates(key::VzKey::A, false);
    step();
    EXPECT_EQ(state->holdTimer, 0) << "a release restarts the count";
    EXPECT_DOUBLE_EQ(player().get_alpha(), GlobalVideo::daAlpha2);

    VzG::keys->updateKeyStates(key::VzKey::A, true);
    // The last held step set the cool-down to 16. The release step, these 5 and the next 9 use up
    // 15; the step after them is the sixteenth and counts as 1.
    step(5);
    EXPECT_EQ(state->holdTimer, 0) << "within the 16-step cool-down a new hold is not counted";
    step(9);
    EXPECT_EQ(state->holdTimer, 0);
    step();
    EXPECT_EQ(state->holdTimer, 1) << "the cool-down set by the last held step has run out";
    step(99);
    EXPECT_EQ(state->holdTimer, 100);
    EXPECT_FALSE(leftFor(next));
    step();
    EXPECT_TRUE(leftFor(next)) << "the 101st held step skips";
    EXPECT_DOUBLE_EQ(VzG::sound->music->get_volume(), 0.6);
    EXPECT_TRUE(VzG::autoPause);
    VzG::keys->updateKeyStates(key::VzKey::A, false);
}

TEST_F(VideoStateTest, WhenTheVideoCompletesTheScreenLeavesInTheSameUpdate) {
    auto state = start();
    // The clip has 30 frames and each round moves the clock 100 ms; 60 rounds is a cap against a
    // player that never stops. No game step runs here, so the state has not yet seen the end.
    for (int i = 0; i < 60 && player().playing; ++i) {
        fakeMs += 100;
        broadcast();
    }
    ASSERT_FALSE(player().playing);
    EXPECT_TRUE(GlobalVideo::getWebm()->ended);
    // A single direct update, to show that hiding the texts, restoring the music and leaving all
    // happen in one call.
    state->update(1 / 120.0);
    EXPECT_FALSE(state->txt->visible);
    EXPECT_FALSE(state->skipTxt->visible);
    EXPECT_FALSE(player().get_visible());
    EXPECT_DOUBLE_EQ(VzG::sound->music->get_volume(), 0.6);
    EXPECT_EQ(state->txt->text, state->pauseText);
    EXPECT_TRUE(leftFor(next));
    EXPECT_FALSE(GlobalVideo::getWebm()->ended) << "the flags are read once";
}

TEST_F(VideoStateTest, MissingCompanionsOrABadFileSkipOnlyWhatNeedsThem) {
    const auto videos = assets.dir.path() / "assets/videos";
    std::filesystem::copy_file(videos / "cut.webm", videos / "bare.webm");
    std::ofstream(videos / "junk.webm") << std::string(3000, 'j');
    // Text that is not a number gives a frame count of 0, the same as having no companion text,
    // and the video still plays.
    std::ofstream(videos / "zero.txt") << "none";
    std::filesystem::copy_file(videos / "cut.webm", videos / "zero.webm");
    // SetUp made this library before the files above existed, hence the second call.
    assets.library("default");

    auto bare = start("assets/videos/bare.webm");
    EXPECT_FALSE(bare->useSound) << "no .ogg: no sound";
    EXPECT_EQ(bare->videoFrames, 0);
    EXPECT_TRUE(player().playing) << "but the video plays";
    step(3);
    EXPECT_FALSE(leftFor(next));

    auto zero = start("assets/videos/zero.webm");
    step(3);
    EXPECT_EQ(zero->videoFrames, 0);
    EXPECT_TRUE(player().playing);

    auto junk = start("assets/videos/junk.webm");
    // start() puts a new state in next each time, so this cannot pass on an earlier cut-scene's
    // exit.
    EXPECT_TRUE(leftFor(next)) << "a file the player cannot open goes straight on";
    EXPECT_DOUBLE_EQ(VzG::sound->music->get_volume(), 0.6);

    auto missing = start("assets/videos/nothing.webm");
    EXPECT_TRUE(leftFor(next));
}

TEST_F(VideoStateTest, WithoutAPlayerACutSceneGoesStraightOn) {
    GlobalVideo::getWebm()->destroy();
    // Destroying the handler is not enough; the statics that refer to it are cleared as well, as
    // if no player had been made.
    GlobalVideo::staticInit();
    auto state = start();
    EXPECT_TRUE(leftFor(next));
    step(2);
    EXPECT_EQ(harness->main->game->_state, next);
}

// Stands outside the fixture because that one's SetUp writes the start-up clip, which must be
// absent here.
TEST(WebmHandlerStartUpTest, AMissingStartUpVideoLeavesNoPlayer) {
    gametest::AssetFolder assets;
    vudizi::setTraceFunction(&quietVideoLog);
    MainHarness h;
    EXPECT_FALSE(GlobalVideo::isWebm);
    EXPECT_FALSE(GlobalVideo::get());
    // The named child is still at index 1, hidden, so the order of the program's children is the
    // same with or without a video.
    EXPECT_EQ(h.main->getChildAt(1)->name, "WEBM SHIT");
    EXPECT_FALSE(h.main->getChildAt(1)->get_visible());
    vudizi::setTraceFunction(nullptr);
}

} // namespace
