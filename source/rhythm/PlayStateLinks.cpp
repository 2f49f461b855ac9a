/*
 * Binds the play screen's links to the real screens and services, so a caller can open them
 * without including their headers. The function links hold nothing until staticInit fills them,
 * and calling an empty one throws std::bad_function_call, so staticInit has to run first. A screen
 * link builds a new object on each call and hands it back as the engine's base type; showing it is
 * left to the caller. getNextState differs: it builds nothing, but sets the level and may stop the
 * music before it returns.
 */
#include "source/rhythm/PlayStateLinks.h"

#include "engine/core/VzG.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Numbers.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/cutscenes/VideoHandlerBase.h"
#include "source/cutscenes/VideoState.h"
#include "source/editor/ChartingState.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/MusicBeatSubstate.h"
#include "source/rhythm/Paths.h"

#include <optional>

namespace game {

PlayStateLinks::StateFactory PlayStateLinks::freeplayState;
PlayStateLinks::StateFactory PlayStateLinks::storyMenuState;
PlayStateLinks::StateFactory PlayStateLinks::optionsMenu;
PlayStateLinks::StateFactory PlayStateLinks::mainMenuState;
std::function<vudizi::Ref<vudizi::VzState>(const std::string&, const vudizi::Ref<vudizi::VzState>&)>
    PlayStateLinks::videoState;
std::function<vudizi::Ref<vudizi::VzState>(const vudizi::Ref<vudizi::VzState>&, bool)>
    PlayStateLinks::getNextState;
std::function<vudizi::Ref<vudizi::VzBasic>(bool, const std::vector<std::string>&, std::function<void()>)>
    PlayStateLinks::dialogueBox;
std::function<void(const std::string&, const std::string&, const std::string&, bool, double)>
    PlayStateLinks::changePresence;
std::function<vudizi::Ref<ModchartHost>()> PlayStateLinks::createModchartState;
std::function<vudizi::Ref<vudizi::VzSubState>(double, double)> PlayStateLinks::gameOverSubstate;
std::function<vudizi::Ref<vudizi::VzSubState>(double, double)> PlayStateLinks::pauseSubState;
PlayStateLinks::StateFactory PlayStateLinks::chartingState;
// Has its value from program start, unlike the functions above; staticInit does not touch it, so a
// changed text outlives a later call.
std::string PlayStateLinks::vornEngineVer = "1.5.2";

// The lambdas capture nothing, so running this again drops whatever was bound since and restores
// the same set.
void PlayStateLinks::staticInit() {
    freeplayState = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<FreeplayState>()); };
    storyMenuState = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<StoryMenuState>()); };
    optionsMenu = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<OptionsMenu>()); };
    videoState = [](const std::string& source, const vudizi::Ref<vudizi::VzState>& next) {
        return vudizi::Ref<vudizi::VzState>(vudizi::make<VideoState>(source, next));
    };
    mainMenuState = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<MainMenuState>()); };
    getNextState = [](const vudizi::Ref<vudizi::VzState>& target, bool stopMusic) {
        // Takes effect during the call, not when the returned screen is shown; with storyWeek 3
        // the level becomes "week3".
        Paths::setCurrentLevel("week" + vudizi::num::toText(PlayState::storyWeek));
        if (stopMusic && vudizi::VzG::sound && vudizi::VzG::sound->music) vudizi::VzG::sound->music->stop();
        return target;
    };
    dialogueBox = [](bool talkingRight, const std::vector<std::string>& lines, std::function<void()> finish) {
        const auto box = vudizi::make<DialogueBox>(talkingRight, lines);
        // Attached after construction, so the box cannot call it while it is being built.
        box->finishThing = std::move(finish);
        return vudizi::Ref<vudizi::VzBasic>(box);
    };
    changePresence = [](const std::string& details, const std::string& state, const std::string& smallImage,
                        bool hasStartTimestamp, double endTimestamp) {
        // The link carries the image as a plain string while the client takes an optional, so an
        // empty name is turned into no value.
        DiscordClient::changePresence(
            details, state, smallImage.empty() ? std::nullopt : std::optional<std::string>(smallImage),
            hasStartTimestamp, endTimestamp);
    };
    // An empty function, not one that returns null: the link itself must be tested before it is
    // called.
    createModchartState = nullptr;
    gameOverSubstate = [](double x, double y) {
        return vudizi::Ref<vudizi::VzSubState>(vudizi::make<GameOverSubstate>(x, y));
    };
    pauseSubState = [](double x, double y) {
        return vudizi::Ref<vudizi::VzSubState>(vudizi::make<PauseSubState>(x, y));
    };
    chartingState = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<ChartingState>()); };
}

} // namespace game
