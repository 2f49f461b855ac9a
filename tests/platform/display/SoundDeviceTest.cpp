/*
 * Checks sound playback end to end, from a generated tone to the samples that reach the audio
 * output. The tests come in pairs: a SoundDevice test starts its SoundDeviceChild partner by name,
 * so the two names must change together. Two pairs make OpenAL Soft write a wave file and then
 * measure tone length, peaks and silence in it; the third names a driver that does not exist and
 * checks timing without a device. Results come back as the exit status and as files in a temporary
 * directory shared through VZ_WAVE_DIR.
 */
#include "platform/display/Sound.h"

#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"
#include "platform/display/SoundTransform.h"
#include "tests/common/TempDir.h"
#include "tests/platform/display/ChildProcess.h"
#include "tests/platform/display/DeviceClockReference.h"
#include "tests/support/OggTone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// The audio device is opened once per process, so each device set-up runs in a child process
// of its own: the parent writes the settings, the child plays, the parent checks what it left.

namespace {

constexpr int WAVE_RATE = 44100;
constexpr double TONE_AMPLITUDE = 0.5;
constexpr double TONE_VOLUME = 0.5;

// Only the presence of the variable counts, so an ordinary run of the whole suite skips the child
// tests.
bool inChild() { return std::getenv(vztest::CHILD_ENV) != nullptr; }

std::string waveDir() {
    const char* d = std::getenv("VZ_WAVE_DIR");
    return d ? d : "";
}

// The int16 stereo format fixed here is what readWave and the frame loops rely on. The stream
// closes on return, so the settings are on disk before the child starts.
void writeConfig(const std::filesystem::path& dir, int periodSize) {
    std::ofstream conf(dir / "alsoft.conf");
    conf << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = " << WAVE_RATE
         << "\nperiod_size = " << periodSize << "\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
}

struct Wave {
    int channels = 0;
    int rate = 0;
    // Interleaved: in stereo, frame f has its left sample at 2 * f and its right one at 2 * f + 1.
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks up to the sample data. A missing, short or foreign file gives an empty
// Wave with zero channels, which the callers' asserts catch.
Wave readWave(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave w;
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return w;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        // The chunk body starts 8 bytes in, after id and size. A 2-byte format tag comes first,
        // which puts the channel count at 10 and the rate at 12.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            w.channels = u16(at + 10);
            w.rate = static_cast<int>(u32(at + 12));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The size field may claim more than the file holds, so the count is cut to the bytes
            // really present, at two bytes a sample.
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            w.samples.resize(n);
            std::memcpy(w.samples.data(), bytes.data() + at + 8, n * 2);
            break;
        }
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return w;
}

// Returns on completion and on timeout alike, so a caller that needs to know which must check
// isPlaying() afterwards.
void pumpUntilComplete(const Ref<SoundChannel>& channel, double timeoutMs) {
    const double until = SoundSystem::nowMs() + timeoutMs;
    while (channel->isPlaying() && SoundSystem::nowMs() < until) {
        SoundSystem::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

TEST(SoundDeviceChild, PlaysIntoTheWaveWriter) {
    if (!inChild()) GTEST_SKIP() << "runs in the child of SoundDevice.WaveWriterHearsTheTone";
    ASSERT_TRUE(SoundSystem::open());
    Ref<Sound> sound = Sound::fromBytes(
        vztest::OggTone{.seconds = 2.0, .amplitude = TONE_AMPLITUDE, .channels = 2}.encode());
    vztest::DeviceClockReference reference;
    reference.calibrate(300);
    Ref<SoundChannel> channel = reference.play(sound, make<SoundTransform>(TONE_VOLUME, 0.0));
    ASSERT_TRUE(channel);
    // One second into a two-second tone, the comparison below falls while the sound is still
    // playing.
    const double until = SoundSystem::nowMs() + 1000;
    while (SoundSystem::nowMs() < until) {
        SoundSystem::update();
        (void)channel->get_position();
        const double wake = SoundSystem::nowMs() + 4;
        while (SoundSystem::nowMs() < wake) reference.observe();
    }
    // The two clocks are read back to back, since any delay between them would count against the 2
    // ms tolerance.
    const double position = channel->get_position();
    const double heard = reference.heardMs();
    std::printf("position %.3f ms, heard %.3f ms, device latency %.3f ms\n", position, heard,
                SoundSystem::latencyMs());
    EXPECT_NEAR(position, heard, 2.0);
    // The second half has to play out too, because the parent measures the full length of the tone
    // in the file.
    pumpUntilComplete(channel, 3000);
    EXPECT_FALSE(channel->isPlaying());
    SoundSystem::shutdown();
}

TEST(SoundDevice, WaveWriterHearsTheTone) {
    vztest::TempDir dir;
    writeConfig(dir.path(), 256);
    const int status = vztest::ChildProcess{
        "SoundDeviceChild.PlaysIntoTheWaveWriter",
        {{"ALSOFT_CONF", (dir.path() / "alsoft.conf").string()},
         {"ALSOFT_DRIVERS", "wave"},
         {"VZ_WAVE_DIR", dir.path().string()}},
        {}}.run();
    ASSERT_EQ(status, 0);
    const Wave wave = readWave(dir.path() / "out.wav");
    ASSERT_EQ(wave.channels, 2);
    ASSERT_EQ(wave.rate, WAVE_RATE);
    ASSERT_FALSE(wave.samples.empty());
    int peakLeft = 0;
    int peakRight = 0;
    // Starting values are crossed over, so a file with nothing audible leaves first above last and
    // fails the assert below.
    std::size_t first = wave.samples.size();
    std::size_t last = 0;
    const int audible = static_cast<int>(0.02 * 32767);
    for (std::size_t f = 0; f + 1 < wave.samples.size(); f += 2) {
        const int l = std::abs(static_cast<int>(wave.samples[f]));
        const int r = std::abs(static_cast<int>(wave.samples[f + 1]));
        peakLeft = std::max(peakLeft, l);
        peakRight = std::max(peakRight, r);
        // Only the outermost loud frames matter; the quiet samples at each zero crossing in
        // between do not shorten the measured tone.
        if (l > audible || r > audible) {
            first = std::min(first, f / 2);
            last = f / 2;
        }
    }
    // 0.5 * 0.5 * 32767 is about 8192, so peaks from roughly 7782 to 8601 pass.
    const double expectedPeak = TONE_AMPLITUDE * TONE_VOLUME * 32767;
    EXPECT_NEAR(peakLeft, expectedPeak, expectedPeak * 0.05);
    EXPECT_NEAR(peakRight, expectedPeak, expectedPeak * 0.05);
    ASSERT_LT(first, last);
    EXPECT_NEAR(static_cast<double>(last - first) / WAVE_RATE * 1000.0, 2000.0, 5.0);
}

TEST(SoundDeviceChild, RunsMutedWithoutADevice) {
    if (!inChild()) GTEST_SKIP() << "runs in the child of SoundDevice.NoDeviceRunsMuted";
    EXPECT_FALSE(SoundSystem::open());
    Ref<Sound> sound = Sound::fromBytes(vztest::OggTone{.seconds = 0.3}.encode());
    // Every moment is read on both sides of what it dates: on a busy machine the test may be held
    // up between two lines for longer than any tolerance.
    const double started = SoundSystem::nowMs();
    Ref<SoundChannel> channel = sound->play(100);
    const double playing = SoundSystem::nowMs();
    ASSERT_TRUE(channel);
    int completed = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, EventListener::lambda([&](Event&) { ++completed; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double before = SoundSystem::nowMs();
    const double position = channel->get_position();
    const double after = SoundSystem::nowMs();
    // The real start lies between started and playing, and the real reading between before and
    // after. With these at 0, 2, 103 and 104 ms, the position must lie between 200 and 205.
    EXPECT_GE(position, 100 + (before - playing) - 1);
    EXPECT_LE(position, 100 + (after - started) + 1);
    // The 300 ms sound started 100 ms in ends 200 ms after the start: the first update begun
    // from then on completes it, and none before.
    double lastUnfinished = 0;
    for (const double until = started + 2000; completed == 0 && SoundSystem::nowMs() < until;) {
        // Counted from playing, the latest possible start, so the sound's age is never overstated
        // and a late completion is not reported wrongly.
        const double begun = SoundSystem::nowMs() - playing;
        SoundSystem::update();
        if (completed == 0) {
            lastUnfinished = begun;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_EQ(completed, 1);
    // Counted from started, the earliest possible start, for the opposite reason: a slow call to
    // play() cannot make the completion look early.
    EXPECT_GE(SoundSystem::nowMs() - started, 200.0 - 1) << "not before its end";
    EXPECT_LE(lastUnfinished, 200.0 + 1) << "an update after its end completes it";
    // A skipped test also exits with 0, so this file is the proof that the body ran to its end.
    std::ofstream(std::filesystem::path(waveDir()) / "done") << "ok";
}

TEST(SoundDevice, NoDeviceRunsMuted) {
    vztest::TempDir dir;
    const int status = vztest::ChildProcess{
        "SoundDeviceChild.RunsMutedWithoutADevice",
        {{"ALSOFT_DRIVERS", "no-such-driver"}, {"VZ_WAVE_DIR", dir.path().string()}},
        {}}.run();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "done"));
}

TEST(SoundDeviceChild, PansAndChangesVolumeAtOnce) {
    if (!inChild()) GTEST_SKIP() << "runs in the child of SoundDevice.PanAndVolumeReachTheOutputAtOnce";
    ASSERT_TRUE(SoundSystem::open());
    Ref<Sound> sound =
        Sound::fromBytes(vztest::OggTone{.seconds = 1.0, .amplitude = TONE_AMPLITUDE}.encode());
    Ref<SoundChannel> channel = sound->play(0, 0, make<SoundTransform>(1.0, -1.0));
    ASSERT_TRUE(channel);
    // Polls far more often than the other loops, so that the change comes close to the 500 ms
    // mark.
    while (channel->get_position() < 500) {
        SoundSystem::update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Pan stays at -1, so the volume is all that changes. The sound plays on silently to its end.
    channel->set_soundTransform(make<SoundTransform>(0.0, -1.0));
    // What has been mixed by now is what the file holds before the change.
    const double mixed = channel->get_position() + SoundSystem::latencyMs();
    std::ofstream(std::filesystem::path(waveDir()) / "changed") << mixed;
    pumpUntilComplete(channel, 3000);
    SoundSystem::shutdown();
}

TEST(SoundDevice, PanAndVolumeReachTheOutputAtOnce) {
    vztest::TempDir dir;
    writeConfig(dir.path(), 256);
    const int status = vztest::ChildProcess{
        "SoundDeviceChild.PansAndChangesVolumeAtOnce",
        {{"ALSOFT_CONF", (dir.path() / "alsoft.conf").string()},
         {"ALSOFT_DRIVERS", "wave"},
         {"VZ_WAVE_DIR", dir.path().string()}},
        {}}.run();
    ASSERT_EQ(status, 0);
    // Stays 0 if the child left no file, and a tone of about 500 ms then fails the upper bound
    // below.
    double changedMs = 0;
    std::ifstream(dir.path() / "changed") >> changedMs;
    const Wave wave = readWave(dir.path() / "out.wav");
    ASSERT_EQ(wave.channels, 2);
    const std::size_t frames = wave.samples.size() / 2;
    const int audible = static_cast<int>(0.02 * 32767);
    std::size_t onset = frames;
    std::size_t lastLoud = 0;
    int peakLeft = 0;
    int peakRight = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const int l = std::abs(static_cast<int>(wave.samples[2 * f]));
        const int r = std::abs(static_cast<int>(wave.samples[2 * f + 1]));
        peakLeft = std::max(peakLeft, l);
        peakRight = std::max(peakRight, r);
        // The left channel alone marks the tone, and its length is taken from the onset, so
        // silence ahead of it in the file does not count.
        if (l > audible) {
            onset = std::min(onset, f);
            lastLoud = f;
        }
    }
    ASSERT_LT(onset, lastLoud);
    // Panned fully left: the right side stays (nearly) silent.
    EXPECT_GT(peakLeft, static_cast<int>(0.4 * 32767));
    EXPECT_LT(peakRight, peakLeft / 20);
    // Volume 0 is heard from the next mixer update on: within one period of what was mixed.
    const double loudMs = static_cast<double>(lastLoud - onset) / WAVE_RATE * 1000.0;
    // 256 repeats the period size given to writeConfig above, and both must change together. One
    // period lasts about 5.8 ms.
    const double periodMs = 256.0 * 1000.0 / WAVE_RATE;
    // With changedMs at 512, the loud part must last between about 505.2 and 524.6 ms.
    EXPECT_GE(loudMs, changedMs - periodMs - 1);
    EXPECT_LE(loudMs, changedMs + 2 * periodMs + 1);
}
