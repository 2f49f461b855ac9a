/*
 * Times two calls made while sound plays: reading one channel's position, and the sound system's
 * update with 2 or 16 channels running. Both play the same kind of silent clip and stop their
 * channels after the timed loop. The program's entry opens the sound system before the benchmarks
 * run and shuts it down after them.
 */
#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using platform::Sound;
using platform::SoundChannel;
using platform::SoundSystem;

namespace {

// Mono at 44100 Hz; the vector's constructor zeroes its 60 * 44100 = 2,646,000 samples.
vudizi::Ref<Sound> minuteOfSilence() {
    return Sound::fromSamples(std::vector<std::int16_t>(60 * 44100), 1, 44100);
}

// The song clock reads the music's position every step.
void BM_ChannelPosition(benchmark::State& state) {
    vudizi::Ref<Sound> sound = minuteOfSilence();
    vudizi::Ref<SoundChannel> channel = sound->play();
    for (auto _ : state) benchmark::DoNotOptimize(channel->get_position());
    state.SetLabel(SoundSystem::hasDevice() ? "device" : "muted");
    channel->stop();
}
BENCHMARK(BM_ChannelPosition);

// One frame's update with a song's instrumental and vocals and a few effects playing.
void BM_SoundSystemUpdate(benchmark::State& state) {
    vudizi::Ref<Sound> sound = minuteOfSilence();
    std::vector<vudizi::Ref<SoundChannel>> channels;
    for (int i = 0; i < state.range(0); ++i) channels.push_back(sound->play());
    for (auto _ : state) SoundSystem::update();
    for (auto& c : channels) c->stop();
}
BENCHMARK(BM_SoundSystemUpdate)->Arg(2)->Arg(16);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    SoundSystem::open();
    benchmark::RunSpecifiedBenchmarks();
    SoundSystem::shutdown();
    benchmark::Shutdown();
    return 0;
}
