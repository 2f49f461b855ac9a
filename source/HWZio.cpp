#include "source/HWZio.h"

namespace game {

bool HWZio::isLoggedIn = false;

void HWZio::staticInit() { isLoggedIn = false; }

void HWZio::postScore(int32_t, std::string_view) {
    // Without a portal client there are no score boards to post to.
}

} // namespace game
