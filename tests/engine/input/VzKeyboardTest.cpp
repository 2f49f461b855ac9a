/*
 * Sends key events to the stage of a running engine and reads the keyboard's answers after a step.
 * The path under test leads from the pair of character code and key code, through the correction
 * table, to a key's state, and from there to the queries by status, list and first match. It also
 * covers which events the keyboard stops, and what a disabled or destroyed keyboard still does.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzKey.h"

#include <vector>

namespace vudizi::input {
namespace {

using S = VzInputState;

class VzKeyboardTest : public vztest::InputHarness {
protected:
    VzKeyboard& keys() { return *VzG::keys; }
    // Only for codes that have a key: getKey returns null for ANY and NONE, and the result is
    // dereferenced here.
    S state(int32_t code) { return keys().getKey(code)->current; }
};

TEST_F(VzKeyboardTest, HasOneKeyPerNameInDeclarationOrder) {
    ASSERT_TRUE(keys()._keyListArray);
    EXPECT_EQ(keys()._keyListArray->size(), 93u);
    EXPECT_EQ(keys()._keyListMap->size(), 93u);
    EXPECT_EQ(keys()._nativeCorrection.size(), 45u);
    // ANY and NONE are questions about the whole keyboard, so they have a code but no key object.
    EXPECT_EQ(keys().getKey(VzKey::ANY), nullptr);
    EXPECT_EQ(keys().getKey(VzKey::NONE), nullptr);
}

struct Correction {
    int32_t charCode;
    int32_t keyCode;
    int32_t pressed; // -1: no key changes
};

// The key code alone doesn't decide: 74 is the keypad's multiply with character code 42 but J with
// 106, and 69 is E with 101 but no key at all with 0.
TEST_F(VzKeyboardTest, ResolvesTheNativeCodePairs) {
    const Correction cases[] = {
        {0, 64, VzKey::INSERT}, {0, 69, -1},
        {101, 69, VzKey::E},    {42, 74, VzKey::NUMPADMULTIPLY},
        {106, 74, VzKey::J},    {0, 266, VzKey::DELETE},
        {0, 123, VzKey::F12},   {123, 222, VzKey::LBRACKET},
        {47, 79, VzKey::SLASH},
    };
    for (const Correction& c : cases) {
        key(c.keyCode, true, c.charCode);
        frame(10);
        const auto down = keys().getIsDown();
        if (c.pressed < 0) {
            EXPECT_TRUE(down.empty()) << c.charCode << "_" << c.keyCode;
        } else {
            ASSERT_EQ(down.size(), 1u) << c.charCode << "_" << c.keyCode;
            EXPECT_EQ(down[0]->ID, c.pressed) << c.charCode << "_" << c.keyCode;
        }
        // The release carries the same character code as the press, so that it resolves to the
        // same key. The two frames after it pass through just released to released, which leaves
        // the next case a keyboard at rest.
        key(c.keyCode, false, c.charCode);
        frame(10);
        frame(10);
    }
}

// NONE holds for a state when no key is in it. With nothing pressed it is therefore true for
// pressed but false for released, since every key is released.
TEST_F(VzKeyboardTest, AnyNoneAndUnknownStates) {
    frame(10);
    EXPECT_TRUE(keys().checkStatus(VzKey::NONE, S::PRESSED));
    EXPECT_TRUE(keys().justPressed->get_NONE());
    EXPECT_FALSE(keys().pressed->get_ANY());
    EXPECT_FALSE(keys().released->get_NONE());
    key(VzKey::SPACE, true, ' ');
    frame(10);
    EXPECT_TRUE(keys().checkStatus(VzKey::ANY, S::JUST_PRESSED));
    EXPECT_TRUE(keys().justPressed->get_SPACE());
    EXPECT_TRUE(keys().pressed->get_ANY());
    EXPECT_FALSE(keys().checkStatus(VzKey::NONE, S::PRESSED));
    // An unknown state is refused before the code matters, so even NONE answers false.
    for (const int32_t code : {VzKey::ANY, VzKey::NONE, VzKey::SPACE, VzKey::A, 300})
        EXPECT_FALSE(keys().checkStatus(code, static_cast<S>(7))) << code;
    // Code 300 has no key, so it doesn't count as released either.
    EXPECT_FALSE(keys().checkStatus(300, S::RELEASED));
    frame(10);
    EXPECT_FALSE(keys().justPressed->get_ANY());
    EXPECT_TRUE(keys().pressed->get_SPACE());
    EXPECT_TRUE(keys().released->get_A());
}

TEST_F(VzKeyboardTest, KeyArraysAndFirstMatches) {
    EXPECT_FALSE(keys().anyJustPressed(nullptr));
    const std::vector<int32_t> onlyAny{VzKey::ANY};
    EXPECT_FALSE(keys().anyPressed(&onlyAny));
    // Two keys in one step: the first in the keyboard's order wins (letters come first).
    key(VzKey::UP, true);
    key(VzKey::D, true, 'd');
    frame(10);
    EXPECT_EQ(keys().firstJustPressed(), VzKey::D);
    EXPECT_EQ(keys().firstPressed(), VzKey::D);
    EXPECT_TRUE(keys().anyPressed(&onlyAny));
    // One match is enough: UP is down and LEFT is not.
    const std::vector<int32_t> lanes{VzKey::LEFT, VzKey::UP};
    EXPECT_TRUE(keys().anyJustPressed(&lanes));
    EXPECT_EQ(keys().getIsDown().size(), 2u);
    key(VzKey::UP, false);
    frame(10);
    EXPECT_EQ(keys().firstJustReleased(), VzKey::UP);
    EXPECT_TRUE(keys().anyJustReleased(&lanes));
    // D is still held, but after its second step it is pressed and no longer just pressed.
    EXPECT_EQ(keys().firstJustPressed(), -1);
}

TEST_F(VzKeyboardTest, DisabledKeyboardStillStopsPreventedKeys) {
    // This listener is added after the keyboard's own, so the count rises only when the keyboard
    // lets an event through.
    int laterListener = 0;
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                            platform::EventListener::lambda([&](platform::Event&) { ++laterListener; }));
    keys().preventDefaultKeys->push_back(VzKey::TAB);
    keys().enabled = false;
    // While disabled, the keyboard leaves the key's state alone but still stops TAB, so the count
    // stays 0. B isn't on the list and gets through.
    key(VzKey::TAB, true);
    frame(10);
    EXPECT_EQ(state(VzKey::TAB), S::RELEASED);
    EXPECT_EQ(laterListener, 0);
    key(VzKey::B, true, 'b');
    EXPECT_EQ(laterListener, 1);
    // A pair that resolves to no key is never stopped.
    keys().preventDefaultKeys->push_back(VzKey::E);
    key(69, true, 0);
    EXPECT_EQ(laterListener, 2);
    keys().enabled = true;
    // Once enabled, the same event is both taken as a press and stopped, so the count stays at 2.
    key(VzKey::TAB, true);
    frame(10);
    EXPECT_EQ(state(VzKey::TAB), S::JUST_PRESSED);
    EXPECT_EQ(laterListener, 2);
}

TEST_F(VzKeyboardTest, InKeyArrayUsesTheResolvedCode) {
    // Key code 64 with character code 0 resolves to INSERT. The list is compared with that result,
    // so a list holding the raw 64 doesn't match; ANY does, and a null list never does.
    platform::KeyboardEvent insert(platform::KeyboardEvent::KEY_DOWN, true, false, 0, 64);
    const std::vector<int32_t> keysOfInsert{VzKey::INSERT};
    const std::vector<int32_t> keysOfAt{64};
    const std::vector<int32_t> anyKey{VzKey::ANY};
    EXPECT_TRUE(keys().inKeyArray(&keysOfInsert, insert));
    EXPECT_FALSE(keys().inKeyArray(&keysOfAt, insert));
    EXPECT_TRUE(keys().inKeyArray(&anyKey, insert));
    EXPECT_FALSE(keys().inKeyArray(nullptr, insert));
}

TEST_F(VzKeyboardTest, DestroyedKeyboardIgnoresEvents) {
    // The queries must still answer after this, with false or -1, and a frame must still run.
    keys().destroy();
    key(VzKey::A, true, 'a');
    frame(10);
    EXPECT_FALSE(keys().checkStatus(VzKey::A, S::JUST_PRESSED));
    EXPECT_FALSE(keys().pressed->get_ANY());
    EXPECT_EQ(keys().firstPressed(), -1);
}

} // namespace
} // namespace vudizi::input
