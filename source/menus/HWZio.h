#pragma once

#include "engine/core/VzSignal.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The game-portal glue. This build carries no portal client and no portal credentials, and nothing
// logs in: the statics keep their first values, isLoggedIn stays false, and every operation that
// needs a login returns at once.
class HWZio {
public:
    static bool isLoggedIn;
    static bool scoreboardsLoaded;
    static vudizi::Dynamic scoreboardArray;
    static vudizi::Ref<vudizi::util::VzSignal0> hwzDataLoaded;
    static vudizi::Ref<vudizi::util::VzSignal0> hwzScoresLoaded;
    static std::string GAME_VER;
    static std::string GAME_VER_NUMS;
    static bool gotOnlineVer;

    static void staticInit();

    // Names the running version; the portal is never asked for a newer one.
    static void noLogin(std::string_view appId);
    static void postScore(int32_t score = 0, std::string_view song = {});
    static void logEvent(std::string_view event);
    static void unlockMedal(int32_t id);
};

} // namespace game
