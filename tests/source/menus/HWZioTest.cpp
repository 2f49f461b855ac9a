/*
 * Calls the login, score, medal and logging functions and checks that they change none of the
 * checked static values, fire no loaded signal and leave only trace lines behind. The statics are
 * reset before and after, so the test neither depends on others nor affects them.
 */
#include "source/menus/HWZio.h"

#include "kit/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::HWZio;

namespace {

// A function-local static, because the trace lambda captures nothing and has to reach the list
// without a reference.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(HWZioTest, NothingLogsInSoTheStaticsKeepTheirFirstValues) {
    HWZio::staticInit();
    traced().clear();
    vudizi::setTraceFunction(
        [](std::string_view message, const vudizi::SourceLocation&) { traced().emplace_back(message); });
    int loaded = 0;
    HWZio::hwzDataLoaded->add(vudizi::Delegate<void()>::lambda([&loaded] { ++loaded; }));
    HWZio::noLogin("");
    HWZio::noLogin("some-app");
    HWZio::postScore(1000, "Everfixed");
    HWZio::unlockMedal(7);
    HWZio::logEvent("week beaten");
    vudizi::setTraceFunction(nullptr);

    EXPECT_FALSE(HWZio::isLoggedIn);
    EXPECT_FALSE(HWZio::scoreboardsLoaded);
    EXPECT_FALSE(HWZio::gotOnlineVer);
    ASSERT_TRUE(HWZio::scoreboardArray.isArray());
    EXPECT_TRUE(HWZio::scoreboardArray.getArray()->empty());
    EXPECT_EQ(HWZio::GAME_VER, "vnull") << "no application runs in this test";
    EXPECT_EQ(HWZio::GAME_VER_NUMS, "");
    EXPECT_EQ(loaded, 0);
    // Five calls give three lines: both logins trace the same text whether or not the id is empty,
    // and the score and medal calls trace nothing.
    EXPECT_EQ(traced(),
              (std::vector<std::string>{"INIT NOLOGIN", "INIT NOLOGIN", "should have logged: week beaten"}));
    HWZio::staticInit();
}

} // namespace
