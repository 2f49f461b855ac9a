#include "source/menus/HWZio.h"

#include "kit/Trace.h"
#include "platform/app/Application.h"

namespace game {

bool HWZio::isLoggedIn = false;
bool HWZio::scoreboardsLoaded = false;
vudizi::Dynamic HWZio::scoreboardArray;
vudizi::Ref<vudizi::util::VzSignal0> HWZio::hwzDataLoaded;
vudizi::Ref<vudizi::util::VzSignal0> HWZio::hwzScoresLoaded;
std::string HWZio::GAME_VER;
std::string HWZio::GAME_VER_NUMS;
bool HWZio::gotOnlineVer = false;

void HWZio::staticInit() {
    isLoggedIn = false;
    scoreboardsLoaded = false;
    scoreboardArray = vudizi::Dynamic::array();
    hwzDataLoaded = vudizi::make<vudizi::util::VzSignal0>();
    hwzScoresLoaded = vudizi::make<vudizi::util::VzSignal0>();
    GAME_VER.clear();
    GAME_VER_NUMS.clear();
    gotOnlineVer = false;
}

void HWZio::noLogin(std::string_view) {
    vudizi::trace("INIT NOLOGIN");
    const platform::Application* app = platform::Application::get_current();
    GAME_VER =
        "v" + (app && !app->get_config().version.empty() ? app->get_config().version : std::string("null"));
    // Without a portal client there is no one to ask for the current version, whatever the id.
}

void HWZio::postScore(int32_t, std::string_view) {
    if (!isLoggedIn) return;
    // A login would have brought the score boards; this build has none to post to.
}

void HWZio::logEvent(std::string_view event) { vudizi::trace("should have logged: " + std::string(event)); }

void HWZio::unlockMedal(int32_t) {
    if (!isLoggedIn) return;
}

} // namespace game
