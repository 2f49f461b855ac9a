/*
 * Puts the statics of the engine and of the game's own classes back to their starting values by
 * calling one staticInit after another, engine classes first. It holds no values itself, so what a
 * reset means is decided in the classes it calls.
 */
#include "source/menus/ProgramStatics.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/HWZio.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/Options.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/modchart/ModchartState.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "video/WebmPlayer.h"

namespace game {

// A class whose statics change during play needs its call here, or a second run in the same
// process begins with what the first one left. TitleState::initialized left at true, for example,
// would make the next title screen skip its intro.
void ProgramStatics::reset() {
    vudizi::VzG::staticInit();
    vudizi::addons::transition::VzTransitionableState::staticInit();
    vudizi::addons::ui::VzUIState::staticInit();
    Paths::staticInit();
    Conductor::staticInit();
    MusicBeatState::staticInit();
    Main::staticInit();
    GlobalVideo::staticInit();
    video::WebmPlayer::staticInit();
    PlayState::staticInit();
    ModchartState::staticInit();
    Note::staticInit();
    Highscore::staticInit();
    HWZio::staticInit();
    PlayerSettings::staticInit();
    TitleState::staticInit();
    MainMenuState::staticInit();
    StoryMenuState::staticInit();
    OptionsMenu::staticInit();
    FPSCapOption::staticInit();
    DiscordClient::staticInit();
}

} // namespace game
