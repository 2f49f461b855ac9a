#include "platform/display/SoundSystem.h"

#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {

using vudizi::Ref;

namespace {

// The device clock runs at its own rate; the mapping to the monotonic clock may rise by this
// much per millisecond (100 ppm, beyond the drift of real crystals) so a slow device is
// followed, while the delay between a mixer update and its reading is filtered out by keeping
// the earliest mapping seen.
constexpr double CLOCK_DRIFT_PER_MS = 0.0001;
// At open the clock is watched for this many mixer updates, so positions are right from the
// first play rather than after many readings.
constexpr int CALIBRATION_UPDATES = 4;

struct State {
    bool tried = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALGETSOURCEI64VSOFT getSourcei64v = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64v = nullptr;
    bool hasClock = false;
    bool hasDirectChannels = false;
    bool hasStereoAngles = false;
    double periodMs = 1000.0 / 50.0;
    bool calibrated = false;
    double calibration = 0;
    double calibratedAt = 0;
    std::vector<Ref<SoundChannel>> playing;
    std::vector<Sound*> bufferOwners;
    std::vector<std::pair<Ref<EventDispatcher>, std::string>> posted;
};

// Never destroyed: channels and sounds released during static destruction still ask for it.
State& state() {
    static State* s = new State;
    return *s;
}

void observeDeviceClock(State& s, std::int64_t clockNs, double now) {
    const double mapping = now - static_cast<double>(clockNs) / 1e6;
    const double current = s.calibration + (now - s.calibratedAt) * CLOCK_DRIFT_PER_MS;
    if (!s.calibrated || mapping <= current) {
        s.calibration = mapping;
        s.calibratedAt = now;
        s.calibrated = true;
    }
}

void calibrate(State& s) {
    const double until = SoundSystem::nowMs() + CALIBRATION_UPDATES * s.periodMs;
    ALCint64SOFT last = -1;
    while (SoundSystem::nowMs() < until) {
        ALCint64SOFT clock = 0;
        s.getInteger64v(s.device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
        if (clock != last) observeDeviceClock(s, clock, SoundSystem::nowMs());
        last = clock;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

} // namespace

bool SoundSystem::open() {
    State& s = state();
    if (s.tried) return s.device != nullptr;
    s.tried = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    s.device = device;
    s.context = context;
    // Pan is applied by placing sources around a listener at the origin, never by distance.
    alDistanceModel(AL_NONE);
    if (alIsExtensionPresent("AL_SOFT_source_latency"))
        s.getSourcei64v = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
    if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        s.getInteger64v =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    s.hasClock = s.getSourcei64v && s.getInteger64v;
    s.hasDirectChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    s.hasStereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    if (refresh > 0) s.periodMs = 1000.0 / refresh;
    s.calibrated = false;
    if (s.hasClock) calibrate(s);
    return true;
}

bool SoundSystem::hasDevice() { return state().device != nullptr; }

void SoundSystem::shutdown() {
    State& s = state();
    std::vector<Ref<SoundChannel>> playing;
    playing.swap(s.playing);
    std::vector<std::pair<Ref<EventDispatcher>, std::string>> posted;
    posted.swap(s.posted);
    for (const Ref<SoundChannel>& c : playing) c->stop();
    for (Sound* sound : std::vector<Sound*>(s.bufferOwners)) sound->dropBuffer();
    s.bufferOwners.clear();
    if (s.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s = State{};
}

void SoundSystem::update() {
    State& s = state();
    if (!s.posted.empty()) {
        std::vector<std::pair<Ref<EventDispatcher>, std::string>> posted;
        posted.swap(s.posted);
        for (auto& [target, type] : posted) {
            Event event(type);
            target->dispatchEvent(event);
        }
    }
    if (s.hasClock) {
        ALCint64SOFT clock = 0;
        s.getInteger64v(s.device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
        observeDeviceClock(s, clock, nowMs());
    }
    // Walk by index against the live size: a listener may start or stop channels.
    for (std::size_t i = 0; i < s.playing.size();) {
        Ref<SoundChannel> channel = s.playing[i];
        if (!channel->advance()) {
            ++i;
            continue;
        }
        s.playing.erase(s.playing.begin() + static_cast<std::ptrdiff_t>(i));
        Event complete(Event::SOUND_COMPLETE);
        channel->dispatchEvent(complete);
    }
}

double SoundSystem::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double SoundSystem::latencyMs() {
    State& s = state();
    if (!s.device || !s.getInteger64v) return 0;
    ALCint64SOFT latency = 0;
    s.getInteger64v(s.device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    return static_cast<double>(latency) / 1e6;
}

double SoundSystem::deviceClockMs() {
    State& s = state();
    if (!s.device || !s.getInteger64v) return 0;
    ALCint64SOFT clock = 0;
    s.getInteger64v(s.device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
    return static_cast<double>(clock) / 1e6;
}

double SoundSystem::wallTimeOfDeviceClock(std::int64_t deviceNs) {
    State& s = state();
    const double now = nowMs();
    observeDeviceClock(s, deviceNs, now);
    const double mapping = s.calibration + (now - s.calibratedAt) * CLOCK_DRIFT_PER_MS;
    return static_cast<double>(deviceNs) / 1e6 + mapping;
}

double SoundSystem::maxExtrapolationMs() { return 2.0 * state().periodMs; }

int SoundSystem::playingCount() { return static_cast<int>(state().playing.size()); }

void SoundSystem::post(const Ref<EventDispatcher>& target, std::string type) {
    state().posted.emplace_back(target, std::move(type));
}

void SoundSystem::addPlaying(const Ref<SoundChannel>& channel) { state().playing.push_back(channel); }

void SoundSystem::removePlaying(SoundChannel* channel) {
    std::erase_if(state().playing, [&](const Ref<SoundChannel>& c) { return c.get() == channel; });
}

void SoundSystem::addBufferOwner(Sound* sound) { state().bufferOwners.push_back(sound); }

void SoundSystem::removeBufferOwner(Sound* sound) { std::erase(state().bufferOwners, sound); }

bool SoundSystem::readOffsetAndClock(unsigned source, std::int64_t& offset, std::int64_t& clockNs) {
    State& s = state();
    if (!s.hasClock) return false;
    ALint64SOFT values[2] = {0, 0};
    s.getSourcei64v(source, AL_SAMPLE_OFFSET_CLOCK_SOFT, values);
    offset = values[0];
    clockNs = values[1];
    return true;
}

bool SoundSystem::hasDirectChannels() { return state().hasDirectChannels; }

bool SoundSystem::hasStereoAngles() { return state().hasStereoAngles; }

bool SoundSystem::readOffsetAndLatency(unsigned source, std::int64_t& offset, std::int64_t& latencyNs) {
    State& s = state();
    if (!s.getSourcei64v) return false;
    ALint64SOFT values[2] = {0, 0};
    s.getSourcei64v(source, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
    offset = values[0];
    latencyNs = values[1];
    return true;
}

} // namespace platform
