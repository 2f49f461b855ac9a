/*
 * Plays one sound through at most one live channel and keeps its volume, pan and position current.
 * Loading runs reset(), which tears down the old state, and then init(), which sets exists; play()
 * does nothing while exists is false. startSound() opens the channel, and cleanup() or destroy()
 * closes it, so a non-null _channel is what counts as playing. During playback update() reads the
 * position, applies distance fading and ends the sound at endTime. A channel that runs out by
 * itself reaches the same stopped(), which loops or cleans up.
 */
#include "engine/system/VzSound.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzStringUtil.h"
#include "engine/system/VzAssets.h"
#include "engine/system/VzSoundGroup.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "platform/display/Event.h"
#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"
#include "platform/display/SoundTransform.h"

#include <algorithm>
#include <cmath>

namespace vudizi::system {

namespace {
constexpr std::string_view ID3 = "id3";
}

const ClassInfo& VzSound::staticClass() {
    // Registered once, on the first call. volume and time go through their setters, so writing
    // them by name also clamps the volume or restarts a live channel.
    static const ClassInfo& info =
        ClassInfo::define<VzSound>("vudizi.system.VzSound", &VzBasic::staticClass())
            .field("x", &VzSound::x)
            .field("y", &VzSound::y)
            .field("persist", &VzSound::persist)
            .field("autoDestroy", &VzSound::autoDestroy)
            .field("looped", &VzSound::looped)
            .field("loopTime", &VzSound::loopTime)
            .prop(
                "volume", [](const VzSound& s) { return s.get_volume(); }, &VzSound::set_volume)
            .prop(
                "pan", [](const VzSound& s) { return s.get_pan(); }, &VzSound::set_pan)
            .prop(
                "time", [](const VzSound& s) { return s.get_time(); }, &VzSound::set_time)
            .done();
    return info;
}

VzSound::VzSound() = default;
VzSound::~VzSound() = default;

void VzSound::construct() { reset(); }

void VzSound::reset() {
    // destroy() comes first because it drops the transform, listeners and callbacks; the defaults
    // and a new transform follow. exists stays false until init().
    destroy();
    x = y = 0;
    _time = 0;
    _paused = false;
    _volume = 1.0;
    _volumeAdjust = 1.0;
    looped = false;
    loopTime = 0;
    endTime = 0.0;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    if (!_transform) _transform = make<platform::SoundTransform>();
    _transform->pan = 0;
}

void VzSound::destroy() {
    _transform = nullptr;
    exists = false;
    active = false;
    _target = nullptr;
    name.reset();
    artist.reset();
    if (_channel) {
        // Detached before stop(), so a completion event from the old channel cannot run stopped()
        // on a sound being torn down.
        _channel->removeEventListener(platform::Event::SOUND_COMPLETE,
                                      platform::EventListener(this, &VzSound::onStopped));
        _channel->stop();
        _channel = nullptr;
    }
    if (_sound) {
        _sound->removeEventListener(ID3, platform::EventListener(this, &VzSound::onID3));
        _sound->removeEventListener(platform::Event::COMPLETE,
                                    platform::EventListener(this, &VzSound::onStreamComplete));
        _sound = nullptr;
    }
    onComplete = nullptr;
    _onStreamLoad = nullptr;
    VzBasic::destroy();
}

VzSound& VzSound::loadEmbedded(const VzSoundAsset& embeddedSound, bool looped, bool autoDestroy,
                               Callback onComplete) {
    // Returning before reset() keeps the sound loaded earlier when the asset is null.
    if (embeddedSound.isNull()) return *this;
    reset();
    if (const auto* sound = embeddedSound.sound()) {
        _sound = *sound;
    } else if (const auto* soundClass = embeddedSound.soundClass()) {
        _sound = (*soundClass)();
    } else if (const auto* id = embeddedSound.id()) {
        // An unknown id leaves _sound null. init() still sets exists, with length 0, and
        // startSound() then returns without opening a channel.
        if (VzAssets::soundAssetExists(*id)) _sound = VzAssets::librarySound(*id);
    }
    return init(looped, autoDestroy, std::move(onComplete));
}

VzSound& VzSound::loadStream(const std::string& url, bool looped, bool autoDestroy, Callback onComplete,
                             Callback onLoad) {
    reset();
    _sound = make<platform::Sound>();
    _sound->addEventListener(ID3, platform::EventListener(this, &VzSound::onID3));
    // Stored after reset(), which clears it, and before the load begins.
    _onStreamLoad = std::move(onLoad);
    _sound->addEventListener(platform::Event::COMPLETE,
                             platform::EventListener(this, &VzSound::onStreamComplete));
    VzAssets::loadStream(_sound, url);
    return init(looped, autoDestroy, std::move(onComplete));
}

void VzSound::onStreamComplete(platform::Event& event) {
    auto* target = event.target;
    if (!target) return;
    target->removeEventListener(platform::Event::COMPLETE,
                                platform::EventListener(this, &VzSound::onStreamComplete));
    // A sound that was reloaded meanwhile keeps what it has now.
    if (target != _sound.get()) return;
    _length = std::trunc(_sound->get_length());
    // Moved out and cleared before the call, so it runs once and a loadStream() made from inside
    // it can store its own callback.
    const Callback onLoad = std::move(_onStreamLoad);
    _onStreamLoad = nullptr;
    if (onLoad) onLoad();
}

VzSound& VzSound::init(bool looped, bool autoDestroy, Callback onComplete) {
    this->looped = looped;
    this->autoDestroy = autoDestroy;
    updateTransform();
    exists = true;
    this->onComplete = std::move(onComplete);
    // Cut to whole milliseconds: 1234.7 becomes 1234.
    _length = _sound ? std::trunc(_sound->get_length()) : 0;
    endTime = _length;
    return *this;
}

VzSound& VzSound::play(bool forceRestart, double startTime, std::optional<double> endTime) {
    if (!exists) return *this;
    if (forceRestart)
        cleanup(false, true);
    else if (get_playing())
        return *this;
    // A paused sound continues from its saved _time and ignores startTime. A forced restart has
    // already cleared _paused in cleanup(), so it takes the other branch.
    if (_paused)
        resume();
    else
        startSound(startTime);
    // Replaces the end set by init(). With the default null, update() does not cut the sound off
    // and it plays until the channel completes.
    this->endTime = endTime;
    return *this;
}

VzSound& VzSound::resume() {
    if (_paused) startSound(_time);
    return *this;
}

VzSound& VzSound::pause() {
    if (!get_playing()) return *this;
    // Read while the channel still exists. The cleanup() below drops it but, with resetPosition
    // false, keeps _time and _paused for resume().
    _time = _channel->get_position();
    _paused = true;
    cleanup(false, false);
    return *this;
}

VzSound& VzSound::stop() {
    cleanup(autoDestroy, true);
    return *this;
}

VzSound& VzSound::fadeIn(double duration, double from, double to, tweens::TweenCallback onComplete) {
    if (!get_playing()) play();
    // Two running tweens would both write the volume, so the earlier one is cancelled.
    if (fadeTween) fadeTween->cancel();
    tweens::TweenOptions options;
    options.onComplete = onComplete;
    fadeTween = tweens::VzTween::num(from, to, duration, options,
                                     Delegate<void(double)>(this, &VzSound::volumeTween));
    return *this;
}

VzSound& VzSound::fadeOut(double duration, double to, tweens::TweenCallback onComplete) {
    if (fadeTween) fadeTween->cancel();
    tweens::TweenOptions options;
    options.onComplete = onComplete;
    fadeTween = tweens::VzTween::num(_volume, to, duration, options,
                                     Delegate<void(double)>(this, &VzSound::volumeTween));
    return *this;
}

void VzSound::volumeTween(double value) { set_volume(value); }

// Only stores the settings; update() turns them into volume and pan. The target is held until
// reset(), destroy() or another call replaces it.
VzSound& VzSound::proximity(double x, double y, const Ref<VzObject>& targetObject, double radius, bool pan) {
    setPosition(x, y);
    _target = targetObject;
    _radius = radius;
    _proximityPan = pan;
    return *this;
}

void VzSound::setPosition(double x, double y) {
    this->x = x;
    this->y = y;
}

double VzSound::getActualVolume() const { return _volume * _volumeAdjust; }

void VzSound::updateTransform() {
    if (!_transform) return;
    const frontEnds::SoundFrontEnd* frontEnd = VzG::sound.get();
    const double globalVolume = frontEnd ? (frontEnd->muted ? 0.0 : 1.0) * frontEnd->volume : 1.0;
    const double groupVolume = group ? group->volume : 1.0;
    // The factors multiply: global 0.5, group 0.8, own volume 0.5 and distance 0.5 give 0.1.
    // Muting makes the first factor 0 and leaves the others untouched, so unmuting restores the
    // level.
    _transform->volume = globalVolume * groupVolume * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(_transform);
}

void VzSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    _channel = _sound->play(_time, 0, _transform);
    if (_channel) {
        _channel->addEventListener(platform::Event::SOUND_COMPLETE,
                                   platform::EventListener(this, &VzSound::onStopped));
        active = true;
    } else {
        // No channel was opened. With exists false, later play() calls return at once.
        exists = false;
        active = false;
    }
}

void VzSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    if (_channel) {
        _channel->removeEventListener(platform::Event::SOUND_COMPLETE,
                                      platform::EventListener(this, &VzSound::onStopped));
        _channel->stop();
        _channel = nullptr;
    }
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void VzSound::stopped(platform::Event*) {
    // The callback may release the last outside reference to this sound.
    const Ref<VzSound> self(this);
    if (onComplete) {
        // Called through a copy, because the callback may destroy or reload this sound and so
        // replace onComplete while it runs.
        const Callback callback = onComplete;
        callback();
    }
    if (looped) {
        cleanup(false, true);
        const std::optional<double> keptEndTime = endTime;
        // The callback may have destroyed the sound, in which case it must not start again. With
        // loopTime 500 and endTime 2000, each repeat plays from 500 to 2000.
        if (exists && !_channel) {
            startSound(loopTime);
            endTime = keptEndTime;
        }
    } else {
        cleanup(autoDestroy, true);
    }
}

void VzSound::gotID3(platform::Event*) {
    // Ogg streams carry no ID3 record; a loader that finds one dispatches "id3" once.
    if (_sound) _sound->removeEventListener(ID3, platform::EventListener(this, &VzSound::onID3));
}

void VzSound::onFocus() {
    if (!_alreadyPaused) resume();
}

void VzSound::onFocusLost() {
    // Remembers whether the sound was paused before focus was lost, so onFocus() leaves such a
    // sound paused. A stopped sound stays silent too, since resume() acts only when _paused is
    // set.
    _alreadyPaused = _paused;
    pause();
}

void VzSound::kill() {
    VzBasic::kill();
    cleanup(false, true);
}

void VzSound::update(double) {
    if (!get_playing()) return;
    _time = _channel->get_position();
    double radial = 1.0;
    if (_target) {
        const double dx = _target->x - x;
        const double dy = _target->y - y;
        const double distance = std::sqrt(dx * dx + dy * dy) / _radius;
        // Fades linearly to silence at the radius: offsets 30 and 40 with radius 100 give distance
        // 0.5 and factor 0.5. With radius 0, the division gives infinity or NaN, and both end as
        // factor 0.
        radial = 1.0 - std::clamp(std::isnan(distance) ? 1.0 : distance, 0.0, 1.0);
        if (_proximityPan) {
            const double pan = (x - _target->x) / _radius;
            _transform->pan = std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0);
        }
    }
    _volumeAdjust = radial;
    updateTransform();
    if (_transform->volume > 0) {
        // Dividing by the volume makes the amplitude independent of it: a peak of 0.2 at volume
        // 0.5 gives 0.4. Volume 0 takes the other branch to avoid dividing by zero.
        amplitudeLeft = _channel->get_leftPeak() / _transform->volume;
        amplitudeRight = _channel->get_rightPeak() / _transform->volume;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0;
    }
    // Kept last, because stopped() may reset the sound and drop its channel.
    if (endTime && *endTime <= _time) stopped();
}

Ref<VzSoundGroup> VzSound::set_group(const Ref<VzSoundGroup>& newGroup) {
    if (group == newGroup.get()) return newGroup;
    const Ref<VzSoundGroup> oldGroup(group);
    group = newGroup.get();
    // The old group may hold the last other reference, so this one keeps the sound alive through
    // remove().
    const Ref<VzSound> self(this);
    // remove() calls back with null and clears the group just stored; add() below then calls back
    // with newGroup and sets it again. Both nested rounds end when the list or pointer already
    // matches.
    if (oldGroup) oldGroup->remove(self);
    if (newGroup) newGroup->add(self);
    updateTransform();
    return newGroup;
}

double VzSound::set_volume(double value) {
    // NaN becomes 0, and 1.5 is stored as 1, yet the caller gets its own value back.
    _volume = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
    updateTransform();
    return value;
}

double VzSound::get_pan() const { return _transform ? _transform->pan : 0.0; }

double VzSound::set_pan(double value) {
    // With proximity panning on, update() overwrites this value during playback.
    if (_transform) _transform->pan = value;
    return value;
}

double VzSound::set_time(double value) {
    if (get_playing()) {
        // The old channel must be closed first, since startSound() overwrites _channel without
        // stopping it.
        cleanup(false, true);
        startSound(value);
    }
    _time = value;
    return value;
}

std::string VzSound::toString() const {
    return util::VzStringUtil::getDebugString({
        util::LabelValuePair::weak("playing", Dynamic(get_playing())),
        util::LabelValuePair::weak("time", Dynamic(_time)),
        util::LabelValuePair::weak("length", Dynamic(_length)),
        util::LabelValuePair::weak("volume", Dynamic(_volume)),
    });
}

} // namespace vudizi::system
