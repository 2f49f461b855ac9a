/*
 * Feeds touch events for numbered fingers to the stage and follows the touch objects that the
 * manager keeps for them. A begin event takes an object from the pool, or makes one, and lists it
 * under the finger's ID; later events find it by that ID. Steps then carry it from pressed to
 * released and back to the pool. Positions change as soon as an event arrives, while swipes and
 * the recorded press position need a step.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzSwipe.h"
#include "engine/input/VzTouchManager.h"

#include "platform/display/TouchEvent.h"

namespace vudizi::input {
namespace {

using S = VzInputState;

class VzTouchTest : public vztest::InputHarness {
protected:
    VzTouchManager& touches() { return *VzG::touches; }
    // The stage position is filled in after construction and before dispatch, because listeners
    // read it while the event is being dispatched.
    void touch(std::string_view type, int32_t id, double x = 0, double y = 0) {
        platform::TouchEvent e(type, true, false, id);
        e.stageX = x;
        e.stageY = y;
        stage->dispatchEvent(e);
    }
};

// The three steps after the end event differ. The first reports the release and adds one swipe,
// the second shows plain RELEASED with the touch still listed, and the third takes it off the list
// and into the pool.
TEST_F(VzTouchTest, LifeOfOneFinger) {
    touch(platform::TouchEvent::TOUCH_BEGIN, 4, 100.9, -0.5);
    const auto t = touches().getByID(4);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_globalScreenX, 100);
    // Truncation goes toward zero, so -0.5 is stored as 0 and not as -1.
    EXPECT_EQ(t->_globalScreenY, 0);
    frame(10);
    EXPECT_TRUE(t->get_justPressed());
    EXPECT_DOUBLE_EQ(t->justPressedPosition->x, 100);
    touch(platform::TouchEvent::TOUCH_MOVE, 4, 110, 20);
    EXPECT_EQ(t->screenX, 110);
    frame(10);
    EXPECT_TRUE(t->get_pressed());
    touch(platform::TouchEvent::TOUCH_END, 4);
    std::size_t swipes = 0;
    onStep = [&] { swipes += VzG::swipes.size(); };
    frame(10);
    EXPECT_TRUE(t->get_justReleased());
    EXPECT_EQ(swipes, 1u);
    frame(10);
    EXPECT_TRUE(t->get_released());
    EXPECT_EQ(touches().getFirst(), t);
    frame(10);
    EXPECT_EQ(touches().getFirst(), nullptr);
    EXPECT_EQ(touches()._inactiveTouches->size(), 1u);
    // The next finger reuses the pooled object.
    touch(platform::TouchEvent::TOUCH_BEGIN, 9);
    EXPECT_EQ(touches().getByID(9), t);
    EXPECT_EQ(t->get_touchPointID(), 9);
}

TEST_F(VzTouchTest, ATapBetweenStepsSwipesFromThePreviousUse) {
    std::vector<Ref<VzSwipe>> swipes;
    onStep = [&] { swipes.insert(swipes.end(), VzG::swipes.begin(), VzG::swipes.end()); };
    touch(platform::TouchEvent::TOUCH_BEGIN, 1, 5, 5);
    touch(platform::TouchEvent::TOUCH_END, 1);
    frame(10);
    ASSERT_EQ(swipes.size(), 1u);
    // The press and the release both came before the step, so no step saw the touch as just
    // pressed and its start was never recorded. The swipe therefore begins at tick -1 and x = 0,
    // not at x = 5. The mouse differs: it shows the press for one step first.
    EXPECT_EQ(swipes[0]->_startTimeInTicks, -1);
    EXPECT_DOUBLE_EQ(swipes[0]->startPosition->x, 0);
}

TEST_F(VzTouchTest, BeginOnAListedTouchPressesItAgain) {
    touch(platform::TouchEvent::TOUCH_BEGIN, 2);
    frame(10);
    touch(platform::TouchEvent::TOUCH_END, 2);
    frame(10);
    const auto t = touches().getByID(2);
    ASSERT_TRUE(t && t->get_justReleased());
    // The finger returns while its object is still listed as just released. The same object is
    // pressed again, so one ID never has two entries.
    touch(platform::TouchEvent::TOUCH_BEGIN, 2, 7, 8);
    EXPECT_EQ(touches().getByID(2), t);
    frame(10);
    EXPECT_TRUE(t->get_justPressed());
    EXPECT_EQ(t->_globalScreenX, 7);
}

TEST_F(VzTouchTest, OrderListsAndReset) {
    touch(platform::TouchEvent::TOUCH_BEGIN, 3);
    touch(platform::TouchEvent::TOUCH_BEGIN, 7);
    EXPECT_EQ(touches().getFirst()->get_touchPointID(), 3);
    frame(10);
    std::vector<Ref<VzTouch>> started{touches().getByID(3)};
    started.push_back(touches().getByID(3));
    // The vector passed in is emptied before it is filled, and the same vector is returned.
    // Appending touches 3 and 7 to the two entries put there beforehand would give four, not two.
    EXPECT_EQ(&touches().justStarted(started), &started);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_TRUE(touches().justReleased().empty());
    const auto last = touches().getByID(7);
    touches().reset();
    EXPECT_EQ(touches().getFirst(), nullptr);
    EXPECT_EQ(touches().getByID(3), nullptr);
    // After the reset no touch is listed under ID 7, so the move and end events find nothing to
    // act on. The pool gives back its latest arrival first, which is why the next begin receives
    // the object that used to have ID 7.
    touch(platform::TouchEvent::TOUCH_MOVE, 7, 50, 50);
    touch(platform::TouchEvent::TOUCH_END, 7);
    touch(platform::TouchEvent::TOUCH_BEGIN, 11);
    EXPECT_EQ(touches().getByID(11), last);
    EXPECT_EQ(last->input->current, S::JUST_PRESSED);
}

} // namespace
} // namespace vudizi::input
