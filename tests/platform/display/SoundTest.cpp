/*
 * Exercises sound decoding, playback, completion and loading against generated Ogg tones, so no
 * sound files are needed on disk. Playback runs on a real device clock, and events reach their
 * listeners only through SoundSystem::update, so the tests pump that call in short steps and then
 * check what a CompletionLog or a lambda recorded. The open device and the list of playing
 * channels are shared static state, which the fixture shuts down after each test. Time limits
 * carry some slack because the mixer runs on its own thread.
 */
#include "platform/display/Sound.h"

#include "kit/Error.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"
#include "platform/display/SoundTransform.h"
#include "tests/common/TempDir.h"
#include "tests/platform/display/DeviceClockReference.h"
#include "tests/support/OggTone.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using platform::Event;
using platform::EventListener;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundSystem;
using platform::SoundTransform;
using vudizi::make;
using vudizi::Ref;

namespace {

// Encoded once and shared by the tests. The reference is const, so a test that wants damaged bytes
// must copy them first.
const std::vector<std::uint8_t>& tone2s() {
    static const std::vector<std::uint8_t> bytes = vztest::OggTone{}.encode();
    return bytes;
}

// Counts completion events and keeps the details of the latest one. It is reference counted
// because the listener is built from a Ref to it and a member function.
class CompletionLog : public vudizi::RefCounted {
public:
    void onComplete(Event& e) {
        ++count;
        // Copies the static flag at the moment of the call, so an event raised outside an update
        // would record false.
        insideUpdate = inUpdate;
        target = e.target;
    }
    int count = 0;
    bool insideUpdate = false;
    // Kept only for comparing addresses. It holds no reference, so it must not be dereferenced
    // once the channel may be gone.
    void* target = nullptr;
    static inline bool inUpdate = false;
};

// Runs updates until the clock has moved by the given milliseconds. The sleep of at least 2 ms
// hands time to the mixer thread, so pumpFor(1) normally makes one update and returns a little
// late.
void pumpFor(double ms) {
    const double until = SoundSystem::nowMs() + ms;
    while (SoundSystem::nowMs() < until) {
        CompletionLog::inUpdate = true;
        SoundSystem::update();
        CompletionLog::inUpdate = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class SoundTest : public testing::Test {
protected:
    // The test body's channels and sounds are already released here. Tests that only decode never
    // open a device, so shutdown also runs without a preceding open.
    void TearDown() override { SoundSystem::shutdown(); }
};

} // namespace

TEST_F(SoundTest, DecodesLengthAndFormat) {
    Ref<Sound> mono = Sound::fromBytes(tone2s());
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->sampleRate(), 44100);
    // 88200 frames at 44100 per second make 2 s, hence the length of 2000 ms below.
    EXPECT_EQ(mono->frames(), 88200u);
    EXPECT_DOUBLE_EQ(mono->get_length(), 2000.0);

    Ref<Sound> stereo =
        Sound::fromBytes(vztest::OggTone{.seconds = 0.25, .rate = 22050, .channels = 2}.encode());
    EXPECT_EQ(stereo->channels(), 2);
    // A quarter second at 22050 Hz is 5512.5 frames. Either whole neighbour, 5512 or 5513, gives
    // about 249.98 or 250.02 ms, so the tolerance must cover the rounding.
    EXPECT_NEAR(stereo->get_length(), 250.0, 0.05);
}

TEST_F(SoundTest, BadDataIsAClearError) {
    const std::vector<std::uint8_t>& good = tone2s();
    std::vector<std::uint8_t> flipped = good;
    // XOR with a nonzero mask is sure to change the byte while the size stays the same, so the
    // case shows damage and not truncation.
    flipped[flipped.size() / 2] ^= 0x5a;
    const std::string png = "\x89PNG\r\n\x1a\n....";
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // Data without the Ogg magic, the empty vector included, is reported as not Ogg Vorbis. Data
    // that begins correctly but ends early is reported as truncated, even when a single byte is
    // lacking.
    const std::vector<Case> cases{
        {"empty", {}, "Sound data is not Ogg Vorbis"},
        {"png", {png.begin(), png.end()}, "Sound data is not Ogg Vorbis"},
        {"magic only", {'O', 'g', 'g', 'S'}, "Sound data is truncated"},
        {"half",
         {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
         "Sound data is truncated"},
        {"last byte cut", {good.begin(), good.end() - 1}, "Sound data is truncated"},
        {"damaged page", flipped, "Sound data is corrupt (damaged Ogg page)"},
        {"three channels", vztest::OggTone{.seconds = 0.1, .channels = 3}.encode(),
         "Sound has 3 channels; only mono and stereo play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)Sound::fromBytes(c.bytes);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const vudizi::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(SoundTest, MissingFileNamesThePath) {
    try {
        (void)Sound::fromFile("/nonexistent/x.ogg");
        FAIL() << "no error";
    } catch (const vudizi::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Sound file cannot be read: /nonexistent/x.ogg");
    }
}

TEST_F(SoundTest, PositionAdvancesEveryStepAndNeverBack) {
    ASSERT_TRUE(SoundSystem::open()) << "the null device should open (ALSOFT_DRIVERS=null)";
    Ref<Sound> sound = Sound::fromBytes(tone2s());
    vztest::DeviceClockReference reference;
    reference.calibrate(500);
    // The channel is started through the reference so that heardMs can be compared with its
    // position at the end. The reference is also fed by observe while each step waits.
    Ref<SoundChannel> channel = reference.play(sound);
    ASSERT_TRUE(channel);
    // 120 steps of 8333 microseconds last about one second, so the two-second tone is still
    // playing when the loop ends.
    const auto step = std::chrono::microseconds(8333);
    auto next = std::chrono::steady_clock::now();
    double previous = channel->get_position();
    EXPECT_GE(previous, 0.0);
    // A step may find the position where the previous one left it when the machine is busy
    // and the mixer thread runs late, but never two steps in a row.
    int stillRun = 0;
    int longestStillRun = 0;
    // Stays false until the first position above zero, so the silent wait before sound reaches the
    // output is not counted as standing still.
    bool moving = false;
    for (int i = 0; i < 120; ++i) {
        // A test held up past a step takes the next one at once but does not catch up: steps
        // that followed each other at once would see no time pass.
        next = std::max(next + step, std::chrono::steady_clock::now());
        while (std::chrono::steady_clock::now() < next) reference.observe();
        SoundSystem::update();
        const double p = channel->get_position();
        ASSERT_GE(p, previous) << "step " << i;
        if (p > 0) moving = true;
        // Positions 0, 0, 8, 8, 16 give runs of 0, 0, 0, 1, 0: the repeated zero is ignored and
        // the repeated 8 counts once. The longest run is then 1, which still passes.
        stillRun = moving && p == previous ? stillRun + 1 : 0;
        longestStillRun = std::max(longestStillRun, stillRun);
        previous = p;
    }
    EXPECT_TRUE(moving);
    EXPECT_LE(longestStillRun, 1) << "the position stood still for more than one step while playing";
    // One second in, the position is what has been heard. The null device updates only every
    // 23 ms, late by up to half of that, so both clocks are estimates here; the wave-writer test
    // holds the tight bound.
    EXPECT_NEAR(channel->get_position(), reference.heardMs(), 5.0);
}

TEST_F(SoundTest, CompletesOnceFromUpdateWithPositionAtTheEnd) {
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.seconds = 0.2}.encode());
    auto log = make<CompletionLog>();
    // Opened before the start time is taken, so that the time needed to open the device is not
    // measured as playing time.
    ASSERT_TRUE(SoundSystem::open());
    const double started = SoundSystem::nowMs();
    Ref<SoundChannel> channel = sound->play();
    ASSERT_TRUE(channel);
    channel->addEventListener(Event::SOUND_COMPLETE, EventListener(log, &CompletionLog::onComplete));
    double completedAt = 0;
    // The two-second limit ends the test if the event never comes. Pumping in tiny pieces keeps
    // completedAt within a few milliseconds of the real event.
    while (log->count == 0 && SoundSystem::nowMs() - started < 2000) {
        pumpFor(1);
        completedAt = SoundSystem::nowMs();
    }
    // Further updates after the first completion would reveal a second event.
    pumpFor(100);
    EXPECT_EQ(log->count, 1);
    EXPECT_TRUE(log->insideUpdate);
    EXPECT_EQ(log->target, channel.get());
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->get_position(), sound->get_length());
    // The end is raised once it has been heard: after the sound's length plus the device latency.
    EXPECT_GE(completedAt - started, 200.0 + SoundSystem::latencyMs() - 30.0);
    // With a latency of 50 ms the accepted span runs from 220 to 310 ms. The upper side is wider
    // because late threads and sleeps can only add delay.
    EXPECT_LT(completedAt - started, 200.0 + SoundSystem::latencyMs() + 60.0);
    EXPECT_EQ(SoundSystem::playingCount(), 0);
}

TEST_F(SoundTest, StopFreezesThePositionAndRaisesNothing) {
    Ref<Sound> sound = Sound::fromBytes(tone2s());
    auto log = make<CompletionLog>();
    // The start time is in milliseconds of the sound, and the position counts from there: after
    // pumping it must be above 500, not near 150.
    Ref<SoundChannel> channel = sound->play(500);
    ASSERT_TRUE(channel);
    channel->addEventListener(Event::SOUND_COMPLETE, EventListener(log, &CompletionLog::onComplete));
    pumpFor(150);
    EXPECT_GT(channel->get_position(), 500.0);
    channel->stop();
    // Read after the stop, since this is the value that must hold while later updates run.
    const double at = channel->get_position();
    pumpFor(60);
    EXPECT_DOUBLE_EQ(channel->get_position(), at);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(log->count, 0);
    EXPECT_EQ(SoundSystem::playingCount(), 0);
    // Stopping a channel that has already stopped must be harmless.
    channel->stop();
}

TEST_F(SoundTest, LoopsPlayAgainFromTheStartTime) {
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.seconds = 0.15}.encode());
    auto log = make<CompletionLog>();
    ASSERT_TRUE(SoundSystem::open());
    const double started = SoundSystem::nowMs();
    // The second argument counts repeats after the first pass, so 2 means three passes, each from
    // 50 ms to the end at 150 ms.
    Ref<SoundChannel> channel = sound->play(50, 2);
    ASSERT_TRUE(channel);
    channel->addEventListener(Event::SOUND_COMPLETE, EventListener(log, &CompletionLog::onComplete));
    double completedAt = 0;
    while (log->count == 0 && SoundSystem::nowMs() - started < 3000) {
        pumpFor(1);
        completedAt = SoundSystem::nowMs();
    }
    EXPECT_EQ(log->count, 1);
    // Three passes of 100 ms each.
    EXPECT_GE(completedAt - started, 300.0);
}

TEST_F(SoundTest, StartAtOrPastTheEndCompletesAtTheNextUpdate) {
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.seconds = 0.1}.encode());
    auto log = make<CompletionLog>();
    // A start of 5000 ms in a sound of 100 ms is cut to the length. Such a play still returns a
    // channel, so the caller gets its completion event in the usual way.
    Ref<SoundChannel> channel = sound->play(5000);
    ASSERT_TRUE(channel);
    EXPECT_DOUBLE_EQ(channel->get_position(), 100.0);
    // Adding the listener after play is in time, because even a channel that starts at its end
    // waits for an update before it raises the event.
    channel->addEventListener(Event::SOUND_COMPLETE, EventListener(log, &CompletionLog::onComplete));
    SoundSystem::update();
    EXPECT_EQ(log->count, 1);
}

TEST_F(SoundTest, TransformAndPeaks) {
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.amplitude = 0.5}.encode());
    Ref<SoundChannel> channel = sound->play(100, 0, make<SoundTransform>(0.5, 0.0));
    ASSERT_TRUE(channel);
    Ref<SoundTransform> t = channel->get_soundTransform();
    EXPECT_DOUBLE_EQ(t->volume, 0.5);
    EXPECT_DOUBLE_EQ(t->pan, 0.0);
    // Amplitude 0.5 times volume 0.5 gives 0.25 on both sides, so centre pan must not weaken
    // either one. The peaks are read straight after play, with no update between.
    EXPECT_NEAR(channel->get_leftPeak(), 0.25, 0.02);
    EXPECT_NEAR(channel->get_rightPeak(), 0.25, 0.02);
    channel->set_soundTransform(make<SoundTransform>(1.0, 1.0));
    // Full right pan silences the left side exactly and passes the right side at full amplitude,
    // 0.5.
    EXPECT_DOUBLE_EQ(channel->get_leftPeak(), 0.0);
    EXPECT_NEAR(channel->get_rightPeak(), 0.5, 0.03);
    // Null is accepted and restores the default transform, whose volume is 1.
    channel->set_soundTransform(nullptr);
    EXPECT_DOUBLE_EQ(channel->get_soundTransform()->volume, 1.0);
    channel->stop();
    EXPECT_DOUBLE_EQ(channel->get_leftPeak(), 0.0);
}

TEST_F(SoundTest, CloseStopsChannelsAndEmptiesTheSound) {
    Ref<Sound> sound = Sound::fromBytes(tone2s());
    Ref<SoundChannel> a = sound->play();
    Ref<SoundChannel> b = sound->play(1000);
    ASSERT_TRUE(a && b);
    sound->close();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_DOUBLE_EQ(sound->get_length(), 0.0);
    // A closed sound has nothing to play, so play returns a null Ref instead of throwing.
    EXPECT_FALSE(sound->play());
    EXPECT_EQ(SoundSystem::playingCount(), 0);
}

TEST_F(SoundTest, ListenerMayStartAnotherChannel) {
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.seconds = 0.05}.encode());
    // Declared before the channel whose listener captures it by reference, so it outlives that
    // listener.
    Ref<SoundChannel> next;
    Ref<SoundChannel> first = sound->play();
    ASSERT_TRUE(first);
    first->addEventListener(Event::SOUND_COMPLETE,
                            EventListener::lambda([&](Event&) { next = sound->play(); }));
    // Long enough for both 50 ms sounds one after the other with their latency. The second channel
    // has no listener, so the chain ends there.
    pumpFor(300);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isPlaying());
    EXPECT_EQ(SoundSystem::playingCount(), 0);
}

TEST_F(SoundTest, LoadRaisesId3AndCompleteFromUpdate) {
    vztest::TempDir dir;
    const auto path = dir.path() / "song.ogg";
    const auto bytes = vztest::OggTone{.seconds = 0.5, .title = "Test Tone", .artist = "Thrummet"}.encode();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before load reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto sound = make<Sound>();
    std::vector<std::string> events;
    auto record = EventListener::lambda([&](Event& e) { events.push_back(e.type); });
    // One listener serves the three types, so the vector also shows the order in which they
    // arrive.
    for (const char* type : {"id3", "complete", "ioError"}) sound->addEventListener(type, record);
    sound->load("file://" + path.string());
    // Length and tags are ready as soon as load returns, but the events wait for the next update.
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(sound->get_length(), 500.0);
    EXPECT_EQ(sound->get_id3().songName, "Test Tone");
    EXPECT_EQ(sound->get_id3().artist, "Thrummet");
    SoundSystem::update();
    EXPECT_EQ(events, (std::vector<std::string>{"id3", "complete"}));

    events.clear();
    auto missing = make<Sound>();
    missing->addEventListener("ioError", record);
    // This load gets a plain path and the one above a file URL, so both forms are covered. A
    // missing file raises ioError at the update and throws nothing.
    missing->load((dir.path() / "none.ogg").string());
    SoundSystem::update();
    EXPECT_EQ(events, (std::vector<std::string>{"ioError"}));
    EXPECT_DOUBLE_EQ(missing->get_length(), 0.0);
    // The listener refers to events, which is destroyed before sound. Removing the listeners first
    // leaves no sound holding a dangling reference.
    sound->removeAllEventListeners();
    missing->removeAllEventListeners();
}
