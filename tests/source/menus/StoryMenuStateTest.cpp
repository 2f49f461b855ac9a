/*
 * Checks the story menu from its plain calculations up to the start of a week. The first tests
 * call static functions with tables of values and need no running game. The fixture then runs the
 * menu in a harness, where a test prepares scores, flags or play statics, enters the menu, taps
 * keys or calls its methods, and steps frames until glides and timers have taken effect. Accepting
 * a week fills the statics of PlayState and, after a delay, asks PlayStateLinks for the video
 * screen, which the fixture replaces with an empty state that records the request.
 */
#include "source/menus/StoryMenuState.h"

#include "engine/core/VzG.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Dynamic.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MenuItem.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/menus/MenuFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

using game::MenuItem;
using game::PlayState;
using game::StoryMenuState;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

TEST(StoryMenuTablesTest, DifficultyOffsetsSongIdsAndUnlockedWeeks) {
    EXPECT_EQ(StoryMenuState::difficultyOffset(0), 20);
    EXPECT_EQ(StoryMenuState::difficultyOffset(1), 70);
    EXPECT_EQ(StoryMenuState::difficultyOffset(2), 20);
    EXPECT_EQ(StoryMenuState::songId(StoryMenuState::OPENING_SONG), "Opening-Act");

    // A week counts as unlocked when its index lies inside the list and its flag is set. Eight
    // flags cover weeks 0 to 7, so week 8 is locked, and so are a negative week and any week of an
    // empty list.
    struct Case {
        std::vector<bool> flags;
        int32_t week;
        bool unlocked;
    } cases[] = {
        {std::vector<bool>(8, true), 0, true},
        {std::vector<bool>(8, true), 7, true},
        {std::vector<bool>(8, true), 8, false},
        {{}, 0, false},
        {{false, true}, 0, false},
        {{false, true}, 1, true},
        {{true}, -1, false},
    };
    for (const Case& c : cases) {
        StoryMenuState::weekUnlocked = c.flags;
        EXPECT_EQ(StoryMenuState::isWeekUnlocked(c.week), c.unlocked) << c.flags.size() << " " << c.week;
    }
    // Puts the static list back after the cases replaced it, and checks the default of eight open
    // weeks.
    StoryMenuState::staticInit();
    EXPECT_EQ(StoryMenuState::weekUnlocked, std::vector<bool>(8, true));
}

// Halving the distance and truncating stops one below a rising target (a best of 1000 would
// show 999); the score snaps once within 1 and so shows exactly what was scored, both ways.
TEST(StoryMenuTablesTest, TheWeekScoreReachesItsTargetOnTheWayUpAndDown) {
    // Covers a rise, a fall, a distance of 1, a score already at its target, for which the loop
    // does not run, and the widest climb an int32 allows.
    for (const auto& [from, to] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 1000}, {1000, 0}, {0, 1}, {5, 5}, {0, 2147483647}}) {
        int32_t shown = from;
        int32_t steps = 0;
        // The limit of 100 turns a score that stalls short of its target into a failed comparison
        // instead of an endless loop. Halving needs only about 31 steps even for the largest pair.
        for (; shown != to && steps < 100; ++steps) {
            const int32_t next = StoryMenuState::nextLerpScore(shown, to);
            // A step may not move away from the target. The subtraction is done in doubles so that
            // it cannot overflow.
            EXPECT_LE(std::abs(static_cast<double>(next) - to), std::abs(static_cast<double>(shown) - to));
            shown = next;
        }
        EXPECT_EQ(shown, to) << from << " -> " << to;
    }
    EXPECT_EQ(StoryMenuState::nextLerpScore(0, 1000), 500);
    // Halfway from 998 is 999, which is within 1 of the target and so becomes 1000.
    EXPECT_EQ(StoryMenuState::nextLerpScore(998, 1000), 1000);
}

TEST(MenuItemTablesTest, TheGlideFollowsTheFrameRateCap) {
    // The fraction is 0.17 * 60 / cap, so a faster frame rate glides less per frame: 120 gives
    // 0.085 and 240 gives 0.0425. Zero, negative, NaN and infinite caps give the fraction for 60.
    struct Case {
        double cap, fraction;
    } cases[] = {
        {120, 0.085},
        {60, 0.17},
        {240, 0.0425},
        {0, 0.17},
        {-30, 0.17},
        {std::numeric_limits<double>::quiet_NaN(), 0.17},
        {std::numeric_limits<double>::infinity(), 0.17},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(MenuItem::glideFraction(c.cap), c.fraction) << c.cap;
}

// Runs the real menu inside a harness, with the video screen swapped for an empty state. What the
// menu asks of that screen is kept in the three members at the end.
class StoryMenuStateTest : public testing::Test {
protected:
    void SetUp() override {
        game::DiscordClient::staticInit();
        game::PlayerSettings::init();
        // Keeps the path and the state that should follow the video, then returns a new empty
        // state. The test can later compare that very object with the one the game switches to.
        game::PlayStateLinks::videoState = [this](const std::string& path, const Ref<vudizi::VzState>& next) {
            videoPath = path;
            videoNext = next;
            video = make<vudizi::VzState>();
            return video;
        };
    }
    // The video hook captured this fixture, so it must not stay installed in the static once the
    // fixture is gone.
    void TearDown() override {
        game::PlayerSettings::staticInit();
        game::PlayStateLinks::staticInit();
    }
    // The switch is only requested by the first call; the step makes the menu current. The game
    // owns the menu, so the reference is good while that screen lives.
    StoryMenuState& enter() {
        VzG::switchState(make<StoryMenuState>());
        harness.step();
        auto* menu = dynamic_cast<StoryMenuState*>(harness.current());
        EXPECT_TRUE(menu);
        return *menu;
    }
    // As a member it is built before SetUp runs. It is also declared ahead of the video
    // references, so those are released before the harness is destroyed.
    gametest::PlayStateHarness harness{
        [](gametest::PlayStateHarness& h) { gametest::writeMenuFixtures(h, ""); }};
    std::string videoPath;
    Ref<vudizi::VzState> videoNext;
    Ref<vudizi::VzState> video;
};

TEST_F(StoryMenuStateTest, DifficultyWrapsAndItsPictureDropsInFromAboveTheArrow) {
    StoryMenuState& menu = enter();
    EXPECT_EQ(menu.curDifficulty, 1);
    const double arrowY = menu.leftArrow->y;
    // Starting from 1, the changes pass both ends: down from 0 wraps to 2, and up from 2 wraps to
    // 0. The middle picture has its own offset of 70, the outer two share 20.
    struct Case {
        int32_t change, difficulty;
        const char* animation;
        double offset;
    } cases[] = {{-1, 0, "easy", 20},  {-1, 2, "hard", 20}, {1, 0, "easy", 20},
                 {1, 1, "normal", 70}, {1, 2, "hard", 20},  {1, 0, "easy", 20}};
    for (const Case& c : cases) {
        menu.changeDifficulty(c.change);
        EXPECT_EQ(menu.curDifficulty, c.difficulty);
        EXPECT_EQ(menu.sprDifficulty->animation->get_name(), std::optional<std::string>(c.animation));
        EXPECT_EQ(menu.sprDifficulty->offset->x, c.offset);
        // A change puts the picture 15 pixels above the arrow and fully transparent. Twelve steps
        // later it rests 15 pixels below the arrow at full opacity, a drop of 30 pixels.
        EXPECT_EQ(menu.sprDifficulty->y, arrowY - 15);
        EXPECT_EQ(menu.sprDifficulty->alpha, 0);
    }
    harness.steps(12);
    EXPECT_DOUBLE_EQ(menu.sprDifficulty->y, arrowY + 15);
    EXPECT_DOUBLE_EQ(menu.sprDifficulty->alpha, 1);
}

TEST_F(StoryMenuStateTest, TheWeekListsItsTracksHidesItsEmptyFiguresAndCountsUpToItsScore) {
    // Stored before the menu opens, under difficulty 1, the one the menu starts with, so that it
    // becomes the target score.
    game::Highscore::setScore(game::Highscore::formatWeek(0, 1), 1000);
    StoryMenuState& menu = enter();
    EXPECT_EQ(menu.txtTracklist->text, "TRACKS\n\nOPENING ACT\nGEARWHEEL CAROUSEL\nEVERFIXED\n");
    ASSERT_EQ(menu.grpWeekCharacters->members.size(), 3u);
    for (const auto& figure : menu.grpWeekCharacters->members) EXPECT_FALSE(figure->visible);
    // Hidden, yet on the screen: the figures' group is drawn after the week titles, above them.
    const auto layer = [&](const vudizi::VzBasic* piece) {
        const auto& layers = menu.members;
        return std::find_if(layers.begin(), layers.end(), [&](const auto& m) { return m.get() == piece; }) -
               layers.begin();
    };
    const auto figures = layer(menu.grpWeekCharacters.get());
    EXPECT_LT(figures, static_cast<std::ptrdiff_t>(menu.members.size()));
    EXPECT_GT(figures, layer(menu.grpWeekText.get()));
    EXPECT_TRUE(menu.grpLocks->members.empty());
    EXPECT_EQ(menu.intendedScore, 1000);
    // Ten halvings take 0 to 1000 (500, 750, 875, 937 and so on), so thirty steps leave ample room
    // for the count to finish.
    harness.steps(30);
    EXPECT_EQ(menu.scoreText->text, "WEEK SCORE:1000");
    EXPECT_EQ(menu.txtWeekTitle->text, "VEXLIN");

    // One week: up and down stay on it.
    menu.changeWeek(-1);
    EXPECT_EQ(menu.curWeek, 0);
    menu.changeWeek(1);
    EXPECT_EQ(menu.curWeek, 0);
    EXPECT_EQ(menu.grpWeekText->members[0]->alpha, 1);
}

TEST_F(StoryMenuStateTest, AWeekPastTheEndOfTheUnlockedFlagsIsLocked) {
    // Emptied before the menu is entered, because the padlocks are created along with the menu.
    StoryMenuState::weekUnlocked = {};
    StoryMenuState& menu = enter();
    ASSERT_EQ(menu.grpLocks->members.size(), 1u);
    const auto& lock = menu.grpLocks->members[0];
    // The padlock's ID is the index of the week it belongs to.
    EXPECT_EQ(lock->ID, 0);
    const auto& item = menu.grpWeekText->members[0];
    // The week's title is a sprite group: its width is its members' span.
    EXPECT_GT(item->get_width(), 0);
    // The padlock stands 10 pixels to the right of the title's right edge.
    EXPECT_EQ(lock->x, item->get_width() + 10 + item->x);
    // Read before the step, since the title moves during it and the padlock has to be compared
    // with the earlier position.
    const double itemY = item->y;
    harness.step();
    EXPECT_FALSE(menu.difficultySelectors->visible);
    EXPECT_EQ(lock->y, itemY) << "the padlock takes the week's y before the week glides on";
    EXPECT_EQ(item->alpha, 1) << "nothing changed the week yet";
    // A change of 0 stays on the same week but still refreshes the titles. Being locked, even the
    // selected week is dimmed to 0.6.
    menu.changeWeek(0);
    EXPECT_EQ(item->alpha, 0.6);

    // An accept sound would add to this list or not at all, so the size is compared after the
    // attempts. The week is tried both by key and by calling selectWeek directly.
    const auto soundsBefore = VzG::sound->list->members.size();
    gametest::tap(harness, gametest::KEY_ENTER);
    menu.selectWeek();
    EXPECT_FALSE(menu.selectedWeek);
    EXPECT_FALSE(menu.stopspamming);
    EXPECT_FALSE(PlayState::SONG);
    EXPECT_EQ(VzG::sound->list->members.size(), soundsBefore) << "accept on a locked week is silent";
    // An accepted week opens its video within 200 steps in the next test, so waiting as long here
    // shows that no delayed switch was started.
    harness.steps(200);
    EXPECT_EQ(harness.current(), &menu);
}

TEST_F(StoryMenuStateTest, AcceptAtHardFillsTheStoryStaticsAndOpensTheVideoASecondLater) {
    StoryMenuState& menu = enter();
    // Something has to be playing for the check at the end, that the menu music stops, to mean
    // anything.
    VzG::sound->playMusic(game::Paths::music("freakyMenu"));
    // Moves from 1 to 2, the difficulty that adds "-hard" to the song id.
    menu.changeDifficulty(1);
    // Leftovers from an earlier game. All three differ from what a fresh week needs, so the checks
    // below can see them being reset.
    PlayState::campaignScore = 77;
    PlayState::storyWeek = 5;
    PlayState::loadRep = true; // a replay watched before
    gametest::tap(harness, gametest::KEY_ENTER);
    EXPECT_TRUE(menu.selectedWeek);
    EXPECT_TRUE(menu.stopspamming);
    EXPECT_TRUE(menu.grpWeekText->members[0]->isFlashing);
    const auto& figure = menu.grpWeekCharacters->members[1];
    EXPECT_EQ(figure->animation->get_name(), std::optional<std::string>("bfConfirm"));
    EXPECT_FALSE(figure->visible) << "the week's figures have no names";
    EXPECT_EQ(PlayState::storyPlaylist,
              (std::vector<std::string>{"Opening Act", "Gearwheel Carousel", "Everfixed"}));
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "opening-act-hard");
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_FALSE(PlayState::loadRep) << "the week is the player's, not the replay's";
    // The statics are filled at once, but the video waits for the timer.
    EXPECT_TRUE(videoPath.empty());

    // Week and difficulty no longer change once a week is chosen.
    gametest::tap(harness, gametest::KEY_LEFT);
    EXPECT_EQ(menu.curDifficulty, 2);

    int32_t steps = 0;
    // The comma counts the step before the condition is tested, so steps ends up as the number of
    // checks made until the path was filled in.
    ASSERT_TRUE(harness.stepUntil([&] { return ++steps, !videoPath.empty(); }, 200));
    // The accept step and its release step came before; the timer runs on whole engine steps.
    EXPECT_GE((steps + 1) * VzG::elapsed, 1 - 1e-9);
    EXPECT_LE((steps + 1) * VzG::elapsed, 1 + 2 * VzG::elapsed);
    EXPECT_EQ(videoPath, "assets/videos/FINAL_CUTSCENE_ONE.webm");
    EXPECT_TRUE(dynamic_cast<PlayState*>(videoNext.get()));
    // At this point the empty state is requested but not yet current; the step below completes the
    // switch.
    EXPECT_EQ(harness.requested(), video.get());
    ASSERT_TRUE(harness.music());
    EXPECT_FALSE(harness.music()->get_playing()) << "the door stops the menu music";
    harness.step();
    EXPECT_EQ(harness.current(), video.get());
}

TEST_F(StoryMenuStateTest, AChosenWeekFlashesAtTwelveStepsACycle) {
    StoryMenuState& menu = enter();
    const Ref<MenuItem>& item = menu.grpWeekText->members[0];
    EXPECT_EQ(item->fakeFramerate, 12);
    // The flashing option is switched on in the save before the title starts to flash, and the
    // title is started directly, without accepting the week.
    harness.setSave("flashing", Dynamic(true));
    item->startFlashing();
    std::vector<bool> cyan;
    // Entry i records the colour while flashingInt is i + 1. A cycle has 12 steps, white for
    // remainders 0 to 5 and cyan for 6 to 11, so the last entry, at 24, is white again. The mask
    // leaves the alpha byte out of the comparison.
    for (int i = 0; i < 24; ++i) {
        harness.step();
        cyan.push_back((static_cast<int32_t>(item->week->color) & 0xFFFFFF) == 0x33FFFF);
    }
    // flashingInt runs from the step after the start: 1..5 white, 6..11 cyan, 12..17 white ...
    const std::vector<bool> expected = {false, false, false, false, false, true,  true,  true,
                                        true,  true,  true,  false, false, false, false, false,
                                        false, true,  true,  true,  true,  true,  true,  false};
    EXPECT_EQ(cyan, expected);
}

// Builds its own harness, because the figure loads its pictures from the fixtures and this test
// stands outside the class above.
TEST(MenuCharacterTest, SettingsPlaceTheFigureAndFlipAgainstItsOwnMirroring) {
    gametest::PlayStateHarness harness(
        [](gametest::PlayStateHarness& h) { gametest::writeMenuFixtures(h, ""); });
    EXPECT_EQ(game::MenuCharacter::settings.size(), 8u);
    const auto& gf = game::MenuCharacter::settings.at("gf");
    EXPECT_EQ(gf.x, 50);
    EXPECT_EQ(gf.y, 80);
    EXPECT_EQ(gf.scale, 1.5);
    EXPECT_TRUE(gf.flipped);

    auto figure = make<game::MenuCharacter>(450, 25, 0.5, true);
    EXPECT_EQ(figure->width, 10) << "the 20-pixel frame at half size";
    figure->setCharacter("dad");
    EXPECT_TRUE(figure->visible);
    EXPECT_EQ(figure->animation->get_name(), std::optional<std::string>("dad"));
    EXPECT_EQ(figure->offset->x, -15);
    EXPECT_EQ(figure->offset->y, 130);
    // The picture is mirrored when the figure's flag and the character's setting differ. This
    // figure is flipped: "dad" has an unflipped setting, so it is mirrored, while "bf" is flipped
    // as well and the two cancel out.
    EXPECT_TRUE(figure->flipX) << "flipped figure, unflipped setting";
    figure->setCharacter("bf");
    EXPECT_FALSE(figure->flipX);
    figure->setCharacter("");
    EXPECT_FALSE(figure->visible);
    // Looked up while the figure is hidden, which shows that hiding keeps the animations. The
    // confirm pose plays once, and the idle one repeats.
    EXPECT_FALSE(figure->animation->getByName("bfConfirm")->looped);
    EXPECT_TRUE(figure->animation->getByName("bf")->looped);
}

} // namespace
