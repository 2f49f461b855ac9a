#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The game-portal glue. No login is ever made, so nothing is posted.
class HWZio {
public:
    static bool isLoggedIn;

    static void staticInit();
    static void postScore(int32_t score = 0, std::string_view song = {});
};

} // namespace game
