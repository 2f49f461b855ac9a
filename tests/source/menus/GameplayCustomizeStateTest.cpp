/*
 * Checks the screen where a pop-up is dragged to a new place, using simulated keys, pointer moves
 * and button presses. Position travels between two places: the pop-up's own x and y, and the save
 * fields changedHit, changedHitX and changedHitY. A test prepares the save first, then opens the
 * screen, then sends input and runs a step before reading the result. A drop or the R key writes
 * the save, while a drag in progress leaves it alone.
 */
#include "source/menus/GameplayCustomizeState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "source/menus/OptionsMenu.h"
#include "tests/source/menus/OptionsScreensFixture.h"

#include <gtest/gtest.h>

using game::GameplayCustomizeState;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

class GameplayCustomizeStateTest : public gametest::OptionsScreensTest {
protected:
    // Whatever the screen reads from the save on entry has to be set before this call.
    GameplayCustomizeState& open() {
        screen = make<GameplayCustomizeState>();
        return enter(screen);
    }
    double saved(const char* field) { return data().get(field).asFloat(); }

    Ref<GameplayCustomizeState> screen;
};

TEST_F(GameplayCustomizeStateTest, TheFirstVisitStoresTheDefaultPosition) {
    GameplayCustomizeState& s = open();
    EXPECT_DOUBLE_EQ(s.defaultX, 569);
    EXPECT_DOUBLE_EQ(s.defaultY, 310);
    EXPECT_DOUBLE_EQ(saved("changedHitX"), 569);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), 310);
    // The stored coordinates alone do not mean a choice was made: a visit without input writes
    // them too, and changedHit stays false until a drop.
    EXPECT_EQ(data().get("changedHit"), Dynamic(false));
    EXPECT_DOUBLE_EQ(s.sick->x, 569);
    EXPECT_DOUBLE_EQ(s.sick->y, 310);
    EXPECT_EQ(s.strumLineNotes->length, 8);
    EXPECT_EQ(s.playerStrums->length, 4);
    EXPECT_TRUE(VzG::mouse->visible);
}

TEST_F(GameplayCustomizeStateTest, AStoredPositionIsShownAndRResetsIt) {
    setSave("changedHit", true);
    setSave("changedHitX", 100.0);
    setSave("changedHitY", 50.0);
    GameplayCustomizeState& s = open();
    // With changedHit set, the stored 100, 50 wins over the default 569, 310.
    EXPECT_DOUBLE_EQ(s.sick->x, 100);
    EXPECT_DOUBLE_EQ(s.sick->y, 50);
    tap(SDL_SCANCODE_R);
    EXPECT_DOUBLE_EQ(s.sick->x, 569);
    EXPECT_DOUBLE_EQ(s.sick->y, 310);
    EXPECT_DOUBLE_EQ(saved("changedHitX"), 569);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), 310);
    EXPECT_EQ(data().get("changedHit"), Dynamic(false));
}

TEST_F(GameplayCustomizeStateTest, DownscrollPutsTheStrumLineAndEveryArrowNearTheBottom) {
    setSave("downscroll", true);
    setSave("strumline", 50.0);
    GameplayCustomizeState& s = open();
    harness->step();
    // The saved strumline of 50 must not win here: downscroll puts the line at 720 - 165 = 555.
    EXPECT_DOUBLE_EQ(s.strumLine->y, 720 - 165);
    for (const auto& arrow : s.strumLineNotes->members) EXPECT_DOUBLE_EQ(arrow->y, 720 - 165);
}

// The stage camera is zoomed to 0.9 and scrolled; the pop-up lives in the HUD camera, whose
// pixels are the window's.
TEST_F(GameplayCustomizeStateTest, ThePopUpFollowsThePointerAtStageZoomAndADropStoresIt) {
    GameplayCustomizeState& s = open();
    harness->step();
    // Without these two preconditions the test would prove little: at zoom 1 and no scroll, stage
    // and window coordinates coincide, so a mix-up of the two cameras would go unnoticed.
    ASSERT_NEAR(VzG::camera->zoom, 0.9, 1e-9);
    ASSERT_NE(VzG::camera->scroll->x, 0);

    // The pop-up starts at 569, 310, so this point lies 20 pixels right of and 10 below its top
    // left corner and the press takes hold of it.
    pointer(589, 320);
    button(true, 589, 320);
    harness->step();
    EXPECT_DOUBLE_EQ(s.sick->x, 589 - gametest::SICK_WIDTH / 2.0) << "the pointer at its horizontal centre";
    EXPECT_DOUBLE_EQ(s.sick->y, 320 - gametest::SICK_HEIGHT) << "and its bottom edge";

    for (const auto& [x, y] : {std::pair{620, 340}, {700, 420}, {710, 380}}) {
        pointer(x, y);
        harness->step();
        EXPECT_DOUBLE_EQ(s.sick->x, x - gametest::SICK_WIDTH / 2.0) << x;
        EXPECT_DOUBLE_EQ(s.sick->y, y - gametest::SICK_HEIGHT) << y;
    }
    EXPECT_EQ(data().get("changedHit"), Dynamic(false)) << "nothing stored while dragging";

    button(false, 710, 380);
    harness->step();
    EXPECT_EQ(data().get("changedHit"), Dynamic(true));
    EXPECT_DOUBLE_EQ(saved("changedHitX"), 710 - gametest::SICK_WIDTH / 2.0);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), 380 - gametest::SICK_HEIGHT);

    // Pressed away from the pop-up, nothing moves.
    pointer(100, 100);
    button(true, 100, 100);
    harness->step();
    pointer(120, 110);
    harness->step();
    button(false, 120, 110);
    harness->step();
    EXPECT_DOUBLE_EQ(s.sick->x, 710 - gametest::SICK_WIDTH / 2.0);
    // The save is checked as well, because a release that follows no grab must not store a
    // position.
    EXPECT_DOUBLE_EQ(saved("changedHitX"), 710 - gametest::SICK_WIDTH / 2.0);
}

TEST_F(GameplayCustomizeStateTest, ABeatZoomsBothCamerasAndTheyEaseBack) {
    GameplayCustomizeState& s = open();
    // Both zooms are put at their resting values so that the beat's additions, 0.015 and 0.01, can
    // be checked exactly.
    VzG::camera->set_zoom(0.9);
    s.camHUD->set_zoom(1);
    s.beatHit();
    EXPECT_NEAR(VzG::camera->zoom, 0.915, 1e-9);
    EXPECT_NEAR(s.camHUD->zoom, 1.01, 1e-9);
    harness->step();
    // One step keeps 95% of the distance from rest: 0.015 shrinks to 0.01425, giving 0.91425, and
    // the HUD's 0.01 to 0.0095, giving 1.0095.
    EXPECT_NEAR(VzG::camera->zoom, 0.9 + 0.015 * 0.95, 1e-9);
    EXPECT_NEAR(s.camHUD->zoom, 1 + 0.01 * 0.95, 1e-9);
}

TEST_F(GameplayCustomizeStateTest, EscapeHidesThePointerAndGoesBackToTheOptions) {
    open();
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(VzG::mouse->visible);
    // After the tap the switch may be finished or still pending, so either place may hold the
    // options menu.
    EXPECT_TRUE(dynamic_cast<game::OptionsMenu*>(harness->current()) ||
                dynamic_cast<game::OptionsMenu*>(harness->requested()));
}

} // namespace
