/*
 * Keeps the play screen's ways out to other screens as replaceable function objects. staticInit
 * points the four menu links at one title screen factory, gives the video and next-state links
 * plain pass-through functions and empties the optional hooks. Code that assigns its own functions
 * has to do so after staticInit, which overwrites them.
 */
#include "source/PlayStateLinks.h"

#include "engine/core/VzG.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Numbers.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TitleState.h"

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
std::vector<bool> PlayStateLinks::weekUnlocked;
std::string PlayStateLinks::vornEngineVer = "1.5.2";

void PlayStateLinks::staticInit() {
    const StateFactory title = [] { return vudizi::Ref<vudizi::VzState>(vudizi::make<TitleState>()); };
    freeplayState = title;
    storyMenuState = title;
    optionsMenu = title;
    mainMenuState = title;
    // Plays nothing: the state that was to follow the video is returned at once.
    videoState = [](const std::string&, const vudizi::Ref<vudizi::VzState>& next) { return next; };
    getNextState = [](const vudizi::Ref<vudizi::VzState>& target, bool stopMusic) {
        // With storyWeek 2 the level becomes "week2", whether or not the music is stopped.
        Paths::setCurrentLevel("week" + vudizi::num::toText(PlayState::storyWeek));
        if (stopMusic && vudizi::VzG::sound && vudizi::VzG::sound->music) vudizi::VzG::sound->music->stop();
        return target;
    };
    // Calling an empty std::function throws std::bad_function_call, so a caller has to test these
    // three first.
    dialogueBox = nullptr;
    changePresence = nullptr;
    createModchartState = nullptr;
    weekUnlocked = {true, true};
}

} // namespace game
