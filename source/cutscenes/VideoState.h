#pragma once

#include "engine/game/VzState.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/rhythm/MusicBeatState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class VideoHandlerBase;

// A full-screen video cut-scene: the video plays in the player above the game, its sound
// track (the ".ogg" of the same name) is held in step with the picture, holding any key for
// more than 100 steps skips it, and at the end the screen switches to the one it was given.
class VideoState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    // Engine steps a key must be held to skip, and the steps before a new hold may start.
    static constexpr int32_t SKIP_HOLD_STEPS = 100;
    static constexpr int32_t HOLD_COOL_DOWN = 16;

    std::string leSource;
    vudizi::Ref<vudizi::VzState> transClass;
    vudizi::Ref<vudizi::text::VzText> txt;
    // The music's volume before the video, put back when it ends.
    double fuckingVolume = 1;
    bool notDone = true;
    vudizi::Ref<vudizi::system::VzSound> vidSound;
    bool useSound = false;
    double soundMultiplier = 1;
    double prevSoundMultiplier = 1;
    int32_t videoFrames = 0;
    std::string defaultText;
    // Whether the video's sound follows its frames (set once the video has started).
    bool doShit = false;
    std::string pauseText = "Press P To Pause/Unpause";
    bool autoPause = false;
    bool musicPaused = false;
    vudizi::Ref<vudizi::text::VzText> skipTxt;
    int32_t crashMoment = 0;
    int32_t holdTimer = 0;
    bool itsTooLate = false;

    VideoState() = default;
    ~VideoState() override = default;
    void construct(const std::string& source, const vudizi::Ref<vudizi::VzState>& toTrans,
                   std::optional<int32_t> frameSkipLimit = std::nullopt,
                   std::optional<bool> autopause = std::nullopt);

    void create() override;
    void update(double elapsed) override;

private:
    // Restores the music and leaves for the next screen.
    void finish();
    // The steps of create: the frame count from the ".txt" beside the video; the black backdrop,
    // the fallback text and the skip hint (left for create to add last); the ".ogg" beside the
    // video, played when it exists; and the video itself, false when it cannot play.
    void readFrameCount();
    void makeTexts();
    void startCompanionSound();
    [[nodiscard]] bool startVideo();
    [[nodiscard]] static std::string companion(const std::string& path, const std::string& ext);

    vudizi::Ref<VideoHandlerBase> _handler;
};

} // namespace game
