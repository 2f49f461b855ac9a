/*
 * Checks the hover boxes that Tooltip::add ties to an owner sprite: how big they are, where they
 * land and when they show. A box sizes itself from its text or an asked size, then reposition
 * keeps it on the stage. Tests drive it through simulated pointer moves over a 40 by 20 owner, so
 * the path runs from pointer to owner to box. Added boxes also sit in a static list, which remove
 * searches by owner.
 */
#include "engine/system/debug/Tooltip.h"

#include "platform/display/MouseEvent.h"
#include "tests/engine/system/debug/DebugOverlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vudizi::system::debug {
namespace {

class TooltipTest : public vztest::DebugOverlayFixture {
protected:
    // A 40 by 20 owner the pointer can enter.
    Ref<platform::Sprite> owner(double x, double y) {
        auto sprite = make<platform::Sprite>();
        sprite->graphics->beginFill(0x808080);
        sprite->graphics->drawRect(0, 0, 40, 20);
        sprite->graphics->endFill();
        sprite->set_x(x);
        sprite->set_y(y);
        app->get_root()->addChild(sprite);
        return sprite;
    }
};

TEST_F(TooltipTest, BoxFitsTheTextPlusEightUnlessASizeIsAsked) {
    auto fitted = make<TooltipOverlay>(nullptr, "Pointer");
    const double textWidth = fitted->textField->get_textWidth();
    const double textHeight = fitted->textField->get_textHeight();
    ASSERT_GT(textWidth, 0);
    EXPECT_EQ(fitted->get_boxWidth(), static_cast<int32_t>(textWidth + 8));
    EXPECT_EQ(fitted->get_boxHeight(), static_cast<int32_t>(textHeight + 8));
    EXPECT_FALSE(fitted->get_visible()) << "hidden until shown";
    EXPECT_TRUE(fitted->textField->get_wordWrap());
    EXPECT_DOUBLE_EQ(fitted->textField->get_alpha(), 0.8);
    EXPECT_EQ(fitted->textField->get_x(), 2);
    EXPECT_EQ(fitted->textField->get_y(), 1);

    auto wide = make<TooltipOverlay>(nullptr, "x", 120, 0);
    EXPECT_EQ(wide->get_boxWidth(), 128);
    wide->setText("a much longer text than the box was asked to hold");
    EXPECT_EQ(wide->get_boxWidth(), 128) << "the asked width holds whatever the text";
    // The sign and the fraction are dropped and the 8 of padding still applies: 60.7 ends as 68
    // and 30.2 as 38.
    wide->resize(-60.7, 30.2);
    EXPECT_EQ(wide->get_boxWidth(), 68);
    EXPECT_EQ(wide->get_boxHeight(), 38);
}

TEST_F(TooltipTest, EnsureOnScreenClampsAtZeroThenShiftsBackByTheOverlap) {
    struct Case {
        const char* what;
        double x, y;
        double expectX, expectY;
    };
    auto box = Tooltip::add(nullptr, "x");
    box->resize(92, 42); // 100 by 50
    const Case cases[] = {
        {"inside", 10, 10, 10, 10},
        {"negative", -30, -5, 0, 0},
        {"past the right and bottom", 600, 340, WIDTH - 100, HEIGHT - 50},
    };
    for (const Case& c : cases) {
        box->reposition(c.x, c.y);
        EXPECT_EQ(box->get_x(), c.expectX) << c.what;
        EXPECT_EQ(box->get_y(), c.expectY) << c.what;
    }
    // The box is WIDTH + 100 wide, so at x 5 it overlaps the right edge by 105 and moves to 5 -
    // 105 = -100. The clamp at zero comes before this shift and is not repeated.
    box->resize(WIDTH + 92, 10);
    box->reposition(5, 5);
    EXPECT_EQ(box->get_x(), -100) << "wider than the stage: the left edge ends left of 0";
}

TEST_F(TooltipTest, OwnerEntryShowsBesideThePointerAndLeavingHides) {
    auto target = owner(100, 100);
    auto tip = Tooltip::add(target, "Mover (Shift)");
    EXPECT_EQ(tip->get_parent(), overlay.get());
    // Starts outside the owner so that the next move counts as an entry. The box then appears 10
    // right of and 10 below the pointer: 110, 105 gives 120, 115.
    pointer(10, 10);
    pointer(110, 105);
    ASSERT_TRUE(tip->get_visible());
    EXPECT_EQ(tip->get_x(), 120);
    EXPECT_EQ(tip->get_y(), 115);
    pointer(120, 110);
    EXPECT_EQ(tip->get_x(), 120) << "moving inside does not move it";
    // Sent straight to the owner with a new stage position; a box that placed itself again would
    // land at x 140.
    platform::MouseEvent again(platform::MouseEvent::MOUSE_OVER);
    again.stageX = 130;
    again.stageY = 112;
    target->dispatchEvent(again);
    EXPECT_EQ(tip->get_x(), 120) << "a second mouseOver while shown does not move it";
    pointer(300, 300);
    EXPECT_FALSE(tip->get_visible());
}

TEST_F(TooltipTest, AnOwnerAtTheRightEdgeShowsTheBoxInsideTheStage) {
    auto target = owner(WIDTH - 40, 150);
    auto tip = Tooltip::add(target, "Transform");
    // The pointer plus 10 is WIDTH + 5, past the edge, so the box is pushed back until its right
    // side meets WIDTH. The height has room and stays at 155 + 10.
    pointer(WIDTH - 5, 155);
    ASSERT_TRUE(tip->get_visible());
    EXPECT_LE(tip->get_x() + tip->get_boxWidth(), WIDTH);
    EXPECT_EQ(tip->get_x(), WIDTH - tip->get_boxWidth());
    EXPECT_EQ(tip->get_y(), 165);
    EXPECT_EQ(overlay->getChildIndex(tip.get()), overlay->get_numChildren() - 1);
}

TEST_F(TooltipTest, RemoveTakesTheOwnersFirstTooltipOnly) {
    auto target = owner(100, 100);
    auto stranger = owner(300, 100);
    auto first = Tooltip::add(target, "first");
    auto second = Tooltip::add(target, "second");
    // An owner without a tooltip gives false and leaves the list as it was.
    EXPECT_FALSE(Tooltip::remove(stranger.get()));
    EXPECT_EQ(Tooltip::get_tooltips().size(), 2u);
    EXPECT_TRUE(Tooltip::remove(target.get()));
    ASSERT_EQ(Tooltip::get_tooltips().size(), 1u);
    EXPECT_EQ(Tooltip::get_tooltips()[0], second);
    EXPECT_FALSE(first->owner);
    EXPECT_FALSE(first->textField);
    EXPECT_EQ(first->get_parent(), overlay.get()) << "the emptied box stays in the container";
    pointer(110, 105);
    EXPECT_FALSE(first->get_visible()) << "no longer listening to its owner";
    EXPECT_TRUE(second->get_visible());
}

} // namespace
} // namespace vudizi::system::debug
