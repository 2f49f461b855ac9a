/*
 * Drives UI buttons with simulated mouse events and 10 ms frames, then checks the callbacks,
 * status, label and graphics that result. A test moves the mouse or dispatches an event on the
 * stage, runs a frame so the button's update can react, and compares the shared log with the
 * expected order of events. A release can reach a button by two paths: at once through the stage's
 * mouse-up, or in the next update. Many cases therefore depend on exactly where a frame falls
 * between two mouse calls. The later tests leave the mouse mostly aside and cover the default
 * sheet, label placement and fading, and atlas stamping.
 */
#include "engine/ui/VzButton.h"
#include "engine/ui/VzSpriteButton.h"

#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/atlas/VzAtlas.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "tests/engine/input/InputHarness.h"

#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vudizi::Delegate;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::ui::VzButton;
using vudizi::ui::VzSpriteButton;
using Log = std::vector<std::string>;

namespace vztest {
namespace {

// The default button is 80 by 20, so at this position it spans x 100 to 180 and y 100 to 120. The
// over point (120, 110) lies inside it and the off point (400, 400) well outside.
constexpr double BX = 100;
constexpr double BY = 100;
constexpr double OVER_X = 120;
constexpr double OVER_Y = 110;
constexpr double OFF_X = 400;
constexpr double OFF_Y = 400;

// Buttons updated by the running state, driven through the stage's mouse events. A frame of
// 10 ms is one engine step: the mouse first, then the state and its buttons.
class VzButtonTest : public InputHarness {
protected:
    // Runs before the harness's own teardown. Tests that loop over cases have already destroyed
    // their buttons, yet the references are still in the list, so destroy is called on those a
    // second time here and has to tolerate that.
    void TearDown() override {
        for (const Ref<VzSprite>& sprite : made)
            if (sprite) sprite->destroy();
        made.clear();
        InputHarness::TearDown();
    }

    // Adding to the current state is what gets the button updated by each frame; the extra
    // reference keeps it alive until TearDown. A test that needs the last reference to go away
    // earlier must not use this helper.
    template <class B> Ref<B> added(Ref<B> button) {
        VzG::get_state()->add(button);
        made.push_back(button);
        return button;
    }

    Ref<VzSpriteButton> button() { return added(make<VzSpriteButton>(BX, BY)); }

    // Writes every event of the button into the log.
    template <class B> void record(B& b) {
        // The lambdas capture the fixture, not the button, so several buttons recorded in one test
        // write to the same log.
        b.onDown->callback = Delegate<void()>::lambda([this] { log.push_back("down"); });
        b.onUp->callback = Delegate<void()>::lambda([this] { log.push_back("up"); });
        b.onOver->callback = Delegate<void()>::lambda([this] { log.push_back("over"); });
        b.onOut->callback = Delegate<void()>::lambda([this] { log.push_back("out"); });
    }

    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
    void over() { moveTo(OVER_X, OVER_Y); }
    void off() { moveTo(OFF_X, OFF_Y); }
    // The dispatch is synchronous: stage listeners have run by the time this returns, while the
    // button's update sees the change in the next frame.
    void mouse(std::string_view type) {
        platform::MouseEvent e(type, true, false, 0, 0, nullptr, false, false, false, false, 0);
        stage->dispatchEvent(e);
    }
    void down() { mouse(platform::MouseEvent::MOUSE_DOWN); }
    void up() { mouse(platform::MouseEvent::MOUSE_UP); }

    std::vector<Ref<VzSprite>> made;
    Log log;
};

TEST_F(VzButtonTest, AClickIsDownThenUpFromTheStageThenOver) {
    auto b = button();
    record(*b);
    // Move and press both come before the first frame, so the update goes straight from NORMAL to
    // PRESSED and no "over" is logged ahead of "down".
    over();
    down();
    frame(10);
    EXPECT_EQ(log, (Log{"down"}));
    EXPECT_EQ(b->status, VzButton::PRESSED);
    EXPECT_TRUE(b->get_justPressed());
    EXPECT_NE(b->currentInput, nullptr);
    up();
    EXPECT_EQ(log, (Log{"down", "up"})) << "the stage's mouse-up, before the next update";
    EXPECT_EQ(b->status, VzButton::NORMAL);
    EXPECT_EQ(b->currentInput, nullptr);
    EXPECT_TRUE(b->get_justReleased());
    frame(10);
    EXPECT_EQ(log, (Log{"down", "up", "over"}));
    EXPECT_EQ(b->status, VzButton::HIGHLIGHT);
    frame(10);
    frame(10);
    EXPECT_EQ(log.size(), 3u) << "one release fires onUp once";
    EXPECT_TRUE(b->get_released());
    EXPECT_EQ(*b->animation->get_curAnim()->name, "highlight");
}

TEST_F(VzButtonTest, DraggedOffAndReleasedOutsideFiresNoUp) {
    auto b = button();
    record(*b);
    over();
    down();
    frame(10);
    off();
    frame(10);
    EXPECT_EQ(b->status, VzButton::NORMAL);
    // The drag off has already set the status back to NORMAL and logged "out". The release then
    // comes away from the button, so neither the stage's mouse-up nor the two updates after it may
    // add "up".
    up();
    frame(10);
    frame(10);
    EXPECT_EQ(log, (Log{"down", "out"}));
}

TEST_F(VzButtonTest, PressedOutsideAndSweptOnto) {
    struct Case {
        bool allowSwiping;
        Log afterRelease;
    };
    for (const Case& c : {Case{true, {"down", "up", "over"}}, Case{false, {"over"}}}) {
        SCOPED_TRACE(c.allowSwiping ? "swiping" : "no swiping");
        auto b = button();
        b->allowSwiping = c.allowSwiping;
        log.clear();
        record(*b);
        off();
        down();
        frame(10);
        over();
        frame(10);
        EXPECT_EQ(b->status, c.allowSwiping ? VzButton::PRESSED : VzButton::HIGHLIGHT);
        up();
        frame(10);
        frame(10);
        EXPECT_EQ(log, c.afterRelease);
        // The old button is still in the state and its callbacks write to the same log, so it is
        // destroyed before the next case. Moving off and running a frame then lets the next button
        // start without the mouse over it.
        b->destroy();
        off();
        frame(10);
    }
}

TEST_F(VzButtonTest, DraggedOffAndBackStillReleasesOnTheButton) {
    struct Case {
        bool allowSwiping;
        Log events;
        int32_t status;
    };
    // Without swiping the pressing button is still the current input, so the update sees its
    // release over the button; with swiping the drag back presses again and the stage releases.
    for (const Case& c : {Case{false, {"down", "out", "over", "up"}, VzButton::NORMAL},
                          Case{true, {"down", "out", "down", "up", "over"}, VzButton::HIGHLIGHT}}) {
        SCOPED_TRACE(c.allowSwiping ? "swiping" : "no swiping");
        auto b = button();
        b->allowSwiping = c.allowSwiping;
        log.clear();
        record(*b);
        over();
        down();
        frame(10);
        off();
        frame(10);
        over();
        frame(10);
        // One frame follows the release, which explains the differing final status. Without
        // swiping, that frame is the one that fires onUp, leaving NORMAL. With swiping, the stage
        // has fired onUp already, so the same frame finds the mouse hovering and moves on to
        // HIGHLIGHT.
        up();
        frame(10);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(b->status, c.status);
        EXPECT_EQ(b->currentInput, nullptr);
        b->destroy();
        off();
        frame(10);
    }
}

TEST_F(VzButtonTest, OnlyTheListedMouseButtonsWorkIt) {
    auto b = button();
    record(*b);
    over();
    frame(10);
    mouse(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    frame(10);
    mouse(platform::MouseEvent::RIGHT_MOUSE_UP);
    frame(10);
    EXPECT_EQ(log, (Log{"over"})) << "hovering only";

    // Both ids are tried within one update. The unpressed left button gives "over", then the held
    // right button gives "down", so a single frame logs two events.
    b->mouseButtons = {-1, -3};
    log.clear();
    off();
    frame(10);
    log.clear();
    over();
    mouse(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    frame(10);
    EXPECT_EQ(log, (Log{"over", "down"})) << "every listed button is tried, the left one first";
    // The stage's mouse-up is the left button's; the right button's release is seen by the update.
    mouse(platform::MouseEvent::RIGHT_MOUSE_UP);
    EXPECT_EQ(b->status, VzButton::PRESSED);
    frame(10);
    frame(10);
    EXPECT_EQ(log, (Log{"over", "down", "up", "over"}));

    // The button is still HIGHLIGHT from the part above, which is where the single "out" comes
    // from. The later move onto it and the press add nothing.
    b->mouseButtons = {-7};
    log.clear();
    off();
    frame(10);
    over();
    down();
    frame(10);
    EXPECT_EQ(log, (Log{"out"})) << "an id without a button is skipped, so nothing overlaps";
    up();
}

TEST_F(VzButtonTest, AnInvisibleButtonChangesNothingButItsInputAdvances) {
    auto b = button();
    record(*b);
    b->set_visible(false);
    over();
    down();
    frame(10);
    up();
    frame(10);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->status, VzButton::NORMAL);
    EXPECT_EQ(b->lastStatus, -1) << "no animation was chosen yet";

    b->set_visible(true);
    down();
    frame(10);
    EXPECT_EQ(log, (Log{"down"}));
    EXPECT_TRUE(b->get_justPressed());
    b->set_visible(false);
    // The release is missed while the button is hidden, so its own input stays held: the next
    // frame takes it from just pressed to pressed, not to released.
    up();
    EXPECT_EQ(b->status, VzButton::PRESSED) << "the stage's mouse-up is ignored too";
    frame(10);
    EXPECT_FALSE(b->get_justPressed());
    EXPECT_TRUE(b->get_pressed()) << "the button's own input moved on";
    frame(10);
    EXPECT_EQ(log, (Log{"down"}));
}

TEST_F(VzButtonTest, ADisabledMouseNeverHighlights) {
    auto b = button();
    record(*b);
    VzG::mouse->enabled = false;
    over();
    // An enabled mouse logs "over" after one frame of hovering, so two quiet frames show that the
    // disabled one is ignored.
    frame(10);
    frame(10);
    EXPECT_EQ(b->status, VzButton::NORMAL);
    EXPECT_TRUE(log.empty());
}

TEST_F(VzButtonTest, PressingFarFromWhereItStartedLetsGo) {
    auto b = button();
    record(*b);
    b->maxInputMovement = 5;
    over();
    down();
    frame(10);
    // A move of 30 exceeds the limit of 5, but x = 150 is still inside the button. The "out" is
    // thus caused by the distance and not by leaving the button, and hovering can highlight it
    // again after the release.
    moveTo(OVER_X + 30, OVER_Y);
    frame(10);
    EXPECT_EQ(b->currentInput, nullptr);
    EXPECT_EQ(b->status, VzButton::NORMAL);
    up();
    frame(10);
    EXPECT_EQ(log, (Log{"down", "out", "over"})) << "let go of, the release fires nothing";
}

TEST_F(VzButtonTest, DestroyedInItsOwnCallbacksNothingTouchesItAfterwards) {
    // From the stage's mouse-up, from the update's own release test, and from a press seen by the
    // first of two cameras.
    enum class Path { StageUp, UpdateUp, DownOnFirstCamera };
    for (Path path : {Path::StageUp, Path::UpdateUp, Path::DownOnFirstCamera}) {
        SCOPED_TRACE(static_cast<int>(path));
        // Not created through added(), whose list would hold another reference and keep the button
        // alive after the callback clears this one.
        auto b = make<VzSpriteButton>(BX, BY);
        VzG::get_state()->add(b);
        VzSpriteButton* raw = b.get();
        int fired = 0;
        // The order matters: the raw pointer is used to remove and destroy the button before the
        // test's reference is dropped, since that may free it.
        const auto finish = Delegate<void()>::lambda([&] {
            ++fired;
            VzG::get_state()->remove(Ref<vudizi::VzBasic>(raw));
            raw->destroy();
            b = nullptr;
        });
        if (path == Path::DownOnFirstCamera) {
            // The same camera listed twice gives the update a second camera to visit after onDown
            // has destroyed the button on the first.
            raw->set_cameras(
                std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{VzG::camera, VzG::camera}));
            raw->onDown->callback = finish;
        } else {
            raw->onUp->callback = finish;
            // Needed for UpdateUp: with swiping, dragging back would press again and the stage
            // would fire onUp instead of the update.
            raw->allowSwiping = false;
        }
        over();
        down();
        frame(10);
        if (path == Path::UpdateUp) {
            off();
            frame(10);
            over();
            frame(10);
        }
        up();
        frame(10);
        frame(10);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(b);
        off();
        frame(10);
    }
}

TEST_F(VzButtonTest, DefaultGraphicHasAFramePerStatus) {
    auto b = button();
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->frameWidth, 80);
    EXPECT_EQ(b->frameHeight, 20);
    EXPECT_EQ(b->width, 80);
    EXPECT_EQ(b->scrollFactor->x, 0);
    EXPECT_EQ(b->scrollFactor->y, 0);
    const auto& sheet = b->graphic->get_bitmap();
    // The sheet stacks three 80 by 20 frames, 60 high. The samples at y = 10, 30 and 50 fall in
    // the middle of frames 0, 1 and 2, one per status.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 80);
    EXPECT_EQ(sheet->height(), 60);
    EXPECT_EQ(sheet->getPixel32(0, 0) >> 24, 0u) << "transparent corner";
    EXPECT_EQ(sheet->getPixel32(1, 0), 0xFF000000u) << "outline";
    EXPECT_EQ(sheet->getPixel32(40, 10), 0xFFC0C0C0u);
    EXPECT_EQ(sheet->getPixel32(40, 30), 0xFFD3D3D3u);
    EXPECT_EQ(sheet->getPixel32(40, 50), 0xFFA1A1A1u);
    const std::vector<std::pair<std::string, int>> animations = {
        {"normal", 0}, {"highlight", 1}, {"pressed", 2}};
    for (const auto& [name, index] : animations)
        EXPECT_EQ(*b->animation->getByName(name)->frames, std::vector<int32_t>{index}) << name;
    frame(10);
    EXPECT_EQ(*b->animation->get_curAnim()->name, "normal") << "the first visible update plays the status";

    // No frame layout is passed with this image, and all three status animations must then point
    // at frame 0 instead of keeping indexes 1 and 2.
    b->loadGraphic(make<platform::BitmapData>(30, 10, true, 0xFF223344u));
    for (const auto& [name, index] : animations)
        EXPECT_EQ(*b->animation->getByName(name)->frames, std::vector<int32_t>{0}) << name;
}

TEST_F(VzButtonTest, LabelFollowsWithTheStatusOffsetsAndAlphas) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(10, 10);
    auto b = added(make<VzSpriteButton>(10, 20, sprite));
    EXPECT_EQ(b->label, sprite);
    EXPECT_EQ(sprite->scrollFactor, b->scrollFactor) << "the label shares the button's scroll factor";
    // The normal offset is (-1, 4): 10 - 1 = 9 and 20 + 4 = 24. The pressed offset is one lower on
    // screen, giving 25 further down.
    EXPECT_EQ(sprite->x, 9);
    EXPECT_EQ(sprite->y, 24);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1)
        << "a label set by the constructor is faded from the first status change";
    b->set_status(VzButton::NORMAL);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.8);
    b->pixelPerfectPosition = false;
    b->set_x(50.7);
    // Exact comparison works because 50.7 and 49.7 have the same binary exponent, so subtracting 1
    // brings no rounding.
    EXPECT_EQ(sprite->x, 49.7);
    b->pixelPerfectPosition = true;
    // Setting the same x again still places the label, now as a whole number: 49.7 becomes 49, not
    // 50.
    b->set_x(50.7);
    EXPECT_EQ(sprite->x, 49);

    // Invisible, so the mouse does not change the status; the motion step still runs.
    b->set_visible(false);
    b->set_status(VzButton::PRESSED);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    EXPECT_EQ(sprite->y, 24) << "placed again only when the button moves";
    frame(10);
    EXPECT_EQ(sprite->y, 25) << "the motion step places it with the pressed offset";
    b->set_alpha(0.5);
    // The label's alpha is the status's alpha times the button's: pressed gives 0.5 * 0.5 = 0.25,
    // and highlight below gives 1.0 * 0.5 = 0.5.
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.25);
    b->set_status(VzButton::HIGHLIGHT);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);

    // Leaves an entry for the normal status alone. Had the pressed entry still applied, the result
    // would be 0.25.
    b->labelAlphas.resize(1);
    b->set_status(VzButton::PRESSED);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5) << "a status without an entry keeps the label's alpha";
}

TEST_F(VzButtonTest, TextButtonLabel) {
    auto b = added(make<VzButton>(10, 20, std::string("OK")));
    ASSERT_TRUE(b->label);
    EXPECT_EQ(b->get_text(), "OK");
    EXPECT_EQ(b->label->x, 9);
    EXPECT_EQ(b->label->y, 23);
    EXPECT_EQ(b->label->get_fieldWidth(), 80);
    EXPECT_EQ(b->label->get_size(), 8);
    EXPECT_EQ(b->label->get_alignment(), vudizi::text::VzTextAlign::CENTER);
    EXPECT_EQ(static_cast<int32_t>(b->label->color) & 0xFFFFFF, 0x333333);
    // Unlike a label passed to the sprite button's constructor, the text label is faded from the
    // start, without a status change.
    EXPECT_DOUBLE_EQ(b->label->alpha, 0.8);
    EXPECT_EQ(b->labelOffsets[VzButton::PRESSED]->y, 4);
    EXPECT_EQ(b->label->scrollFactor, b->scrollFactor);

    b->makeGraphic(120, 20);
    EXPECT_EQ(b->label->get_fieldWidth(), 120) << "the label spans the new width";
    EXPECT_EQ(b->label->frameWidth, 120);

    b->set_text(std::string("Again"));
    EXPECT_EQ(b->label->text, "Again");

    auto bare = added(make<VzButton>(30, 40));
    EXPECT_FALSE(bare->label);
    EXPECT_EQ(bare->get_text(), std::nullopt);
    bare->set_text(std::nullopt);
    EXPECT_FALSE(bare->label);
    bare->set_alpha(0.5);
    bare->set_status(VzButton::HIGHLIGHT);
    bare->set_text(std::string("Go"));
    ASSERT_TRUE(bare->label);
    EXPECT_DOUBLE_EQ(bare->label->alpha, 1.0) << "the status's alpha, not times the button's";
    EXPECT_EQ(bare->label->x, 29) << "placed with the normal offset";
    EXPECT_EQ(bare->label->y, 43);
}

TEST_F(VzButtonTest, SpriteButtonTextLabel) {
    auto b = button();
    b->createTextLabel(std::nullopt);
    EXPECT_FALSE(b->label);
    b->createTextLabel(std::string("Play"));
    ASSERT_TRUE(b->label);
    // Holding a reference keeps the first label alive, so the later equality check cannot match a
    // new sprite that happens to reuse its address.
    const Ref<VzSprite> first = b->label;
    ASSERT_TRUE(first->graphic);
    EXPECT_EQ(first->frameWidth, 80) << "rendered at the button's frame width";
    EXPECT_EQ(first->x, BX - 1);
    EXPECT_EQ(first->y, BY + 4);
    const auto firstFrames = first->frames;
    b->createTextLabel(std::string("Stop"), std::nullopt, 12);
    EXPECT_EQ(b->label, first) << "the same label with new frames";
    EXPECT_NE(b->label->frames, firstFrames);
}

TEST_F(VzButtonTest, StampsItsFramesAndLabelOnAnAtlas) {
    auto sprite = make<VzSprite>();
    sprite->makeGraphic(10, 10, 0xFF00FF00);
    auto b = added(make<VzSpriteButton>(0, 0, sprite));
    auto atlas = make<vudizi::graphics::atlas::VzAtlas>("buttons");
    // Stamping moves the button and its label onto one shared graphic, yet each must keep its own
    // frame size, and the button its three frames.
    ASSERT_TRUE(b->stampOnAtlas(*atlas));
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->frameWidth, 80);
    EXPECT_EQ(b->frameHeight, 20);
    EXPECT_EQ(b->graphic, sprite->graphic) << "both draw from the atlas";
    EXPECT_EQ(sprite->frameWidth, 10);
}

} // namespace
} // namespace vztest
