/*
 * Exercises pointer and mouse handling by dispatching platform events on the stage, or by setting
 * pointer fields directly, and then running game steps. Button, wheel and movement states are read
 * after frame(10), which moves the tick count on by 10 milliseconds. Swipes are present only
 * during a step, so the test that needs them copies them out through the onStep hook. Later tests
 * cover overlap with groups, cursor visibility across focus changes, and how the cursor sprite is
 * loaded, replaced and dropped.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzMouseButtonID.h"
#include "engine/input/VzPointer.h"
#include "engine/input/VzSwipe.h"
#include "engine/system/scaleModes/BaseScaleMode.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Mouse.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"

namespace vudizi::input {
namespace {

using S = VzInputState;

class VzMouseTest : public vztest::InputHarness {
protected:
    VzMouse& mouse() { return *VzG::mouse; }
    // The delta is the last constructor argument, so neutral values fill the ones before it. It
    // matters for wheel events only; button events leave it at 0.
    void mouseEvent(std::string_view type, int32_t delta = 0) {
        platform::MouseEvent e(type, true, false, 0, 0, nullptr, false, false, false, false, delta);
        stage->dispatchEvent(e);
    }
    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
};

// With zoom 2 over an initial zoom of 1, the global point (100, 60) is measured from the camera's
// centre: (640 + 100) / 2 = 370 and (360 + 60) / 2 = 210. World positions add the scroll, giving
// 400 and 190. The camera view divides by the zoom alone and adds the view offset, so x is 100 / 2
// + 5 = 55.
TEST_F(VzMouseTest, ScreenAndWorldPositionsFollowZoomAndScroll) {
    VzCamera& camera = *VzG::camera;
    camera.zoom = 2;
    camera.initialZoom = 1;
    camera.x = 0;
    camera.width = 1280;
    camera.height = 720;
    const auto pointer = make<VzPointer>();
    // The raw fields are written without going through a setter. The getters compute from them at
    // once, while the integer fields screenX, x and y are checked only after updatePositions has
    // run.
    pointer->_globalScreenX = 100;
    pointer->_globalScreenY = 60;
    const auto screen = pointer->getScreenPosition();
    EXPECT_DOUBLE_EQ(screen->x, (1 * 640 + 100) / 2.0);
    EXPECT_DOUBLE_EQ(screen->y, (1 * 360 + 60) / 2.0);
    camera.scroll->set(30, -20);
    const auto world = pointer->getWorldPosition();
    EXPECT_DOUBLE_EQ(world->x, 370 + 30);
    EXPECT_DOUBLE_EQ(world->y, 210 - 20);
    camera.viewOffsetX = 5;
    const auto view = pointer->getPositionInCameraView();
    EXPECT_DOUBLE_EQ(view->x, 100 / 2.0 + 5);
    pointer->updatePositions();
    EXPECT_EQ(pointer->screenX, 370);
    EXPECT_EQ(pointer->x, 400);
    EXPECT_EQ(pointer->y, 190);
}

// Conversion to integers drops the fraction instead of rounding down, which matters below zero. A
// scroll of -0.7 gives x = 0 where a floor would give -1, and -3 over scale 2 is -1.5, stored as
// -1 and not -2.
TEST_F(VzMouseTest, PositionsTruncateTowardZero) {
    VzCamera& camera = *VzG::camera;
    camera.scroll->set(-0.7, 0.9);
    const auto pointer = make<VzPointer>();
    pointer->setGlobalScreenPositionUnsafe(0, 0);
    EXPECT_EQ(pointer->x, 0);
    EXPECT_EQ(pointer->y, 0);
    // Game-area pixels are window pixels over the scale mode's scale.
    VzG::scaleMode->scale->set(2, 2);
    pointer->setGlobalScreenPositionUnsafe(201, -3);
    EXPECT_EQ(pointer->_globalScreenX, 100);
    EXPECT_EQ(pointer->_globalScreenY, -1);
}

TEST_F(VzMouseTest, FollowsThePointerEachStep) {
    moveTo(321.8, 99.2);
    frame(10);
    // The pointer keeps whole pixels, so 321.8 becomes 321, while the cursor container below keeps
    // the fraction and is drawn at 321.8.
    EXPECT_EQ(mouse()._globalScreenX, 321);
    EXPECT_EQ(mouse().screenX, 321);
    EXPECT_EQ(mouse().y, 99);
    EXPECT_TRUE(mouse().get_justMoved());
    EXPECT_DOUBLE_EQ(mouse().cursorContainer->get_x(), 321.8);
    frame(10);
    // No new position arrived before this step, so justMoved holds for just the step that saw the
    // change.
    EXPECT_FALSE(mouse().get_justMoved());
}

// Two wheel events before one step do not add up: 3 followed by -2 reads as -2, not 1. The next
// step without an event resets the wheel to 0, and a disabled mouse ignores wheel events.
TEST_F(VzMouseTest, WheelLastsOneStep) {
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, 3);
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, -2);
    frame(10);
    EXPECT_EQ(mouse().wheel, -2);
    frame(10);
    EXPECT_EQ(mouse().wheel, 0);
    mouse().enabled = false;
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, 5);
    frame(10);
    EXPECT_EQ(mouse().wheel, 0);
}

// All three buttons go down first, so the leave event has something to release in each case. The
// left button stays pressed through it, while the right and middle ones report a release on the
// following step.
TEST_F(VzMouseTest, LeavingTheWindowReleasesRightAndMiddleOnly) {
    mouseEvent(platform::MouseEvent::MOUSE_DOWN);
    mouseEvent(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    mouseEvent(platform::MouseEvent::MIDDLE_MOUSE_DOWN);
    frame(10);
    EXPECT_TRUE(mouse().get_justPressed());
    EXPECT_TRUE(mouse().get_justPressedRight());
    platform::Event leave(platform::Event::MOUSE_LEAVE);
    stage->dispatchEvent(leave);
    frame(10);
    EXPECT_TRUE(mouse().get_pressed());
    EXPECT_TRUE(mouse().get_justReleasedRight());
    EXPECT_TRUE(mouse().get_justReleasedMiddle());
}

TEST_F(VzMouseTest, AClickBetweenStepsIsAPressThenASwipeFromIt) {
    std::vector<Ref<VzSwipe>> swipes;
    // The global swipe list is already empty again when frame returns, as the check further down
    // shows. Copying the entries during the step is the only way this test can see them.
    onStep = [&] { swipes.insert(swipes.end(), VzG::swipes.begin(), VzG::swipes.end()); };
    moveTo(40, 30);
    mouseEvent(platform::MouseEvent::MOUSE_DOWN);
    mouseEvent(platform::MouseEvent::MOUSE_UP);
    frame(10);
    EXPECT_TRUE(mouse().get_justPressed()) << "the click is seen pressed first";
    EXPECT_TRUE(swipes.empty());
    // The press is stamped with the tick of the step that first shows it, not with the moment of
    // the event, so the swipe's start time must equal this value.
    const int32_t pressedAt = game->ticks;
    // No event is sent before this step. The release that arrived together with the press was held
    // back, and it surfaces here along with the swipe.
    frame(10);
    EXPECT_TRUE(mouse().get_justReleased());
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->ID, VzMouseButtonID::LEFT);
    EXPECT_EQ(swipes[0]->_startTimeInTicks, pressedAt);
    EXPECT_EQ(swipes[0]->startPosition, mouse()._leftButton->justPressedPosition);
    EXPECT_DOUBLE_EQ(swipes[0]->endPosition->x, 40);
    EXPECT_TRUE(VzG::swipes.empty());

    // A held press records where and when it began.
    mouseEvent(platform::MouseEvent::MOUSE_DOWN);
    frame(10);
    EXPECT_EQ(mouse().get_justPressedTimeInTicks(), game->ticks);
    moveTo(43, 34);
    frame(10);
    mouseEvent(platform::MouseEvent::MOUSE_UP);
    frame(10);
    ASSERT_EQ(swipes.size(), 2u);
    // The press was at (40, 30) and the release at (43, 34), so the distance is the square root of
    // 9 + 16, which is 5. Two steps of 10 ms lie between press and release, giving 0.02 seconds.
    EXPECT_DOUBLE_EQ(swipes[1]->get_distance(), 5);
    EXPECT_DOUBLE_EQ(swipes[1]->get_duration(), 0.02);
}

// An object that counts the point tests asked of it.
class CountingObject : public VzObject {
public:
    int tests = 0;
    // Counts the call and then hands over to the base test, so the real hit result still reaches
    // the caller.
    bool overlapsPoint(const Ref<math::VzPoint>& point, bool inScreenSpace, VzCamera* camera) override {
        ++tests;
        return VzObject::overlapsPoint(point, inScreenSpace, camera);
    }
};

// The point (20, 20) lies inside the first two objects and outside the third. Each count must be
// exactly 1, so a walk that stopped at the first hit would fail on the second or third object.
TEST_F(VzMouseTest, OverlapsVisitsEveryMemberOfAGroup) {
    const auto group = make<group::VzGroup>();
    const auto a = make<CountingObject>(0, 0, 50, 50);
    const auto b = make<CountingObject>(10, 10, 50, 50);
    const auto far = make<CountingObject>(500, 500, 5, 5);
    group->add(a);
    group->add(b);
    group->add(far);
    const auto pointer = make<VzPointer>();
    pointer->setGlobalScreenPositionUnsafe(20, 20);
    EXPECT_TRUE(pointer->overlaps(group.get()));
    EXPECT_EQ(a->tests, 1);
    EXPECT_EQ(b->tests, 1) << "a hit does not end the walk";
    EXPECT_EQ(far->tests, 1);
    EXPECT_FALSE(pointer->overlaps(far.get()));
}

TEST_F(VzMouseTest, SwipeMeasures) {
    // Duration is the current tick count less the start tick, in seconds: (500 - 0) / 1000 = 0.5.
    game->ticks = 500;
    const auto swipe = make<VzSwipe>(-1, math::VzPoint::get(0, 0), math::VzPoint::get(3, 4), 0);
    EXPECT_DOUBLE_EQ(swipe->get_distance(), 5);
    EXPECT_DOUBLE_EQ(swipe->get_duration(), 0.5);
    // An unknown button ID gives null and does not fall back to another button, so callers have to
    // check the result.
    EXPECT_EQ(VzMouseButton::getByID(-4), nullptr);
    EXPECT_EQ(VzMouseButton::getByID(VzMouseButtonID::RIGHT), mouse()._rightButton);
}

TEST_F(VzMouseTest, CursorVisibilityAndFocus) {
    const auto& container = mouse().cursorContainer;
    EXPECT_FALSE(platform::Mouse::isShown()) << "the system cursor is hidden from the start";
    mouse().set_visible(false);
    EXPECT_FALSE(container->get_visible());
    // Switching to the system cursor shows it even though the mouse was hidden just before, and
    // the drawn container stays hidden. A further set_visible(false) is needed to hide the system
    // cursor too.
    mouse().set_useSystemCursor(true);
    EXPECT_FALSE(container->get_visible());
    EXPECT_TRUE(platform::Mouse::isShown());
    mouse().set_visible(false);
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_FALSE(mouse().visible);
    mouse().set_useSystemCursor(false);
    mouse().set_visible(true);
    EXPECT_TRUE(container->get_visible());
    EXPECT_FALSE(platform::Mouse::isShown());

    mouseEvent(platform::MouseEvent::MOUSE_DOWN);
    frame(10);
    // Losing focus hides the drawn cursor and getting it back restores it, so the mouse has to
    // remember that it was visible. The left button, pressed one step earlier, ends up plainly
    // RELEASED, without waiting for a step or a mouse-up event.
    mouse().onFocusLost();
    EXPECT_TRUE(platform::Mouse::isShown()) << "the system cursor shows while the window has no focus";
    EXPECT_FALSE(mouse().visible);
    EXPECT_FALSE(container->get_visible());
    mouse().onFocus();
    EXPECT_TRUE(mouse().visible);
    EXPECT_TRUE(container->get_visible());
    EXPECT_EQ(mouse()._leftButton->current, S::RELEASED);
}

TEST_F(VzMouseTest, DestroyStopsListening) {
    // This reference keeps the object alive after destroy, so its cleared button field can still
    // be read.
    const Ref<VzMouse> old = VzG::mouse;
    old->destroy();
    EXPECT_FALSE(stage->hasEventListener(platform::MouseEvent::MOUSE_WHEEL));
    EXPECT_EQ(old->_leftButton, nullptr);
}

} // namespace
} // namespace vudizi::input

namespace vudizi::input {
namespace {

class VzMouseCursorTest : public vztest::InputHarness {};

TEST_F(VzMouseCursorTest, DefaultCustomAndMissingCursors) {
    VzMouse& mouse = *VzG::mouse;
    mouse.set_visible(true);
    ASSERT_TRUE(mouse._cursor) << "showing the cursor loads the default one";
    // A raw pointer into the sprite held by the mouse. It is used only before the next load, which
    // replaces that sprite.
    const auto* bitmap = dynamic_cast<platform::Bitmap*>(mouse._cursor.get());
    ASSERT_TRUE(bitmap && bitmap->bitmapData);
    EXPECT_EQ(bitmap->bitmapData->width(), 24);
    EXPECT_EQ(bitmap->bitmapData->height(), 32);
    // The top byte of the pixel is its alpha, so a zero here means that the top right corner of
    // the image is transparent.
    EXPECT_EQ(bitmap->bitmapData->getPixel32(23, 0) >> 24, 0u) << "a pointer with alpha";

    const auto custom = make<platform::BitmapData>(4, 4, true, 0xFFFF0000u);
    // The arguments after the image are the scale and the offset, here 2 and (3, 4). The child
    // count of 1 shows that the default sprite was taken out before this one went in.
    mouse.load(custom, 2, 3, 4);
    EXPECT_EQ(mouse.cursorContainer->get_numChildren(), 1);
    EXPECT_DOUBLE_EQ(mouse._cursor->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(mouse._cursor->get_x(), 3);
    mouse.load(std::string("no/such/cursor.png"));
    const auto* missing = dynamic_cast<platform::Bitmap*>(mouse._cursor.get());
    ASSERT_TRUE(missing);
    // A path that cannot be loaded still yields a bitmap sprite, only with no image data behind
    // it, so code that reads bitmapData must allow for null.
    EXPECT_FALSE(missing->bitmapData);

    // Unloading while shown goes back to the default image; while hidden it drops the sprite.
    mouse.unload();
    ASSERT_TRUE(mouse._cursor);
    mouse.set_visible(false);
    mouse.unload();
    EXPECT_FALSE(mouse._cursor);
    EXPECT_EQ(mouse.cursorContainer->get_numChildren(), 0);
}

} // namespace
} // namespace vudizi::input
