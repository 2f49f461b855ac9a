/*
 * Puts a VzSound through loading, playback, looping, completion, volume, focus, panning and
 * teardown, checking its state after each step. Sounds come from fresh() or loaded(), which record
 * them so that the fixture can destroy them after the test. Tests that need time to pass wait in
 * until(), which pumps and updates the sound as long as it is active. A playing channel keeps
 * moving between two statements, so its position is checked as a range, not as an exact value.
 */
#include "engine/system/VzSound.h"

#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/system/VzSoundGroup.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundTransform.h"
#include "tests/engine/system/SoundFixture.h"

#include <gtest/gtest.h>

#include <optional>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::system::VzSound;
using vudizi::system::VzSoundGroup;

namespace {

// Each test gets its own SoundFrontEnd, so a volume or mute set through VzG::sound does not carry
// over into the next test.
class VzSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        VzG::sound = make<vudizi::system::frontEnds::SoundFrontEnd>();
        // Built by the first test and shared by the later ones. The argument is in seconds while
        // sound times are in milliseconds: 1.0 here is a get_length() of 1000.
        if (!tone) tone = vztest::toneSound(1.0);
    }
    // A playing channel keeps its sound alive through its listener: stop everything the test made.
    void TearDown() override {
        // Dropping the references alone would not end playback, hence destroy() first. A test may
        // already have destroyed its sound, so this relies on destroy() being repeatable.
        for (const auto& sound : made) sound->destroy();
        made.clear();
        VzG::staticInit();
    }

    // loaded() goes through here too. A sound made any other way would be missed by TearDown.
    Ref<VzSound> fresh() {
        made.push_back(make<VzSound>());
        return made.back();
    }

    Ref<VzSound> loaded(bool looped = false, bool autoDestroy = false,
                        VzSound::Callback onComplete = nullptr) {
        auto sound = fresh();
        sound->loadEmbedded(tone, looped, autoDestroy, std::move(onComplete));
        return sound;
    }

    // Updates the sound as the front end does: only while it is active.
    static bool until(const Ref<VzSound>& sound, const std::function<bool()>& done) {
        // Callers assert on the result, so a state that is never reached fails the test there
        // instead of confusing the checks after it.
        return vztest::pumpUntil(done, [&] {
            if (sound->active) sound->update(0.01);
        });
    }

    std::vector<Ref<VzSound>> made;
    // Let go before the sound system's statics are torn down at exit.
    static void TearDownTestSuite() { tone = nullptr; }
    static inline Ref<platform::Sound> tone;
};

// Loading is what makes a sound exist; play() alone cannot.
TEST_F(VzSoundTest, NewAndLoadedSounds) {
    auto sound = fresh();
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    sound->play();
    EXPECT_FALSE(sound->get_playing()) << "a sound that does not exist never starts";

    sound->loadEmbedded(nullptr);
    EXPECT_FALSE(sound->exists) << "a null asset leaves the sound as it was";

    sound->loadEmbedded(tone);
    EXPECT_TRUE(sound->exists);
    EXPECT_DOUBLE_EQ(sound->get_length(), 1000);
    // A load sets the end time to the full length, and the sound stays inactive until it is
    // played.
    ASSERT_TRUE(sound->endTime.has_value());
    EXPECT_DOUBLE_EQ(*sound->endTime, 1000);
    EXPECT_FALSE(sound->active);
}

TEST_F(VzSoundTest, PlayPauseResumeAndSetTime) {
    auto sound = loaded();
    sound->play();
    ASSERT_TRUE(sound->get_playing());
    EXPECT_TRUE(sound->active);
    EXPECT_FALSE(sound->endTime.has_value()) << "a plain play clears the end time";
    // Kept only to compare identity: the same pointer after the second play() means that no new
    // channel was started.
    const platform::SoundChannel* first = sound->channel().get();
    sound->play();
    EXPECT_EQ(sound->channel().get(), first) << "play on a playing sound does nothing";

    // Waiting past 20 gives pause() a position other than 0 to keep. The channel may advance
    // between the reading and the pause, so the later check is "at least", not "equal".
    ASSERT_TRUE(until(sound, [&] { return sound->get_time() > 20; }));
    const double before = sound->get_time();
    sound->pause();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->active);
    EXPECT_TRUE(sound->paused());
    EXPECT_GE(sound->get_time(), before) << "paused at the channel position";

    // set_time() depends on the state. On a paused sound it moves the resume point, on a playing
    // one it restarts the channel, and on a stopped one the next play() overrides it with its own
    // start time.
    sound->set_time(500);
    EXPECT_DOUBLE_EQ(sound->get_time(), 500);
    EXPECT_FALSE(sound->get_playing()) << "setting the time of a paused sound moves the resume point";
    sound->play();
    ASSERT_TRUE(sound->get_playing());
    EXPECT_GE(sound->channel()->get_position(), 500);
    // The 200 ms of room covers playback between the call and the reading, yet is tight enough to
    // rule out a wrong start. Below, a limit of 400 proves a jump back, since the channel was
    // already at 500 or more.
    EXPECT_LT(sound->channel()->get_position(), 700);

    sound->set_time(200);
    ASSERT_TRUE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_time(), 200);
    EXPECT_GE(sound->channel()->get_position(), 200);
    EXPECT_LT(sound->channel()->get_position(), 400) << "the channel restarted at the new time";

    sound->play(true, 100);
    EXPECT_GE(sound->channel()->get_position(), 100);
    EXPECT_LT(sound->channel()->get_position(), 300) << "a forced play restarts at its start time";

    sound->stop();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_time(), 0);
    EXPECT_TRUE(sound->exists);

    sound->set_time(300);
    EXPECT_DOUBLE_EQ(sound->get_time(), 300);
    sound->play(false, 50);
    EXPECT_DOUBLE_EQ(sound->get_time(), 50) << "a stopped sound starts at the start time, not at time";
}

TEST_F(VzSoundTest, LoopsBetweenLoopTimeAndEndTime) {
    // The sound starts at 150, but each loop goes back to loopTime: 150 to 260 first, then 200 to
    // 260 again and again.
    int completions = 0;
    std::vector<double> restartTimes;
    Ref<VzSound> sound;
    // The variable is declared before this assignment because the callback captures it by
    // reference and reads it once the sound plays.
    sound = loaded(true, false, [&] {
        ++completions;
        EXPECT_TRUE(sound->get_playing()) << "onComplete runs while the sound still plays";
    });
    sound->loopTime = 200;
    sound->play(false, 150, 260);
    ASSERT_TRUE(until(sound, [&] {
        // Runs between updates and notes the time once for a new completion: at the first one the
        // list has size 0 and completions is 1, so a time is added. A restart at 150 would fail
        // the lower bound below.
        if (static_cast<int>(restartTimes.size()) < completions) restartTimes.push_back(sound->get_time());
        return completions >= 3;
    }));
    ASSERT_TRUE(sound->get_playing());
    ASSERT_TRUE(sound->endTime.has_value());
    // Without it the second pass would run on to the end of the tone at 1000.
    EXPECT_DOUBLE_EQ(*sound->endTime, 260) << "the end time survives the loop";
    for (double t : restartTimes) {
        EXPECT_GE(t, 200);
        EXPECT_LT(t, 260);
    }
    // The callback refers to locals of this test, which are gone by TearDown, so playback ends
    // while they still exist.
    sound->stop();
}

// Covers both ways to complete: the channel running out, and update() reaching an end time.
// Starting at 930 leaves only 70 ms of the tone to wait for.
TEST_F(VzSoundTest, CompletionRunsOnceAndAutoDestroyResets) {
    int completions = 0;
    Ref<VzSound> sound;
    sound = loaded(false, true, [&] {
        ++completions;
        EXPECT_TRUE(sound->exists) << "onComplete runs before the reset";
    });
    // No end time: the channel's own end completes it.
    sound->play(false, 930);
    ASSERT_TRUE(until(sound, [&] { return completions > 0; }));
    // The condition is never true, so this pumps up to its limit and gives a wrong second
    // completion the chance to show.
    vztest::pumpUntil([] { return false; },
                      [&] {
                          if (sound->active) sound->update(0.01);
                      },
                      120);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->active);
    EXPECT_FALSE(sound->onComplete) << "the reset dropped the callback";

    // With an end time the update completes it; without autoDestroy it stays loaded at 0.
    int ends = 0;
    auto kept = loaded(false, false, [&] { ++ends; });
    // Ends at 40, far from the tone's own end at 1000, so only the end time can have completed it.
    kept->play(false, 0, 40);
    ASSERT_TRUE(until(kept, [&] { return ends > 0; }));
    vztest::pumpUntil([] { return false; },
                      [&] {
                          if (kept->active) kept->update(0.01);
                      },
                      100);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(kept->exists);
    EXPECT_FALSE(kept->get_playing());
    EXPECT_DOUBLE_EQ(kept->get_time(), 0);
}

TEST_F(VzSoundTest, EffectiveVolumeThroughFrontEndGroupAndMute) {
    auto sound = loaded();
    auto group = make<VzSoundGroup>(0.5);
    EXPECT_TRUE(group->add(sound));
    EXPECT_FALSE(group->add(sound));
    sound->set_volume(0.8);
    VzG::sound->set_volume(0.5);
    sound->updateTransform();
    // Front end 0.5 times group 0.5 times the sound's own 0.8 gives 0.2.
    EXPECT_DOUBLE_EQ(sound->transform()->volume, 0.5 * 0.5 * 0.8);

    sound->play();
    // The flag is assigned directly, so the sound picks it up only at its next update().
    VzG::sound->muted = true;
    sound->update(0.01);
    EXPECT_DOUBLE_EQ(sound->transform()->volume, 0);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.8) << "muting leaves the sound's own volume";
    EXPECT_DOUBLE_EQ(sound->channel()->get_soundTransform()->volume, 0);
    VzG::sound->muted = false;
    sound->update(0.01);
    EXPECT_DOUBLE_EQ(sound->channel()->get_soundTransform()->volume, 0.2);

    group->set_volume(1.0);
    // Now 0.5 times 1.0 times 0.8, with no update() in between.
    EXPECT_DOUBLE_EQ(sound->transform()->volume, 0.4) << "the group's setter reapplies its members";

    struct Case {
        double value;
        double stored;
    };
    // Values are clamped to 0 to 1 when stored, but the return value is the raw argument: 1.5
    // stores 1.0 and returns 1.5.
    for (const Case c : {Case{1.5, 1.0}, Case{-1, 0.0}, Case{0.25, 0.25}}) {
        EXPECT_DOUBLE_EQ(sound->set_volume(c.value), c.value) << "the setter returns what was passed";
        EXPECT_DOUBLE_EQ(sound->get_volume(), c.stored);
    }
    sound->stop();
}

// Membership is held on both sides, in the group's list and in the sound, and a change made from
// either side must update both and the volume.
TEST_F(VzSoundTest, GroupMembershipStaysInStep) {
    auto sound = loaded();
    auto first = make<VzSoundGroup>();
    auto second = make<VzSoundGroup>(0.5);
    sound->set_group(first);
    ASSERT_EQ(first->sounds.size(), 1u);
    second->add(sound);
    EXPECT_TRUE(first->sounds.empty()) << "moving to another group leaves the first";
    ASSERT_EQ(second->sounds.size(), 1u);
    EXPECT_EQ(sound->get_group(), second);
    EXPECT_DOUBLE_EQ(sound->transform()->volume, 0.5);
    second->remove(sound);
    EXPECT_TRUE(second->sounds.empty());
    EXPECT_EQ(sound->get_group(), nullptr);
    EXPECT_DOUBLE_EQ(sound->transform()->volume, 1.0);
}

// Both sounds get the same focus calls and differ only in the earlier pause(), so each must
// remember whether it was focus loss that stopped it.
TEST_F(VzSoundTest, FocusResumesOnlyWhatTheGameHadNotPaused) {
    auto paused = loaded();
    auto playing = loaded();
    paused->play();
    paused->pause();
    playing->play();
    paused->onFocusLost();
    playing->onFocusLost();
    EXPECT_FALSE(playing->get_playing());
    paused->onFocus();
    playing->onFocus();
    EXPECT_FALSE(paused->get_playing());
    EXPECT_TRUE(playing->get_playing());
    playing->stop();
}

TEST_F(VzSoundTest, NoChannelMeansTheSoundStopsExisting) {
    // A separate tone, because closing the shared one would break the other tests. It is closed
    // after the load, so the sound exists until play() fails to get a channel.
    auto closed = vztest::toneSound(0.2);
    auto sound = fresh();
    sound->loadEmbedded(closed);
    closed->close();
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->active);
}

TEST_F(VzSoundTest, AssetIdsThatAreNotSoundsLoadNothing) {
    vztest::TestSoundLibrary library;
    library.add("music/song", tone, "MUSIC");
    // The same tone under another type shows that the type string decides, not the data.
    library.add("images/logo", tone, "IMAGE");
    auto sound = fresh();
    sound->loadEmbedded("music/song");
    EXPECT_EQ(sound->sound(), tone) << "a MUSIC asset serves when there is no SOUND asset";
    sound->loadEmbedded("images/logo");
    // Unlike a null asset, an id of the wrong type still leaves the sound existing, but with no
    // asset and a length of 0.
    EXPECT_TRUE(sound->exists);
    EXPECT_EQ(sound->sound(), nullptr);
    EXPECT_DOUBLE_EQ(sound->get_length(), 0);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
}

TEST_F(VzSoundTest, ProximityScalesAndPans) {
    auto target = make<vudizi::VzObject>(0, 0, 10, 10);
    struct Case {
        double targetX;
        double factor;
        double pan;
    };
    // The y values match, so the distance is targetX - 100 and the radius is 100. At 150 the
    // factor is 1 - 50/100 = 0.5 and the pan -50/100 = -0.5; at 400 both are clamped, to 0 and -1.
    for (const Case c :
         {Case{100, 1.0, 0.0}, Case{150, 0.5, -0.5}, Case{200, 0.0, -1.0}, Case{400, 0.0, -1.0}}) {
        auto sound = loaded();
        sound->proximity(100, 50, target, 100, true);
        // Moved after proximity() was set up, so update() has to read the target's current
        // position.
        target->x = c.targetX;
        target->y = 50;
        sound->play();
        sound->update(0.01);
        EXPECT_NEAR(sound->getActualVolume(), c.factor, 1e-12) << c.targetX;
        EXPECT_NEAR(sound->get_pan(), c.pan, 1e-12) << c.targetX;
        sound->stop();
    }
}

// kill() leaves an object that can be loaded again, while destroy() also drops its transform and
// asset. A second destroy() and toString() must still work afterwards.
TEST_F(VzSoundTest, KillStopsAndDestroyDropsEverything) {
    auto sound = loaded();
    sound->play();
    sound->kill();
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    sound->loadEmbedded(tone);
    EXPECT_TRUE(sound->exists) << "a later load revives it";
    sound->play();
    sound->destroy();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(sound->transform(), nullptr);
    EXPECT_EQ(sound->sound(), nullptr);
    sound->destroy();
    EXPECT_NE(sound->toString().find("playing"), std::string::npos);
}

} // namespace
