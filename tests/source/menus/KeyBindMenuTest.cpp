/*
 * Exercises the key-binding substate over a real options menu, from simulated key presses to the
 * save and the live controls. Binds pass through several places that must agree: the lines on
 * screen, the save in memory, the save as written out, and the keys the controls answer to. The
 * substate moves between select, waiting and exiting, and the same key can mean something
 * different in each. Keys therefore have to be sent in the order a player would press them, with
 * the state checked between.
 */
#include "source/menus/KeyBindMenu.h"

#include "engine/core/VzG.h"
#include "engine/input/VzKey.h"
#include "source/menus/OptionsMenu.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/KeyBinds.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/menus/OptionsScreensFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using game::Control;
using game::Device;
using game::KeyBindMenu;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::input::VzKey;

namespace {

using Codes = std::vector<int32_t>;

class KeyBindMenuTest : public gametest::OptionsScreensTest {
protected:
    // The options menu with the key-binding substate open over it, on the given binds.
    KeyBindMenu& open(const char* left = "A", const char* down = "S", const char* up = "W",
                      const char* right = "D") {
        // The order matters: the binds go into the save, keyCheck looks them over, and
        // loadKeyBinds passes them to the controls, all before the menu exists. The substate then
        // opens on the same binds that the controls hold.
        setSave("leftBind", left);
        setSave("downBind", down);
        setSave("upBind", up);
        setSave("rightBind", right);
        game::KeyBinds::keyCheck();
        controls().loadKeyBinds();
        menu = make<game::OptionsMenu>();
        enter(menu);
        sub = make<KeyBindMenu>();
        menu->openSubState(sub);
        // The substate is looked for after a step, once the menu has had an update in which to put
        // it in place.
        harness->step();
        EXPECT_EQ(menu->subState.get(), sub.get());
        return *sub;
    }
    static game::Controls& controls() { return *game::PlayerSettings::player1->controls; }
    static Codes laneKeys(Control lane) { return controls().getInputsFor(lane, Device::Keys()); }

    // Blank lines are dropped, so indexes 0 to 3 are LEFT, DOWN, UP and RIGHT whatever spacing the
    // display uses.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(sub->keyTextDisplay->text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }
    // Enter on the selected lane, then the step that starts waiting for its key.
    void startWaiting() {
        tap(SDL_SCANCODE_RETURN);
        // A fatal assertion leaves only this helper; the calling test carries on, so its later
        // failures may merely follow from this one.
        ASSERT_EQ(sub->state, "waiting");
    }

    Ref<game::OptionsMenu> menu;
    Ref<KeyBindMenu> sub;
};

TEST_F(KeyBindMenuTest, ListsTheLanesWithTheirKeys) {
    open("A", "S", "UP", "D");
    EXPECT_EQ(lines(), (std::vector<std::string>{"> LEFT: A / LEFT ARROW", "  DOWN: S / DOWN ARROW",
                                                 "  UP: UP ARROW", "  RIGHT: D / RIGHT ARROW"}))
        << "a lane bound to its own arrow shows the arrow once";
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(sub->curSelected, 3) << "up from LEFT selects RIGHT";
    EXPECT_EQ(lines()[3], "> RIGHT: D / RIGHT ARROW");
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(sub->curSelected, 0) << "down from RIGHT selects LEFT";
}

TEST_F(KeyBindMenuTest, ANewKeyIsTakenFromTheLaneThatHeldIt) {
    open();
    tap(SDL_SCANCODE_DOWN);
    startWaiting();
    // The question mark replaces only the key being chosen; the lane's arrow key is fixed and
    // stays on show.
    EXPECT_EQ(lines()[1], "> DOWN: ? / DOWN ARROW");
    tap(SDL_SCANCODE_A);
    EXPECT_EQ(sub->state, "select");
    // A lane without a key reads null on screen but is saved as an empty string, as checked below.
    EXPECT_EQ(lines()[0], "  LEFT: null / LEFT ARROW");
    EXPECT_EQ(lines()[1], "> DOWN: A / DOWN ARROW");

    // The lane without a key is stored without one, and stays so through the bind repair.
    EXPECT_EQ(data().get("leftBind"), Dynamic(""));
    EXPECT_EQ(data().get("downBind"), Dynamic("A"));
    // data() is the save in memory and would pass without a flush; stored() checks that the change
    // was written out as well.
    EXPECT_EQ(stored("downBind"), Dynamic("A")) << "the save is flushed";
    EXPECT_EQ(stored("leftBind"), Dynamic(""));
    // Losing its letter does not disable the lane, since its arrow key is still bound.
    EXPECT_EQ(laneKeys(Control::LEFT), Codes{VzKey::LEFT});
    EXPECT_EQ(laneKeys(Control::DOWN), (Codes{VzKey::A, VzKey::DOWN}));

    // Opened again, the lane does not take back the default another lane holds.
    sub->close();
    harness->step();
    sub = make<KeyBindMenu>();
    menu->openSubState(sub);
    harness->step();
    EXPECT_EQ(lines()[0], "> LEFT: null / LEFT ARROW");
    // Leaving also runs the saving path, which must not fill the empty bind with a default.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(data().get("leftBind"), Dynamic(""));
    EXPECT_EQ(laneKeys(Control::LEFT), Codes{VzKey::LEFT});
}

TEST_F(KeyBindMenuTest, EnterWhileWaitingBindsTheLanesDefault) {
    // RIGHT starts on K rather than its default D, so the result shows that Enter brought the
    // default back and did not just keep the old key.
    open("A", "S", "W", "K");
    tap(SDL_SCANCODE_UP);
    startWaiting();
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(sub->state, "select");
    EXPECT_EQ(data().get("rightBind"), Dynamic("D"));
    EXPECT_EQ(laneKeys(Control::RIGHT), (Codes{VzKey::D, VzKey::RIGHT}));
}

TEST_F(KeyBindMenuTest, EscapeWhileWaitingRestoresTheKeyAndSavesNothing) {
    // Q is not the lane's default, so a restore cannot be confused with a reset to A.
    open("Q");
    // The whole saved text is compared, so a write to an unrelated field would show up too.
    const std::string before = storedText();
    startWaiting();
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(sub->state, "select");
    EXPECT_EQ(lines()[0], "> LEFT: Q / LEFT ARROW");
    EXPECT_EQ(storedText(), before);
    EXPECT_EQ(laneKeys(Control::LEFT), (Codes{VzKey::Q, VzKey::LEFT}));
}

TEST_F(KeyBindMenuTest, AMenuKeyIsRefusedAndTheLaneKeepsWaiting) {
    // A bind on a menu key from an older save blocks no rebind.
    open("A", "S", "SPACE", "D");
    startWaiting();
    // Outside waiting, Backspace restores the binds and leaves; here it must be refused without
    // ending the wait.
    for (const SDL_Scancode refused : {SDL_SCANCODE_SPACE, SDL_SCANCODE_BACKSPACE}) {
        tap(refused);
        EXPECT_EQ(sub->state, "waiting") << refused;
        EXPECT_EQ(lines()[0], "> LEFT: ? / LEFT ARROW") << refused;
    }
    EXPECT_EQ(data().get("leftBind"), Dynamic("A"));
    tap(SDL_SCANCODE_J);
    EXPECT_EQ(sub->state, "select");
    EXPECT_EQ(data().get("leftBind"), Dynamic("J"));
    EXPECT_EQ(data().get("upBind"), Dynamic("SPACE"));
}

TEST_F(KeyBindMenuTest, TheKeyJustPressedIsBoundNotOneAlreadyHeld) {
    open();
    // Shift and B stay down throughout. Code that took the first key found held would bind one of
    // them instead of K.
    key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    key(SDL_SCANCODE_B, true, KMOD_LSHIFT);
    harness->step();
    tap(SDL_SCANCODE_RETURN, KMOD_LSHIFT);
    ASSERT_EQ(sub->state, "waiting");
    tap(SDL_SCANCODE_K, KMOD_LSHIFT);
    EXPECT_EQ(sub->state, "select");
    EXPECT_EQ(data().get("leftBind"), Dynamic("K"));
    EXPECT_EQ(laneKeys(Control::LEFT), (Codes{VzKey::K, VzKey::LEFT}));
}

TEST_F(KeyBindMenuTest, BackspaceRestoresTheBindsOfTheOpeningSavesThemAndLeaves) {
    open("Q", "S", "W", "D");
    // Giving S to LEFT changes two lanes, since DOWN loses it. The restore therefore has to repair
    // both: Q, not the default A, for LEFT, and S for DOWN.
    startWaiting();
    tap(SDL_SCANCODE_S);
    ASSERT_EQ(data().get("leftBind"), Dynamic("S"));
    ASSERT_EQ(data().get("downBind"), Dynamic(""));

    tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(sub->state, "exiting");
    for (const auto& [field, value] :
         {std::pair{"leftBind", "Q"}, {"downBind", "S"}, {"upBind", "W"}, {"rightBind", "D"}})
        EXPECT_EQ(data().get(field), Dynamic(value)) << field;
    EXPECT_EQ(stored("leftBind"), Dynamic("Q"));
    EXPECT_EQ(laneKeys(Control::LEFT), (Codes{VzKey::Q, VzKey::LEFT}));
    EXPECT_EQ(laneKeys(Control::DOWN), (Codes{VzKey::S, VzKey::DOWN}));

    tap(SDL_SCANCODE_A);
    EXPECT_EQ(data().get("leftBind"), Dynamic("Q")) << "no input while leaving";
    // The time is turned into whole steps, with any fraction dropped.
    harness->steps(static_cast<int32_t>(1.2 / gametest::PlayStateHarness::STEP));
    EXPECT_FALSE(menu->subState) << "closed once the backdrop has faded";
}

TEST_F(KeyBindMenuTest, EscapeSavesAndClosesAfterTheFade) {
    open();
    startWaiting();
    tap(SDL_SCANCODE_L);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(sub->state, "exiting");
    EXPECT_EQ(data().get("leftBind"), Dynamic("L"));
    // The two runs bracket the closing time: the substate is still open after 1.0 seconds and gone
    // 0.2 seconds later.
    harness->steps(static_cast<int32_t>(1.0 / gametest::PlayStateHarness::STEP));
    EXPECT_EQ(menu->subState.get(), sub.get()) << "still fading";
    harness->steps(static_cast<int32_t>(0.2 / gametest::PlayStateHarness::STEP));
    EXPECT_FALSE(menu->subState);
}

} // namespace
