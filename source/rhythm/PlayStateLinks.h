#pragma once

#include "engine/core/VzBasic.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The song's script host as the play screen drives it: hooks called by name, numeric globals
// written and read back, and an end after which the host is dropped.
class ModchartHost : public vudizi::RefCounted {
public:
    virtual vudizi::Dynamic executeState(std::string_view name, const std::vector<vudizi::Dynamic>& args) = 0;
    virtual void setVar(std::string_view name, const vudizi::Dynamic& value) = 0;
    virtual vudizi::Dynamic getVar(std::string_view name, std::string_view type) = 0;
    virtual void die() = 0;
};

// What the play screen needs of the screens and services around it: the menus it leaves to, the
// video and dialogue cut-scenes, the loading screen, rich presence and the script host. Each
// link has a working default (a video plays as its follow-up screen at once, there is no
// dialogue box, presence is not published, no script host exists), so the play screen runs
// end to end before those parts exist; each is replaced where its real counterpart lives.
class PlayStateLinks {
public:
    using StateFactory = std::function<vudizi::Ref<vudizi::VzState>()>;

    // The screens the song end leaves to.
    static StateFactory freeplayState;
    static StateFactory storyMenuState;
    static StateFactory optionsMenu;
    // The main menu, where the pause menus leave to.
    static StateFactory mainMenuState;
    // A screen that plays the video file and then switches to the follow-up screen.
    static std::function<vudizi::Ref<vudizi::VzState>(const std::string& path,
                                                      const vudizi::Ref<vudizi::VzState>& next)>
        videoState;
    // The loading screen's door: makes sure the week's assets are there and hands the target back.
    static std::function<vudizi::Ref<vudizi::VzState>(const vudizi::Ref<vudizi::VzState>& target,
                                                      bool stopMusic)>
        getNextState;
    // A dialogue box for the lines that calls `finished` once its last line is dismissed; null
    // when there is none, and the countdown then starts at once.
    static std::function<vudizi::Ref<vudizi::VzBasic>(
        bool talkingRight, const std::vector<std::string>& lines, std::function<void()> finished)>
        dialogueBox;
    // Publishes the rich-presence status; the end time is in ms from now, 0 for none.
    static std::function<void(const std::string& details, const std::string& state,
                              const std::string& smallImage, bool hasStartTimestamp, double endTimestamp)>
        changePresence;
    // A new script host for the current chart, or null.
    static std::function<vudizi::Ref<ModchartHost>()> createModchartState;
    // The game-over screen opened over the play screen at the player's screen position.
    static std::function<vudizi::Ref<vudizi::VzSubState>(double x, double y)> gameOverSubstate;
    // The pause menu at the player's screen position; none leaves Enter without effect.
    static std::function<vudizi::Ref<vudizi::VzSubState>(double x, double y)> pauseSubState;
    // The chart editor Seven opens; none leaves the key without effect.
    static StateFactory chartingState;
    // The engine version the watermark names.
    static std::string vornEngineVer;

    // Every link back to its default.
    static void staticInit();
};

} // namespace game
