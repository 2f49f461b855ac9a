#include "platform/display/SoundChannel.h"

#include "platform/display/Sound.h"
#include "platform/display/SoundSystem.h"
#include "platform/display/SoundTransform.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

using vudizi::Ref;

namespace {

constexpr double FIXED_ONE = 4294967296.0; // 32.32 fixed-point offsets
constexpr std::size_t PEAK_WINDOW = 1024;  // frames

} // namespace

SoundChannel::~SoundChannel() { releaseSource(); }

bool SoundChannel::start(const Ref<Sound>& sound, double startTime, int loops,
                         const Ref<SoundTransform>& transform) {
    _sound = sound;
    _loopsLeft = std::max(0, loops);
    const double length = sound->get_length();
    _loopStart = std::isfinite(startTime) ? std::clamp(startTime, 0.0, length) : 0.0;
    if (transform) {
        _volume = transform->volume;
        _pan = transform->pan;
    }
    if (!startSource(_loopStart)) {
        _sound = nullptr;
        return false;
    }
    _playing = true;
    _lastPosition = _loopStart;
    sound->_channelsPlaying.push_back(this);
    SoundSystem::addPlaying(Ref<SoundChannel>(this));
    return true;
}

bool SoundChannel::startSource(double startTime) {
    _segmentStart = startTime;
    _mixEnded = false;
    _rawOffset = -1;
    // Until the mixer reports, the sound counts as starting now.
    _hasAnchor = true;
    _anchorOffsetMs = startTime;
    _anchorWallMs = SoundSystem::nowMs();
    _virtualStartWall = _anchorWallMs;

    const unsigned buffer = _sound->buffer();
    if (buffer == 0 || startTime >= _sound->get_length()) {
        // No device (muted) or nothing left to play: the clock alone carries the position.
        releaseSource();
        return true;
    }
    alGetError();
    if (_source == 0) {
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return false;
        _source = id;
    } else {
        alSourceStop(_source);
    }
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    applyTransform();
    const auto frame = static_cast<ALint>(std::min<double>(
        std::floor(startTime * _sound->sampleRate() / 1000.0), static_cast<double>(_sound->frames() - 1)));
    alSourcei(_source, AL_SAMPLE_OFFSET, frame);
    alSourcePlay(_source);
    if (alGetError() != AL_NO_ERROR) {
        releaseSource();
        return false;
    }
    return true;
}

void SoundChannel::releaseSource() {
    if (_source == 0) return;
    if (SoundSystem::hasDevice()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    _source = 0;
}

double SoundChannel::get_position() {
    if (_playing) _lastPosition = std::max(_lastPosition, computePosition(SoundSystem::nowMs()));
    return _lastPosition;
}

double SoundChannel::computePosition(double now) {
    const double length = _sound->get_length();
    if (_source == 0) return std::min(length, _segmentStart + (now - _virtualStartWall));

    double latency = 0;
    if (!_mixEnded) {
        const double rate = _sound->sampleRate();
        std::int64_t offset = 0;
        std::int64_t clock = 0;
        std::int64_t latencyNs = 0;
        ALint sourceState = AL_PLAYING;
        if (SoundSystem::readOffsetAndClock(_source, offset, clock)) {
            alGetSourcei(_source, AL_SOURCE_STATE, &sourceState);
            if (sourceState == AL_PLAYING) {
                _anchorOffsetMs = static_cast<double>(offset) / FIXED_ONE / rate * 1000.0;
                _anchorWallMs = SoundSystem::wallTimeOfDeviceClock(clock);
            }
            latency = SoundSystem::latencyMs();
        } else {
            // Without the device clock, a new offset is dated when it is first seen.
            if (SoundSystem::readOffsetAndLatency(_source, offset, latencyNs)) {
                latency = static_cast<double>(latencyNs) / 1e6;
            } else {
                ALint frame = 0;
                alGetSourcei(_source, AL_SAMPLE_OFFSET, &frame);
                offset = static_cast<std::int64_t>(frame) << 32;
            }
            alGetSourcei(_source, AL_SOURCE_STATE, &sourceState);
            if (sourceState == AL_PLAYING && offset != _rawOffset) {
                _rawOffset = offset;
                _anchorOffsetMs = static_cast<double>(offset) / FIXED_ONE / rate * 1000.0;
                _anchorWallMs = now;
            }
        }
        if (sourceState == AL_STOPPED) _mixEnded = true;
        _latencyMs = latency;
    }
    latency = _latencyMs;
    double carried = std::max(0.0, now - _anchorWallMs);
    // A stalled mixer must not let the position run on; once everything is mixed, the tail
    // still in the device plays out at the clock's pace.
    if (!_mixEnded) carried = std::min(carried, SoundSystem::maxExtrapolationMs());
    return std::clamp(_anchorOffsetMs + carried - latency, _segmentStart, length);
}

bool SoundChannel::advance() {
    if (!_playing) return false;
    _lastPosition = std::max(_lastPosition, computePosition(SoundSystem::nowMs()));
    const double length = _sound->get_length();
    const bool ended = _lastPosition >= length && (_source == 0 || _mixEnded);
    if (!ended) return false;
    if (_loopsLeft > 0) {
        --_loopsLeft;
        if (startSource(_loopStart)) {
            _lastPosition = _loopStart;
            return false;
        }
    }
    _lastPosition = length;
    finish();
    return true;
}

void SoundChannel::finish() {
    _playing = false;
    releaseSource();
    if (_sound) std::erase(_sound->_channelsPlaying, this);
}

void SoundChannel::stop() {
    if (!_playing) return;
    const Ref<SoundChannel> keep(this);
    (void)get_position();
    finish();
    SoundSystem::removePlaying(this);
}

Ref<SoundTransform> SoundChannel::get_soundTransform() const {
    return vudizi::make<SoundTransform>(_volume, _pan);
}

void SoundChannel::set_soundTransform(const Ref<SoundTransform>& transform) {
    const double volume = transform ? transform->volume : 1.0;
    const double pan = transform ? transform->pan : 0.0;
    // Sounds assign their transform every step; only a change reaches the device.
    if (volume == _volume && pan == _pan) return;
    _volume = volume;
    _pan = pan;
    applyTransform();
}

void SoundChannel::applyTransform() {
    if (_source == 0) return;
    const double volume = std::isfinite(_volume) ? std::max(0.0, _volume) : 0.0;
    const double pan = std::isfinite(_pan) ? std::clamp(_pan, -1.0, 1.0) : 0.0;
    alSourcef(_source, AL_GAIN, static_cast<ALfloat>(volume));
    if (_sound->channels() == 1) {
        alSource3f(_source, AL_POSITION, static_cast<ALfloat>(pan), 0.0f,
                   static_cast<ALfloat>(-std::sqrt(1.0 - pan * pan)));
        return;
    }
    // Centred stereo goes to the speakers as it is; only a panned one is placed in the room.
    if (SoundSystem::hasDirectChannels())
        alSourcei(_source, AL_DIRECT_CHANNELS_SOFT, pan == 0 ? AL_TRUE : AL_FALSE);
    if (!SoundSystem::hasStereoAngles()) return;
    // Both speakers' angles turn toward the panned side, reaching it together at +-1.
    constexpr double side = std::numbers::pi / 2;
    constexpr double spread = std::numbers::pi / 6;
    ALfloat angles[2];
    if (pan <= 0) {
        angles[0] = static_cast<ALfloat>(spread + -pan * (side - spread));
        angles[1] = static_cast<ALfloat>(-spread + -pan * (side + spread));
    } else {
        angles[0] = static_cast<ALfloat>(spread - pan * (side + spread));
        angles[1] = static_cast<ALfloat>(-spread - pan * (side - spread));
    }
    alSourcefv(_source, AL_STEREO_ANGLES, angles);
}

double SoundChannel::get_leftPeak() { return peak(0); }

double SoundChannel::get_rightPeak() { return peak(1); }

double SoundChannel::peak(int side) {
    if (!_playing || !_sound || _sound->frames() == 0) return 0;
    const double position = get_position();
    const int channels = _sound->channels();
    const auto samples = _sound->samples();
    const auto first =
        std::min(_sound->frames() - 1,
                 static_cast<std::size_t>(std::max(0.0, position * _sound->sampleRate() / 1000.0)));
    const std::size_t last = std::min(_sound->frames(), first + PEAK_WINDOW);
    const int lane = channels == 2 ? side : 0;
    int peakValue = 0;
    for (std::size_t f = first; f < last; ++f)
        peakValue = std::max(peakValue, std::abs(static_cast<int>(samples[f * channels + lane])));
    const double pan = std::isfinite(_pan) ? std::clamp(_pan, -1.0, 1.0) : 0.0;
    const double panGain = side == 0 ? (pan > 0 ? 1 - pan : 1.0) : (pan < 0 ? 1 + pan : 1.0);
    const double volume = std::isfinite(_volume) ? std::max(0.0, _volume) : 0.0;
    return std::min(1.0, peakValue / 32768.0 * volume * panGain);
}

} // namespace platform
