/*
 * Drives the main menu inside a running game and checks its selection, slide-in, version text and
 * the state each choice leads to. The fixture starts the game, then open() switches to a fresh
 * menu and steps until it is current. Simulated key taps move and accept from there. The menu's
 * static flags firstStart and finishedFunnyMove outlive a single menu, so tests that need input at
 * once set both before calling open().
 */
#include "source/menus/MainMenuState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/text/VzText.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/Main.h"
#include "tests/source/menus/FrontEndFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using game::MainMenuState;
using vudizi::make;
using vudizi::VzG;

namespace {

constexpr int32_t KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_UP = 38, KEY_DOWN = 40;

class MainMenuStateTest : public gametest::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
        // Requested addresses are collected in opened, in call order. The callback captures this
        // fixture, so it may only run while the fixture lives.
        MainMenuState::openPage = [this](const std::string& url) { opened.push_back(url); };
    }
    // Switches to a new main menu and steps until it is current.
    MainMenuState& open() {
        // Held so that a switch from one main menu to another is noticed: menu() is already true
        // for the old one, and keeping it alive stops the new one from reusing its address.
        const auto previous = state();
        VzG::switchState(make<MainMenuState>());
        for (int i = 0; i < 10 && (!menu() || state() == previous); ++i) step();
        EXPECT_TRUE(menu());
        return *menu();
    }
    void setSave(const char* field, vudizi::Dynamic value) { VzG::save->data.getRecord()->set(field, value); }
    static std::string animOf(const vudizi::VzSprite& s) { return s.animation->get_name().value_or(""); }
    const vudizi::text::VzText* versionText() const {
        // Looks only at the menu's direct members and takes the first text; null when there is
        // none, so callers assert first.
        for (const auto& m : menu()->members)
            if (auto* t = dynamic_cast<const vudizi::text::VzText*>(m.get())) return t;
        return nullptr;
    }
    std::vector<std::string> opened;
};

TEST_F(MainMenuStateTest, FollowLerpByFrameRateCap) {
    // The positive caps fit 36 / cap: 36 / 120 = 0.3 and 36 / 240 = 0.15. Zero and negative caps
    // cannot be divided that way and give the 60 result, 0.6.
    const struct { double cap, lerp; } cases[] = {{120, 0.3}, {240, 0.15}, {60, 0.6}, {0, 0.6}, {-30, 0.6}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(MainMenuState::followLerpFor(c.cap), c.lerp) << c.cap;

    for (const double cap : {240.0, 120.0, 60.0, 0.0}) {
        setSave("fpsCap", cap);
        open();
        // The camera's value is capped by the update rate. At 120 updates the limit is 0.5, so a
        // wanted 0.6 becomes 0.5 while 0.3 passes unchanged.
        const double limit = 60.0 / VzG::updateFramerate;
        EXPECT_DOUBLE_EQ(VzG::camera->followLerp, std::min(MainMenuState::followLerpFor(cap), limit)) << cap;
    }
}

TEST_F(MainMenuStateTest, SlideInOnlyOnTheFirstStartThenBrowsing) {
    MainMenuState& m = open();
    ASSERT_EQ(m.menuItems->members.size(), 4u);
    // firstStart is cleared as soon as the menu is built, whereas finishedFunnyMove stays false
    // until the slide has run; input depends on the latter.
    EXPECT_FALSE(MainMenuState::firstStart);
    EXPECT_FALSE(MainMenuState::finishedFunnyMove);
    EXPECT_GT(m.menuItems->members[0]->y, VzG::height * 1.5) << "below the screen";
    tap(KEY_DOWN);
    EXPECT_EQ(m.curSelected, 0) << "no moves while sliding in";
    EXPECT_EQ(animOf(*m.menuItems->members[0]), "idle");

    run(1.05);
    EXPECT_TRUE(MainMenuState::finishedFunnyMove);
    EXPECT_EQ(animOf(*m.menuItems->members[0]), "selected");
    run(0.8);
    // Resting places are 60, 220, 380 and 540. A tolerance is used because the items arrive by a
    // gradual move.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(m.menuItems->members[i]->y, 60 + 160.0 * i, 1e-6) << i;

    // Up from the first item wraps to the last, down from the last wraps to the first.
    tap(KEY_UP);
    EXPECT_EQ(m.curSelected, 3);
    EXPECT_EQ(animOf(*m.menuItems->members[3]), "selected");
    EXPECT_EQ(animOf(*m.menuItems->members[0]), "idle");
    tap(KEY_DOWN);
    EXPECT_EQ(m.curSelected, 0);
    // A jump of more than one whole round: 0 - 5 = -5, and adding the four items just once would
    // still leave -1, an invalid index.
    m.changeItem(-5);
    EXPECT_EQ(m.curSelected, 3);

    // A later visit places the items at once and starts on "story mode".
    MainMenuState& again = open();
    EXPECT_EQ(again.curSelected, 0);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(again.menuItems->members[i]->y, 60 + 160.0 * i) << i;
}

TEST_F(MainMenuStateTest, VersionLineAndTrophy) {
    game::Main::watermarks = true;
    EXPECT_EQ(MainMenuState::versionLine(), "0.2.7.1 QTW - 1.5.2 Vorn Engine");
    game::Main::watermarks = false;
    EXPECT_EQ(MainMenuState::versionLine(), "0.2.7.1");

    setSave("watermark", true);
    MainMenuState& plain = open();
    ASSERT_TRUE(versionText());
    EXPECT_EQ(versionText()->text, MainMenuState::versionLine());
    // Counted before the next open(), which replaces the menu that plain refers to.
    const std::size_t without = plain.members.size();
    setSave("beatVexlin", true);
    MainMenuState& withTrophy = open();
    EXPECT_EQ(withTrophy.members.size(), without + 1);
}

TEST_F(MainMenuStateTest, DonateOpensThePagesEveryTimeAndStays) {
    // Together these flags skip the slide-in, so the taps below are not ignored.
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    MainMenuState& m = open();
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    ASSERT_EQ(m.optionShit[static_cast<std::size_t>(m.curSelected)], "donate");
    tap(KEY_ENTER);
    tap(KEY_ENTER);
    const std::vector<std::string> pages(MainMenuState::donatePages.begin(),
                                         MainMenuState::donatePages.end());
    // Two Enters must give the full page list twice in the same order. If donating marked the menu
    // as selected, the second Enter would add nothing.
    std::vector<std::string> twice = pages;
    twice.insert(twice.end(), pages.begin(), pages.end());
    EXPECT_EQ(opened, twice);
    for (const auto& page : pages) EXPECT_TRUE(page.starts_with("https://")) << page;
    EXPECT_FALSE(m.selectedSomethin);
    tap(KEY_DOWN);
    EXPECT_EQ(m.curSelected, 3) << "still usable";
}

TEST_F(MainMenuStateTest, AcceptWithoutFlashingWaitsASecondThenSwitches) {
    setSave("flashing", false);
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    MainMenuState& m = open();
    tap(KEY_DOWN);
    tap(KEY_ENTER);
    EXPECT_TRUE(m.selectedSomethin);
    EXPECT_TRUE(m.menuItems->members[1]->visible) << "no flicker";
    tap(KEY_UP);
    EXPECT_EQ(m.curSelected, 1) << "input is ignored once selected";
    // Stops just short of the one-second wait, so the menu is still current and m can still be
    // read.
    run(0.9);
    EXPECT_EQ(menu(), &m);
    EXPECT_LT(m.menuItems->members[0]->alpha, 1) << "the others fade";
    // menu() turns null once another state is current; the bound of 60 steps keeps a switch that
    // never comes from hanging the test.
    for (int i = 0; i < 60 && menu(); ++i) step();
    EXPECT_TRUE(dynamic_cast<game::FreeplayState*>(state().get()));
    EXPECT_EQ(countTraced("Freeplay Menu Selected"), 1);
}

TEST_F(MainMenuStateTest, AcceptWithFlashingFlickersToTheTarget) {
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    open();
    tap(KEY_ENTER);
    for (int i = 0; i < 200 && menu(); ++i) step();
    EXPECT_TRUE(dynamic_cast<game::StoryMenuState*>(state().get()));
    EXPECT_EQ(countTraced("Story Menu Selected"), 1);
    // Back from the placeholder screens returns to the menu, and back from the menu to the title.
    tap(KEY_ESCAPE);
    for (int i = 0; i < 10 && !menu(); ++i) step();
    ASSERT_TRUE(menu());
    tap(KEY_ESCAPE);
    for (int i = 0; i < 10 && !title(); ++i) step();
    EXPECT_TRUE(title());
}

TEST_F(MainMenuStateTest, OptionsTarget) {
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    MainMenuState& m = open();
    m.curSelected = 3;
    // Called directly to skip the accept delay; the requested switch then takes effect in the
    // following step.
    m.goToState();
    step();
    EXPECT_TRUE(dynamic_cast<game::OptionsMenu*>(state().get()));
}

} // namespace
