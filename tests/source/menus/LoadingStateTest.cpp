/*
 * Covers the way from a menu into a level: a countdown that runs an action once its registered
 * loads have reported, and the loading screen that waits on it. Each load gets a fire function
 * from add() and calls it when done; a minimum display time is registered in the same way, so the
 * screen leaves when both loads and time are finished. The shortcuts return or switch to the
 * target directly. A missing songs library is traced and passed over, whereas a missing week
 * library throws.
 */
#include "source/menus/LoadingState.h"

#include "engine/core/VzG.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Error.h"
#include "source/menus/MultiCallback.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Song.h"
#include "tests/source/menus/FrontEndFixture.h"
#include "tests/support/OggTone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::LoadingState;
using game::MultiCallback;
using game::PlayState;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

using Ids = std::vector<std::string>;

TEST(MultiCallbackTest, CountsDownOnceAndIgnoresRepeatedFires) {
    std::vector<std::string> lines;
    vudizi::setTraceFunction(nullptr);
    int calls = 0;
    auto countdown = make<MultiCallback>([&] { ++calls; }, std::string("load"));
    const auto intro = countdown->add("introComplete");
    const auto song = countdown->add("song:x");
    EXPECT_EQ(countdown->get_length(), 2);
    // A label is the registration index, a colon and the name given to add().
    EXPECT_EQ(countdown->getUnfired(), (Ids{"0:introComplete", "1:song:x"}));
    song();
    // The repeat must not count: if it did, the countdown would reach zero with the intro still
    // outstanding.
    song();
    EXPECT_EQ(countdown->get_numRemaining(), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(countdown->getFired(), Ids{"1:song:x"});
    intro();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(countdown->get_numRemaining(), 0);
    // Fired labels are in firing order, so the song, registered second, comes first.
    EXPECT_EQ(countdown->getFired(), (Ids{"1:song:x", "0:introComplete"}));
    intro();
    EXPECT_EQ(calls, 1);

    // Registering after the end starts a new countdown.
    const auto more = countdown->add();
    // Indexes continue from the earlier round, so the third registration is 2, and the length
    // below counts all three.
    EXPECT_EQ(countdown->getUnfired(), Ids{"2:untitled"});
    more();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(countdown->get_length(), 3);
}

TEST(MultiCallbackTest, AFireFunctionOutlivesItsHolder) {
    int calls = 0;
    std::function<void()> fire;
    {
        // The local holder ends with this block, so the fire function itself has to keep alive
        // what the late call needs.
        auto countdown = make<MultiCallback>([&] { ++calls; });
        fire = countdown->add("late");
    }
    fire();
    EXPECT_EQ(calls, 1);
}

class LoadingStateTest : public gametest::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
    }
};

TEST_F(LoadingStateTest, TheDoorSetsTheLevelAndReturnsTheTarget) {
    // A real encoded tone is used so that playback starts and get_playing() has something to
    // report.
    const auto ogg = vztest::OggTone{}.encode();
    assets->write("assets/music/freakyMenu.ogg", std::string(ogg.begin(), ogg.end()));
    assets->library("default");
    for (const auto& [week, level] : {std::pair{3, "week3"}, std::pair{0, "week0"}}) {
        PlayState::storyWeek = week;
        auto target = make<game::MusicBeatState>();
        // Music is started again in each pass, because the pass before ended by stopping it.
        VzG::sound->playMusic(game::Paths::music("freakyMenu"));
        // The sound is held locally so that the same object can be asked after getNextState has
        // stopped it.
        const auto music = VzG::sound->music;
        ASSERT_TRUE(music);
        EXPECT_EQ(LoadingState::getNextState(target, false), target);
        EXPECT_EQ(game::Paths::currentLevel, std::optional<std::string>(level));
        EXPECT_TRUE(music->get_playing()) << "the music keeps playing";
        EXPECT_EQ(LoadingState::getNextState(target, true), target);
        EXPECT_FALSE(music->get_playing()) << "stopped when asked";
    }
}

TEST_F(LoadingStateTest, LoadAndSwitchGoesStraightToTheTarget) {
    auto target = make<game::MusicBeatState>();
    LoadingState::loadAndSwitchState(target);
    step();
    EXPECT_EQ(state(), target);
}

TEST_F(LoadingStateTest, TheScreenWaitsForItsLoadsAndTheMinimumTime) {
    assets->write("manifest/songs.json", "{}");
    PlayState::SONG = make<game::Song>(std::string("Tutorial"), std::vector<Ref<game::Section>>{}, 100.0);
    PlayState::storyWeek = 0;
    // Both libraries are present so that the loads can finish, which leaves the minimum time as
    // the only thing to wait for.
    assets->library("songs");
    assets->library("tutorial");
    auto target = make<game::MusicBeatState>();
    VzG::switchState(make<LoadingState>(target, false));
    step();
    auto* loading = dynamic_cast<LoadingState*>(state().get());
    ASSERT_TRUE(loading);
    step();
    ASSERT_TRUE(loading->callbacks);
    const auto unfired = loading->callbacks->getUnfired();
    ASSERT_FALSE(unfired.empty());
    // The time is registered ahead of the loads and so has index 0.
    EXPECT_EQ(unfired.front(), "0:introComplete");
    step(2);
    EXPECT_EQ(loading->callbacks->getUnfired(), Ids{"0:introComplete"})
        << "the loads are done, the time is not";
    // The two runs bracket the minimum time: still waiting after 1.4 further seconds, gone after
    // 0.2 more.
    run(1.4);
    EXPECT_EQ(state().get(), loading);
    run(0.2);
    EXPECT_EQ(state(), target);
}

TEST_F(LoadingStateTest, AMissingSongsLibraryGoesOnToTheTarget) {
    auto target = make<game::MusicBeatState>();
    VzG::switchState(make<LoadingState>(target, false));
    // Four steps are far less than the minimum time, so this path does not wait for it.
    step(4);
    EXPECT_EQ(state(), target);
    EXPECT_EQ(
        countTraced("Loading screen: There is no asset library with an ID of \"songs\"; going on without it"),
        1);
    // The result is a variant; its string alternative carries the failure.
    EXPECT_TRUE(std::holds_alternative<std::string>(LoadingState::initSongsManifest()));
}

TEST_F(LoadingStateTest, AMissingWeekLibraryIsAnError) {
    assets->library("songs");
    PlayState::storyWeek = 5;
    auto loading = make<LoadingState>(make<game::MusicBeatState>(), false);
    // This screen is never switched to, so the countdown that checkLibrary may register with is
    // supplied by hand, and the screen is destroyed by hand at the end.
    loading->callbacks = make<MultiCallback>([] {});
    EXPECT_THROW(loading->checkLibrary("week5"), vudizi::Error);
    EXPECT_NO_THROW(loading->checkLibrary("shared"));
    loading->destroy();
}

} // namespace
