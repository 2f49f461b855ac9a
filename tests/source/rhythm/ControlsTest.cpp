/*
 * Drives the controls of one or two players with simulated keys and pads, and pins down which
 * inputs each action holds and in what order. Bindings start as names in a save slot, are read
 * when a Controls is built or loadKeyBinds is called, and become inputs on the actions of each
 * control. A changed name therefore has no effect until one of those two happens. Some checks read
 * the input lists directly; others send a key, run a frame and ask the getters.
 */
#include "source/rhythm/Controls.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKey.h"
#include "kit/Error.h"
#include "source/rhythm/KeyBinds.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/engine/input/InputHarness.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using game::Control;
using game::Controls;
using game::Device;
using game::KeyBinds;
using game::KeyboardScheme;
using game::PlayerSettings;
using vudizi::input::VzKey;
using Codes = std::vector<int32_t>;
using S = vudizi::input::VzInputState;

namespace {

// Adds a save slot and one set of controls to the input harness. The set is built on request by
// fresh() and not in SetUp, so a test can change the save first.
class ControlsTest : public vztest::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        slot.emplace();
    }
    // Undone in reverse order, so the set is destroyed while the save slot and the harness are
    // still up. The set is null in tests that never call fresh().
    void TearDown() override {
        if (controls) controls->destroy();
        slot.reset();
        InputHarness::TearDown();
    }
    // Destroys the set from an earlier call before replacing it, so a reference returned by that
    // call must not be used afterwards.
    Controls& fresh() {
        if (controls) controls->destroy();
        controls = vudizi::make<Controls>("player0");
        return *controls;
    }
    // Sends one half of a key stroke, down or up, then runs a frame so the actions can see it.
    // Letters also carry their lower-case character, W (87) giving 119; other keys pass 0.
    void tap(int32_t code, bool down) {
        const int32_t letter = code >= 'A' && code <= 'Z' ? code + 32 : 0;
        key(code, down, letter);
        frame(10);
    }
    // Reads a single action's list, keeping its order and any duplicates and skipping gamepad
    // inputs, where getInputsFor answers for a whole control.
    static Codes keysOf(const Controls::Action& action) {
        Codes codes;
        for (const auto& input : *action.inputs)
            if (input->device == vudizi::input::actions::VzInputDevice::KEYBOARD)
                codes.push_back(input->inputID);
        return codes;
    }

    // Optional because the slot has to open after the harness's SetUp and close before its
    // TearDown, not live as long as the fixture object.
    std::optional<gametest::SaveSlot> slot;
    vudizi::Ref<Controls> controls;
};

TEST_F(ControlsTest, SeventeenActionsInTableOrder) {
    Controls& c = fresh();
    const std::vector<std::string> names = {
        "up",          "left",       "right",      "down",         "up-press",      "left-press",
        "right-press", "down-press", "up-release", "left-release", "right-release", "down-release",
        "accept",      "back",       "pause",      "reset",        "cheat"};
    ASSERT_EQ(c.digitalActions->size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ((*c.digitalActions)[i]->name, names[i]);
        EXPECT_EQ(c.byName.at(names[i]), (*c.digitalActions)[i]);
    }
    EXPECT_EQ(c.name, "player0");
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::None());
    EXPECT_TRUE(c.gamepadsAdded.empty());
}

TEST_F(ControlsTest, DefaultKeyTable) {
    Controls& c = fresh();
    // For the lanes the saved key comes first and the arrow second, as 87 (W) before 38. Enter,
    // 13, serves both ACCEPT and PAUSE, and Escape, 27, both BACK and PAUSE.
    const struct {
        Control control;
        Codes keys;
    } table[] = {
        {Control::UP, {87, 38}},        {Control::DOWN, {83, 40}},       {Control::LEFT, {65, 37}},
        {Control::RIGHT, {68, 39}},     {Control::ACCEPT, {90, 32, 13}}, {Control::BACK, {8, 27}},
        {Control::PAUSE, {80, 13, 27}}, {Control::RESET, {82}},          {Control::CHEAT, {}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(c.getInputsFor(row.control, Device::Keys()), row.keys) << static_cast<int>(row.control);
        std::vector<S> states;
        // The actions behind one control must hold the same keys but each with its own trigger, or
        // a press action would keep firing while the key is held.
        c.forEachBound(row.control, [&](Controls::Action& action, S state) {
            states.push_back(state);
            EXPECT_EQ(keysOf(action), row.keys) << action.name;
            for (const auto& input : *action.inputs) EXPECT_EQ(input->trigger, state) << action.name;
        });
        // The four lanes have held, press and release actions, visited in that order; the other
        // controls have a press alone.
        const bool lane = row.control == Control::UP || row.control == Control::DOWN ||
                          row.control == Control::LEFT || row.control == Control::RIGHT;
        const std::vector<S> expected = lane ? std::vector<S>{S::PRESSED, S::JUST_PRESSED, S::JUST_RELEASED}
                                             : std::vector<S>{S::JUST_PRESSED};
        EXPECT_EQ(states, expected);
    }
    // The name shown is that of the first input, so W is given and not the arrow.
    EXPECT_EQ(c.getDialogueName(*c._up), "[W]");
    EXPECT_EQ(c.getDialogueNameFromToken("accept"), "[Z]");
    // An unknown token throws, whereas checkByName simply answers false for a name it does not
    // know.
    EXPECT_THROW((void)c.getDialogueNameFromToken("jump"), vudizi::Error);
}

TEST_F(ControlsTest, KeysDriveTheirActions) {
    Controls& c = fresh();
    tap(VzKey::W, true);
    EXPECT_TRUE(c.get_UP());
    EXPECT_TRUE(c.get_UP_P());
    EXPECT_FALSE(c.get_UP_R());
    EXPECT_FALSE(c.get_DOWN());
    // The release action is true in the tick where the key comes up, when the held action has
    // already gone false.
    tap(VzKey::W, false);
    EXPECT_FALSE(c.get_UP());
    EXPECT_TRUE(c.get_UP_R());
    tap(VzKey::UP, true);
    EXPECT_TRUE(c.get_UP_P()) << "the arrow is bound beside the saved key";
    tap(VzKey::UP, false);

    tap(VzKey::ENTER, true);
    EXPECT_TRUE(c.get_ACCEPT());
    EXPECT_TRUE(c.get_PAUSE());
    EXPECT_FALSE(c.get_BACK());
    tap(VzKey::ENTER, false);
    tap(VzKey::ESCAPE, true);
    EXPECT_TRUE(c.get_BACK());
    EXPECT_TRUE(c.get_PAUSE());
    EXPECT_FALSE(c.get_ACCEPT());
    EXPECT_FALSE(c.get_CHEAT());
    EXPECT_TRUE(c.checkByName("back"));
    EXPECT_FALSE(c.checkByName("jump"));
    tap(VzKey::ESCAPE, false);
    tap(VzKey::R, true);
    EXPECT_TRUE(c.get_RESET());
}

TEST_F(ControlsTest, EachActionIsReadOncePerTick) {
    Controls& c = fresh();
    std::vector<bool> seen;
    // Called once per step inside the frame. A goes down before a frame of 20, which takes two
    // steps, and both must see the press because the first answer is kept for the whole tick.
    onStep = [&] { seen.push_back(c.get_LEFT_P()); };
    key(VzKey::A, true, 'a');
    ASSERT_EQ(frame(20), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(seen[1], seen[0]) << "the second step of the frame sees the first step's answer";
    // The callback refers to the locals seen and c, so it has to be gone before they are.
    onStep = nullptr;
}

TEST_F(ControlsTest, RebindingFromTheSave) {
    gametest::SaveSlot::set("upBind", "q");
    Controls& c = fresh();
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{VzKey::Q, VzKey::UP}))
        << "names are upper-cased";

    gametest::SaveSlot::set("upBind", "E");
    // Loading twice in a row must still leave one E and one arrow, so a rebuild has to drop the
    // old keyboard inputs before adding new ones.
    c.loadKeyBinds();
    c.loadKeyBinds();
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{VzKey::E, VzKey::UP}));
    EXPECT_EQ(keysOf(*c._upR), (Codes{VzKey::E, VzKey::UP})) << "no duplicates after two rebuilds";
    EXPECT_EQ(keysOf(*c._accept), (Codes{90, 32, 13}));

    // Unlike removeKeyboard, neither setKeyboardScheme nor removeDevice with Keys touches the
    // bound keys.
    c.setKeyboardScheme(KeyboardScheme::Duo(true));
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::None()) << "a scheme changes nothing";
    c.removeDevice(Device::Keys());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{VzKey::E, VzKey::UP}));
}

TEST_F(ControlsTest, ANameThatNamesNoKeyBindsNothing) {
    // Three values that bind nothing: a name no key has, a number where a name is expected (even
    // though 87 is W's code), and "any". The lanes keep their arrows, but RESET has no second key
    // and ends up empty.
    gametest::SaveSlot::set("upBind", "NOT A KEY");
    gametest::SaveSlot::set("killBind", int32_t(87));
    gametest::SaveSlot::set("downBind", "any");
    Controls& c = fresh();
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), Codes{VzKey::UP});
    EXPECT_EQ(c.getInputsFor(Control::DOWN, Device::Keys()), Codes{VzKey::DOWN});
    EXPECT_TRUE(c.getInputsFor(Control::RESET, Device::Keys()).empty());
    frame(10);
    EXPECT_FALSE(c.get_UP()) << "with no key held the lane is not pressed";
    EXPECT_FALSE(c.get_RESET());
    // S is DOWN's default key, yet a saved name that cannot be used does not bring the default
    // back.
    tap(VzKey::S, true);
    EXPECT_FALSE(c.get_DOWN_P());
}

TEST_F(ControlsTest, ReplaceBinding) {
    Controls& c = fresh();
    // The third argument is the key to add and the fourth the key to remove. When both are the
    // same nothing changes, not even the order.
    c.replaceBinding(Control::UP, Device::Keys(), 87, 87);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{87, 38}));
    c.replaceBinding(Control::UP, Device::Keys(), VzKey::I, VzKey::W);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{38, VzKey::I}));
    EXPECT_EQ(keysOf(*c._upP), (Codes{38, VzKey::I}));
    // With nothing to add this is a plain removal.
    c.replaceBinding(Control::UP, Device::Keys(), std::nullopt, 38);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), Codes{VzKey::I});
    // With nothing to remove this only adds, and it works for a pad that addDefaultGamepad was
    // never called with.
    c.replaceBinding(Control::ACCEPT, Device::Gamepad(1), 7);
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(1)), Codes{7});
    c.replaceBinding(Control::ACCEPT, Device::Gamepad(1), 2, 7);
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Gamepad(1)), Codes{2});
}

TEST_F(ControlsTest, DefaultGamepadBindings) {
    Controls& c = fresh();
    c.addDefaultGamepad(0);
    const struct {
        Control control;
        Codes buttons;
    } table[] = {
        {Control::ACCEPT, {0}},    {Control::BACK, {1}},      {Control::UP, {11, 34}},
        {Control::DOWN, {12, 36}}, {Control::LEFT, {13, 37}}, {Control::RIGHT, {14, 35}},
        {Control::PAUSE, {7}},     {Control::RESET, {3}},     {Control::CHEAT, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(c.getInputsFor(row.control, Device::Gamepad(0)), row.buttons)
            << static_cast<int>(row.control);

    // Adding a pad twice is not filtered: its id is listed again and UP's two inputs become four.
    c.addDefaultGamepad(0);
    c.addDefaultGamepad(1);
    EXPECT_EQ(c.gamepadsAdded, (Codes{0, 0, 1}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), (Codes{11, 34, 11, 34}));
    c.loadKeyBinds();
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)).size(), 4u) << "keyboard rebuilds keep pads";

    // Removes both copies of pad 0's inputs but just one of its two ids, so gamepadsAdded can name
    // a pad that has nothing bound.
    c.removeGamepad(0);
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::Gamepad(0)).empty());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(1)), (Codes{11, 34}));
    EXPECT_EQ(c.gamepadsAdded, (Codes{0, 1})) << "only the first entry goes";
    // Without an id the inputs of both pads go, while gamepadsAdded and the keyboard stay as they
    // were.
    c.removeGamepad();
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::Gamepad(1)).empty());
    EXPECT_EQ(c.gamepadsAdded, (Codes{0, 1}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{87, 38}));

    // The keyboard has to go first: the name is taken from the first input, and the keys would
    // stand ahead of the pad's buttons.
    c.removeKeyboard();
    c.addDefaultGamepad(2);
    EXPECT_EQ(c.getDialogueName(*c._accept), "(A)");
    EXPECT_EQ(c.getDialogueNameFromToken("up"), "(DPAD_UP)");
    c.removeGamepad();
    EXPECT_EQ(c.getDialogueName(*c._accept), "");
}

TEST_F(ControlsTest, CopyingBetweenSetsSharesInputs) {
    Controls& a = fresh();
    a.addDefaultGamepad(0);
    // Merging onto None takes over the new scheme. Further down, merging a different scheme onto
    // Solo gives Custom, and merging None changes nothing.
    a.mergeKeyboardScheme(KeyboardScheme::Solo());
    EXPECT_EQ(a.keyboardScheme, KeyboardScheme::Solo());
    auto b = vudizi::make<Controls>("player1");
    // A new set comes with the default keys. They are cleared so that whatever is found afterwards
    // must have come from a.
    b->removeKeyboard();
    b->copyFrom(a, Device::Keys());
    EXPECT_EQ(b->getInputsFor(Control::UP, Device::Keys()), (Codes{87, 38}));
    EXPECT_TRUE(b->getInputsFor(Control::UP, Device::Gamepad(0)).empty());
    EXPECT_EQ(b->keyboardScheme, KeyboardScheme::Solo());
    EXPECT_EQ((*b->_up->inputs)[0], (*a._up->inputs)[std::size_t(0)]) << "the same input object";

    b->mergeKeyboardScheme(KeyboardScheme::Duo(false));
    EXPECT_EQ(b->keyboardScheme, KeyboardScheme::Custom());
    b->mergeKeyboardScheme(KeyboardScheme::None());
    EXPECT_EQ(b->keyboardScheme, KeyboardScheme::Custom());

    // Copying a pad's inputs also records its id in the receiving set.
    a.copyTo(*b, Device::Gamepad(0));
    EXPECT_EQ(b->getInputsFor(Control::UP, Device::Gamepad(0)), (Codes{11, 34}));
    EXPECT_EQ(b->gamepadsAdded, Codes{0});

    // Destroys the W input that b shares. b drops it only when its own action is next read, so
    // get_UP is called for that effect and its answer ignored.
    Controls::removeKeys(*a._up, {87});
    frame(10);
    (void)b->get_UP();
    EXPECT_EQ(keysOf(*b->_up), Codes{38}) << "a destroyed shared input leaves the other set at its next read";
    // TearDown knows only the set made by fresh(), so this one is destroyed here.
    b->destroy();
}

// A missing field gets its default and one logged line. In the second half false counts as a
// value, so killBind is left alone and no "No KILL" appears.
TEST_F(ControlsTest, KeyCheckFillsOnlyMissingFields) {
    KeyBinds::keyCheck();
    EXPECT_EQ(gametest::SaveSlot::lines(),
              (std::vector<std::string>{"No UP", "No DOWN", "No LEFT", "No RIGHT", "No KILL"}));
    for (const auto& [field, key] : {std::pair{"upBind", "W"},
                                     {"downBind", "S"},
                                     {"leftBind", "A"},
                                     {"rightBind", "D"},
                                     {"killBind", "R"}})
        EXPECT_EQ(gametest::SaveSlot::data().get(field), vudizi::Dynamic(key)) << field;

    // The first pass filled both the fields and the log, so both are emptied before the second.
    gametest::SaveSlot::data().clear();
    gametest::SaveSlot::lines().clear();
    gametest::SaveSlot::set("upBind", "Q");
    gametest::SaveSlot::set("killBind", false);
    KeyBinds::keyCheck();
    EXPECT_EQ(gametest::SaveSlot::lines(), (std::vector<std::string>{"No DOWN", "No LEFT", "No RIGHT"}));
    EXPECT_EQ(gametest::SaveSlot::data().get("upBind"), vudizi::Dynamic("Q"));
    EXPECT_EQ(gametest::SaveSlot::data().get("killBind"), vudizi::Dynamic(false));
}

TEST_F(ControlsTest, ResetBindsRestoresTheDefaults) {
    gametest::SaveSlot::set("upBind", "Q");
    PlayerSettings::init();
    ASSERT_TRUE(PlayerSettings::player1);
    // Taken before resetBinds and read again after it, which shows that the existing set is
    // rebound in place and not replaced.
    Controls& c = *PlayerSettings::player1->controls;
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{VzKey::Q, 38}));
    // Emptied so that the next check sees only what resetBinds logs; it restores the defaults
    // without reporting any field as missing.
    gametest::SaveSlot::lines().clear();
    KeyBinds::resetBinds();
    EXPECT_TRUE(gametest::SaveSlot::lines().empty());
    EXPECT_EQ(gametest::SaveSlot::data().get("upBind"), vudizi::Dynamic("W"));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{87, 38}));
    PlayerSettings::player1->controls->destroy();
}

TEST_F(ControlsTest, PlayersAndGamepads) {
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_FALSE(PlayerSettings::player2);
    EXPECT_EQ(PlayerSettings::player1->id, 0);
    EXPECT_EQ(PlayerSettings::player1->controls->name, "player0");
    EXPECT_TRUE(PlayerSettings::player1->controls->gamepadsAdded.empty());

    // With a pad present, each init adds the pad's defaults again to the player already there. Two
    // calls list pad 0 twice, and the player count stays 1.
    vudizi::VzG::gamepads->createByID(0);
    PlayerSettings::init();
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, (Codes{0, 0}));

    // A second pad brings a second player, who gets pad 1 and not pad 0.
    vudizi::VzG::gamepads->createByID(1);
    const auto first = PlayerSettings::player1;
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 2);
    ASSERT_TRUE(PlayerSettings::player2);
    EXPECT_EQ(PlayerSettings::player1, first) << "an existing player is kept";
    EXPECT_EQ(PlayerSettings::player2->controls->name, "player1");
    EXPECT_EQ(PlayerSettings::player2->controls->gamepadsAdded, Codes{1});
    EXPECT_EQ(PlayerSettings::player2->controls->getInputsFor(Control::ACCEPT, Device::Gamepad(1)), Codes{0});

    // Kept to show that init builds a new set after a reset. The pads are still there, so both
    // players come back.
    const auto oldSet = PlayerSettings::player1->controls;
    PlayerSettings::reset();
    EXPECT_EQ(PlayerSettings::numPlayers, 0);
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 2);
    EXPECT_NE(PlayerSettings::player1->controls, oldSet);
    oldSet->destroy();
    first->controls->destroy();
}

} // namespace
