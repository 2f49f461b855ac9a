#include "app/Startup.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/system/debug/DebugClasses.h"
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

void Startup::resetStatics() {
    vudizi::VzG::staticInit();
    vudizi::addons::transition::VzTransitionableState::staticInit();
    vudizi::addons::ui::VzUIState::staticInit();
    vudizi::system::debug::DebugClasses::staticInit();
    game::Paths::staticInit();
    game::Conductor::staticInit();
    game::MusicBeatState::staticInit();
    game::Main::staticInit();
    game::GlobalVideo::staticInit();
    video::WebmPlayer::staticInit();
    game::PlayState::staticInit();
    game::ModchartState::staticInit();
    game::Note::staticInit();
    game::Highscore::staticInit();
    game::HWZio::staticInit();
    game::PlayerSettings::staticInit();
    game::TitleState::staticInit();
    game::MainMenuState::staticInit();
    game::StoryMenuState::staticInit();
    game::OptionsMenu::staticInit();
    game::FPSCapOption::staticInit();
    game::DiscordClient::staticInit();
}
