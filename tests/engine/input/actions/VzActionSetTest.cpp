/*
 * Covers action sets and the manager that owns them. A set holds digital and analog actions and
 * evaluates them only while it is active. The manager keeps sets by index, and its register notes
 * for each device which index is in use, with -1 for none; activating a set for a device makes it
 * active. Each game step then updates the active sets. JSON import and export, clean-up on a state
 * switch and the gamepad connection signals are tested on top of this.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzGamepadManager.h"
#include "engine/input/actions/VzActionManager.h"
#include "engine/input/actions/VzActionSet.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "kit/DynamicJson.h"

#include <string>
#include <vector>

namespace vudizi::input::actions {
namespace {

using S = VzInputState;

class CountingSet : public VzActionSet {
public:
    int updates = 0;
    // Counts the call and still runs the base update, without which the actions in the set would
    // not be evaluated.
    void update() override {
        ++updates;
        VzActionSet::update();
    }
};

class VzActionSetTest : public vztest::InputHarness {};

// Sets refuse duplicates and report whether a removal found anything. Destroying a set also
// destroys the actions still in it and clears its lists; after that, add returns false and update
// does nothing.
TEST_F(VzActionSetTest, AddRemoveAndUpdateWhileActive) {
    const auto set = make<VzActionSet>("menu");
    const auto up = make<VzActionDigital>("up");
    const auto move = make<VzActionAnalog>("move");
    EXPECT_TRUE(set->add(up));
    EXPECT_FALSE(set->add(up));
    EXPECT_TRUE(set->add(move));
    EXPECT_EQ(set->digitalActions->size(), 1u);
    EXPECT_EQ(set->analogActions->size(), 1u);
    EXPECT_FALSE(set->remove(make<VzActionDigital>("down")));
    EXPECT_TRUE(set->remove(move, false));
    EXPECT_TRUE(move->inputs) << "removed without destroy stays usable";
    up->addKey(65, S::PRESSED);
    set->active = false;
    // An action evaluates once per tick and starts with timestamp 0. The tick has to move on, or
    // the update of the active set below would leave the timestamp at 0 and look the same as the
    // inactive case.
    game->ticks = 5;
    set->update();
    EXPECT_EQ(up->_timestamp, 0) << "an inactive set evaluates nothing";
    set->active = true;
    set->update();
    EXPECT_EQ(up->_timestamp, 5);
    set->destroy();
    EXPECT_FALSE(set->digitalActions);
    EXPECT_FALSE(up->inputs);
    EXPECT_FALSE(set->add(make<VzActionDigital>("late")));
    set->update();
}

TEST_F(VzActionSetTest, SharesTheListItWasGiven) {
    auto lanes = std::make_shared<VzActionSet::DigitalList>();
    const auto set = make<VzActionSet>("controls", lanes);
    set->add(make<VzActionDigital>("left"));
    // The set stores the list it was given and does not copy it, so an action added through the
    // set appears in the caller's list too.
    EXPECT_EQ(lanes->size(), 1u);
}

TEST_F(VzActionSetTest, ToJsonWritesTheFieldsWithTabs) {
    const auto set = make<VzActionSet>("default");
    set->add(make<VzActionDigital>("jump"));
    // The whole text is compared, so key order, tab indentation and the short form for an empty
    // list are all part of the format. Each action is written out with its handle, name and type,
    // unlike the manager's export, which lists names only.
    EXPECT_EQ(set->toJson(), "{\n"
                             "\t\"name\": \"default\",\n"
                             "\t\"digitalActions\": [\n"
                             "\t\t{\n"
                             "\t\t\t\"steamHandle\": -1,\n"
                             "\t\t\t\"name\": \"jump\",\n"
                             "\t\t\t\"type\": 0\n"
                             "\t\t}\n"
                             "\t],\n"
                             "\t\"analogActions\": [],\n"
                             "\t\"active\": true\n"
                             "}");
}

TEST_F(VzActionSetTest, FromJsonNeedsAName) {
    const auto menu =
        VzActionSet::fromJson(json::parse(R"({"name": "menu", "digitalActions": ["up", "down"]})", "test"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "menu");
    ASSERT_EQ(menu->digitalActions->size(), 2u);
    EXPECT_EQ((*menu->digitalActions)[1]->name, "down");
    EXPECT_TRUE(menu->analogActions->empty());
    EXPECT_TRUE(menu->active);
    // Without a name there is no set: the result is null, and so is the result for a null value.
    // Missing action lists, by contrast, become empty lists, and active defaults to true.
    EXPECT_FALSE(VzActionSet::fromJson(json::parse(R"({"digitalActions": ["up"]})", "test")));
    EXPECT_FALSE(VzActionSet::fromJson(Dynamic()));
    // Names that are not strings are turned into text, so 7 becomes "7" and 1.5 becomes "1.5".
    const auto odd = VzActionSet::fromJson(json::parse(R"({"name": 7, "analogActions": [1.5, null]})", "t"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "7");
    EXPECT_EQ((*odd->analogActions)[0]->name, "1.5");
}

class VzActionManagerTest : public vztest::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        // The base set-up comes first because it creates the globals used here. Adding the manager
        // to the global inputs is what gets it updated in every step.
        manager = VzG::inputs->add(make<VzActionManager>());
    }
    Ref<VzActionManager> manager;
};

TEST_F(VzActionManagerTest, AddActionMakesTheDefaultSet) {
    const auto jump = make<VzActionDigital>("jump");
    // With no sets present, the manager makes one called "default", puts the action in it and
    // activates it for mouse, keyboard and all gamepads. That is why the three register entries
    // below are 0, the index of the new set.
    EXPECT_TRUE(manager->addAction(jump));
    EXPECT_EQ(manager->get_numSets(), 1);
    ASSERT_TRUE(manager->defaultSet);
    EXPECT_EQ(manager->getSetName(0), "default");
    EXPECT_EQ(manager->register_->mouseSet, 0);
    EXPECT_EQ(manager->register_->keyboardSet, 0);
    EXPECT_EQ(manager->register_->gamepadAllSet, 0);
    EXPECT_TRUE(manager->defaultSet->active);
    EXPECT_EQ(manager->exportToJson(), "{\n"
                                       "\t\"actionSets\": [\n"
                                       "\t\t{\n"
                                       "\t\t\t\"name\": \"default\",\n"
                                       "\t\t\t\"analogActions\": [],\n"
                                       "\t\t\t\"digitalActions\": [\n"
                                       "\t\t\t\t\"jump\"\n"
                                       "\t\t\t]\n"
                                       "\t\t}\n"
                                       "\t]\n"
                                       "}");
    // Index 5 does not exist, so the action is refused and no set is made for it. Adding a set
    // that is already present gives -1 in place of an index.
    EXPECT_FALSE(manager->addAction(make<VzActionDigital>("x"), 5));
    EXPECT_EQ(manager->addSet(manager->defaultSet), -1);

    // The exported text reads back as one set with the action and no inputs.
    const auto other = make<VzActionManager>();
    EXPECT_EQ(other->initFromJson(json::parse(manager->exportToJson(), "export")), 1);
    ASSERT_EQ(other->get_numSets(), 1);
    const auto set = other->getSet(0);
    ASSERT_EQ(set->digitalActions->size(), 1u);
    EXPECT_EQ((*set->digitalActions)[0]->name, "jump");
    EXPECT_TRUE((*set->digitalActions)[0]->inputs->empty());
    EXPECT_FALSE(set->active) << "added without any device activated for it";
    // A set without a name cannot be built, so it is left out and the result is 0.
    EXPECT_EQ(other->initFromJson(json::parse(R"({"actionSets": [{"digitalActions": []}]})", "t")), 0);
    EXPECT_EQ(other->initFromJson(Dynamic()), 0);
}

TEST_F(VzActionManagerTest, ActivationPerDevice) {
    manager->addSet(make<VzActionSet>("a"));
    const auto b = make<VzActionSet>("b");
    manager->addSet(b);
    EXPECT_FALSE(b->active);
    // The gamepad list grows to reach the requested ID. Activating set 1 for pad 2 gives three
    // entries, -1, -1 and 1. An ID past the end, such as 7, has no set and does not cause a read
    // out of range.
    manager->activateSet(1, VzInputDevice::GAMEPAD, 2);
    ASSERT_EQ(manager->register_->gamepadSets->size(), 3u);
    EXPECT_EQ((*manager->register_->gamepadSets)[2], 1);
    EXPECT_EQ((*manager->register_->gamepadSets)[0], -1);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(manager->getSetActivatedForDevice(VzInputDevice::GAMEPAD, 2), b);
    EXPECT_EQ(manager->getSetActivatedForDevice(VzInputDevice::GAMEPAD, 7), nullptr);

    manager->activateSet(1, VzInputDevice::GAMEPAD, VzInputDeviceID::ALL);
    // Pad 3 has no entry of its own, yet the set activated for all gamepads answers for it.
    EXPECT_EQ(manager->getSetActivatedForDevice(VzInputDevice::GAMEPAD, 3), b);
    manager->activateSet(1, VzInputDevice::MOUSE, VzInputDeviceID::ALL);
    manager->deactivateSet(0);
    EXPECT_EQ(manager->register_->mouseSet, -1) << "deactivation clears whatever set the entry held";
    EXPECT_FALSE(b->active);
    EXPECT_EQ(manager->getSetIndex("b"), 1);
    EXPECT_EQ(manager->getSetIndex("c"), -1);
    EXPECT_EQ(manager->getSet(-1), nullptr);
    EXPECT_EQ(manager->getSetName(9), "");
}

// The manager knows its default set by the object it made itself, not by name. Here a set already
// exists, so the action joins it, defaultSet stays null and the state switch leaves the set alone.
TEST_F(VzActionManagerTest, StateSwitchDropsOnlyTheDefaultSet) {
    const auto own = make<VzActionSet>("default");
    manager->addSet(own);
    manager->addAction(make<VzActionDigital>("jump"));
    ASSERT_EQ(manager->get_numSets(), 1) << "sets exist, so no default set is made";
    EXPECT_EQ(manager->defaultSet, nullptr);
    manager->onStateSwitched();
    EXPECT_EQ(manager->get_numSets(), 1) << "a set the game named default is not the default set";

    const auto fresh = make<VzActionManager>();
    fresh->addAction(make<VzActionDigital>("jump"));
    // Holding this reference keeps the old set in memory after it is dropped. Its cleared list can
    // then be read, and the new default set cannot end up at the same address and upset the
    // comparison below.
    const auto made = fresh->defaultSet;
    // Goes through the signal and not a direct call, which shows that a manager subscribes by
    // itself even when it was never added to the global inputs.
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_EQ(fresh->get_numSets(), 0);
    EXPECT_FALSE(made->digitalActions) << "destroyed";
    fresh->addAction(make<VzActionDigital>("again"));
    EXPECT_NE(fresh->defaultSet, made);

    fresh->resetOnStateSwitch = ResetPolicy::NONE;
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_EQ(fresh->get_numSets(), 1);
    // NONE kept the one default set through the previous switch. ALL_SETS removes both that set
    // and the one added next, whoever created them.
    fresh->resetOnStateSwitch = ResetPolicy::ALL_SETS;
    fresh->addSet(make<VzActionSet>("more"));
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_EQ(fresh->get_numSets(), 0);
}

TEST_F(VzActionManagerTest, UpdatesActiveSetsEveryStep) {
    const auto set = make<CountingSet>("s");
    const auto action = make<VzActionDigital>("lane");
    action->addKey(65, S::JUST_PRESSED);
    set->add(action);
    // addSet returns the index that activateSet expects. The set must be activated for some
    // device, or the step would not update it.
    manager->activateSet(manager->addSet(set), VzInputDevice::KEYBOARD, VzInputDeviceID::ALL);
    key(65, true, 'a');
    frame(10);
    EXPECT_EQ(set->updates, 1);
    EXPECT_TRUE(action->triggered) << "keys advance before the action manager checks them";
}

TEST_F(VzActionManagerTest, GamepadConnectionSignals) {
    std::vector<std::string> connected;
    std::vector<std::string> disconnected;
    manager->deviceConnected->add(Delegate<void(VzInputDevice, int32_t, std::string)>::lambda(
        [&](VzInputDevice d, int32_t id, std::string m) {
            EXPECT_EQ(d, VzInputDevice::GAMEPAD);
            connected.push_back(std::to_string(id) + m);
        }));
    manager->deviceDisconnected->add(Delegate<void(VzInputDevice, int32_t, std::string)>::lambda(
        [&](VzInputDevice, int32_t id, std::string m) { disconnected.push_back(std::to_string(id) + m); }));
    const auto& pads = VzG::gamepads;
    const auto pad = pads->createByID(0);
    // Creating a pad does not announce it, so the test sends the signal itself. The exact match on
    // a single entry would fail if createByID had sent one as well.
    pads->deviceConnected->dispatch1(pad);
    EXPECT_EQ(connected, std::vector<std::string>{"0xinput"});
    pads->removeByID(0);
    EXPECT_TRUE(disconnected.empty()) << "no set was active for it";

    manager->addSet(make<VzActionSet>("pads"));
    // Disconnection is passed on only for a pad that has a set active. Pad 1 has one when it is
    // removed, so it is reported, while pad 0 had none and stayed silent.
    manager->activateSet(0, VzInputDevice::GAMEPAD, 1);
    pads->createByID(1);
    pads->removeByID(1);
    EXPECT_EQ(disconnected, std::vector<std::string>{"1xinput"});
}

TEST(ActionSetRegisterTest, CheapChecksum) {
    const std::vector<int32_t> list{1, 2, 3};
    // The result is pinned for a fixed list, so a change to the calculation shows up here. A null
    // list counts as 0 and is not read.
    EXPECT_EQ(_VzActionManager::ActionSetRegister::cheapChecksum(&list), 2566);
    EXPECT_EQ(_VzActionManager::ActionSetRegister::cheapChecksum(nullptr), 0);
}

} // namespace
} // namespace vudizi::input::actions

namespace vudizi::input::actions {
namespace {

// Removing through a reference to the list's own entry must not touch a freed object.
TEST(VzActionRemoveTest, RemovingTheListsOwnEntry) {
    const auto set = make<VzActionSet>("s");
    // Once the temporary reference is gone the list is the only owner of this action, so erasing
    // the entry can free it. The argument passed to remove is a reference to that very slot, so
    // remove has to keep the action alive on its own.
    set->add(make<VzActionDigital>("only"));
    EXPECT_TRUE(set->remove(set->digitalActions->front()));
    const auto action = make<VzActionDigital>("a");
    action->addKey(65, VzInputState::PRESSED);
    // The same situation for an input, with the extra demand that it is also destroyed, so the
    // object is needed for more than the erasing.
    action->remove(action->inputs->front(), true);
    EXPECT_TRUE(action->inputs->empty());
}

} // namespace
} // namespace vudizi::input::actions
