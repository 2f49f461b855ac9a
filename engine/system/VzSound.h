#pragma once

#include "engine/core/VzBasic.h"
#include "engine/system/VzSoundAsset.h"
#include "engine/system/VzSoundGroup.h"
#include "engine/tweens/TweenOptions.h"
#include "kit/ClassInfo.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {
class Event;
class Sound;
class SoundChannel;
class SoundTransform;
} // namespace platform

namespace vudizi {
class VzObject;
namespace tweens {
class VzTween;
}
} // namespace vudizi

namespace vudizi::system {

// One playable sound: a decoded sound, at most one live channel playing it, and the transform
// that carries its effective volume and pan. Times are milliseconds. time is the channel
// position taken at the last update (or where the sound was paused or set), which is what a
// clock kept beside the sound compares itself against.
class VzSound : public VzBasic {
    VZ_CLASS_INFO()
public:
    using Callback = std::function<void()>;

    VzSound();
    ~VzSound() override;
    void construct();

    double x = 0;
    double y = 0;
    bool persist = false;
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    bool autoDestroy = false;
    Callback onComplete;
    // Write through set_group. Not owning: the group holds its sounds, and clears this when it
    // goes away first.
    VzSoundGroup* group = nullptr;
    bool looped = false;
    double loopTime = 0;
    // Null plays to the channel's own end.
    std::optional<double> endTime = 0.0;
    Ref<tweens::VzTween> fadeTween;

    VzSound& loadEmbedded(const VzSoundAsset& embeddedSound, bool looped = false, bool autoDestroy = false,
                          Callback onComplete = nullptr);
    VzSound& loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                        Callback onComplete = nullptr, Callback onLoad = nullptr);
    VzSound& init(bool looped = false, bool autoDestroy = false, Callback onComplete = nullptr);
    VzSound& play(bool forceRestart = false, double startTime = 0,
                  std::optional<double> endTime = std::nullopt);
    VzSound& resume();
    VzSound& pause();
    VzSound& stop();
    VzSound& fadeIn(double duration = 1, double from = 0, double to = 1,
                    tweens::TweenCallback onComplete = nullptr);
    VzSound& fadeOut(double duration = 1, double to = 0, tweens::TweenCallback onComplete = nullptr);
    void volumeTween(double value);
    VzSound& proximity(double x, double y, const Ref<VzObject>& targetObject, double radius, bool pan = true);
    void setPosition(double x = 0, double y = 0);
    [[nodiscard]] double getActualVolume() const;
    void updateTransform();

    void onFocus();
    void onFocusLost();

    void reset();
    void destroy() override;
    void kill() override;
    void update(double elapsed) override;

    Ref<VzSoundGroup> set_group(const Ref<VzSoundGroup>& group);
    [[nodiscard]] Ref<VzSoundGroup> get_group() const { return Ref<VzSoundGroup>(group); }
    [[nodiscard]] bool get_playing() const { return _channel != nullptr; }
    [[nodiscard]] double get_volume() const { return _volume; }
    double set_volume(double value);
    [[nodiscard]] double get_pan() const;
    double set_pan(double value);
    [[nodiscard]] double get_time() const { return _time; }
    double set_time(double value);
    [[nodiscard]] double get_length() const { return _length; }

    [[nodiscard]] std::string toString() const override;

    // The loaded sound, the live channel and the transform, for the front end and tests.
    [[nodiscard]] const Ref<platform::Sound>& sound() const { return _sound; }
    [[nodiscard]] const Ref<platform::SoundChannel>& channel() const { return _channel; }
    [[nodiscard]] const Ref<platform::SoundTransform>& transform() const { return _transform; }
    [[nodiscard]] bool paused() const { return _paused; }

protected:
    void startSound(double startTime);
    void cleanup(bool destroySound, bool resetPosition = true);
    void stopped(platform::Event* event = nullptr);
    void onStopped(platform::Event& event) { stopped(&event); }
    void gotID3(platform::Event* event = nullptr);
    void onID3(platform::Event& event) { gotID3(&event); }
    void onStreamComplete(platform::Event& event);

    Ref<platform::Sound> _sound;
    Ref<platform::SoundChannel> _channel;
    Ref<platform::SoundTransform> _transform;
    bool _paused = false;
    double _volume = 1.0;
    double _time = 0;
    double _length = 0;
    double _volumeAdjust = 1.0;
    Ref<VzObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

private:
    Callback _onStreamLoad;
};

} // namespace vudizi::system
