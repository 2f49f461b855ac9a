/*
 * Takes the state of the keyboard and the mouse out with record() and puts states back with
 * playback(), on a running engine with a clock the test moves. The keyboard reports its held keys
 * on every call, while the mouse reports only what changed since its last record.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzKey.h"
#include "engine/input/VzMouse.h"

#include "platform/display/MouseEvent.h"

namespace vudizi::input {
namespace {

using S = VzInputState;

class RecordTest : public vztest::InputHarness {};

TEST_F(RecordTest, KeyboardRecordsHeldKeysAndPlaysThemBack) {
    EXPECT_FALSE(VzG::keys->record());
    key(VzKey::A, true, 'a');
    frame(10);
    auto held = VzG::keys->record();
    ASSERT_TRUE(held);
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ((*held)[0].code, 65);
    // The value is the key's state: 2 for just pressed in the first step, then 1 for pressed.
    EXPECT_EQ((*held)[0].value, 2);
    frame(10);
    EXPECT_EQ((*VzG::keys->record())[0].value, 1);

    // Code 300 belongs to no key, so its entry must be passed over without harm to the one for B.
    VzG::keys->playback({{VzKey::B, 1}, {300, 2}});
    EXPECT_EQ(VzG::keys->getKey(VzKey::B)->current, S::PRESSED);
    EXPECT_EQ(VzG::keys->getKey(VzKey::B)->last, S::RELEASED) << "only the current state is set";
    EXPECT_EQ(VzG::keys->getKey(VzKey::A)->current, S::PRESSED) << "keys not named keep their state";
}

TEST_F(RecordTest, MouseRecordsChangesOnlyAndPlaybackEndsAClick) {
    VzMouse& mouse = *VzG::mouse;
    EXPECT_FALSE(mouse.record());
    stage->setMousePosition(12, 34);
    frame(10);
    const auto moved = mouse.record();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->x, 12);
    EXPECT_EQ(moved->y, 34);
    // The call above took the move, so with no change since then there is nothing to record.
    EXPECT_FALSE(mouse.record());

    int ups = 0;
    stage->addEventListener(platform::MouseEvent::MOUSE_UP,
                            platform::EventListener::lambda([&](platform::Event&) { ++ups; }));
    // The fields are x, y, the left button's state and the wheel. Only the just released state
    // below sends a mouse up to the stage.
    mouse.playback({5, 6, static_cast<int32_t>(S::PRESSED), 0});
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(mouse._globalScreenX, 5);
    mouse.playback({5, 6, static_cast<int32_t>(S::JUST_RELEASED), 1});
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(mouse.wheel, 1);
    EXPECT_EQ(mouse._leftButton->current, S::JUST_RELEASED);
}

} // namespace
} // namespace vudizi::input
