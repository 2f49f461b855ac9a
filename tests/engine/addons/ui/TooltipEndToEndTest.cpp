/*
 * Runs the tooltip manager inside a live widget screen and checks when tooltips show, where they
 * are put and what hides them. A test registers a widget with its data, moves the pointer by a
 * mouse event and then steps the clock; the manager adds up hover time per entry and shows the one
 * shared tooltip widget once the delay is exceeded. Pointer moves and most state changes are seen
 * at the next step, so a test ticks before it looks. Removing an entry, showing one by request and
 * hiding the current one act at once. The manager belongs to the screen, and the fixture holds a
 * second reference to it during the test.
 */
#include "engine/addons/ui/VzUITooltipManager.h"

#include "engine/addons/ui/TooltipData.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUITooltip.h"
#include "engine/core/VzG.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/engine/addons/ui/WidgetScreenFixture.h"
#include "tests/support/SdlKeyEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::TooltipData;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::VzUITooltip;
using vudizi::addons::ui::VzUITooltipManager;

// Sets the two texts alone. Every other field keeps its default, so a test that needs its own
// delay or moving flag sets it on the returned data before handing it to add().
Ref<TooltipData> tip(const std::string& title, const std::string& body = "") {
    auto data = make<TooltipData>();
    data->title = title;
    data->body = body;
    return data;
}

// The widget screen's running game, slowed to 20 steps a second on its stepped clock, so that
// each step is 0.05 s and two hovered steps add up to exactly the 0.1 s delay. The pointer goes
// in as SDL events through the platform application.
class TooltipEndToEndTest : public vztest::WidgetScreenTest {
protected:
    // Divides 1000 without remainder, so the integer division in SetUp() gives exactly 20 steps a
    // second and the clock and the framerate agree.
    static constexpr int32_t STEP_MS = 50;

    // The base goes first because it makes the screen whose manager is read here. A failed ASSERT
    // in SetUp() keeps the test body from running, so the tests use tips without checking it.
    void SetUp() override {
        WidgetScreenTest::SetUp();
        VzG::set_updateFramerate(1000 / STEP_MS);
        tips = screen->tooltips;
        ASSERT_TRUE(tips);
    }
    // The fixture's reference is dropped before the base takes the screen down, so it does not
    // keep the manager alive beyond its screen.
    void TearDown() override {
        tips = nullptr;
        WidgetScreenTest::TearDown();
    }

    // The clock moves before the frame event goes out, so the frame finds its 50 ms already
    // elapsed. Three ticks make 0.15 s of hover.
    void tick(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            now += STEP_MS;
            platform::Event e(platform::Event::ENTER_FRAME);
            app->get_stage()->broadcastEvent(e);
        }
    }
    // Only delivers the motion; the tests look at its effect on the tooltip after a later tick().
    void moveTo(int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlMouseMotion(app->get_window()->id(), x, y));
    }
    // The last pixel of the bottom right corner is still inside the screen, so this takes the
    // pointer off the widget without taking it out of the game.
    void leave() { moveTo(WIDTH - 1, HEIGHT - 1); }
    Ref<VzUIButton> button(double x, double y) {
        auto b = make<VzUIButton>(x, y, std::string("Go"));
        screen->add(b);
        return b;
    }
    // Steps with the pointer resting until the tooltip shows; the number of steps it took, or -1.
    int32_t stepsUntilShown(int32_t limit = 10) {
        // Steps before it looks, so 1 means shown on the first step. A tooltip still up from
        // before would also give 1, which is why the tests hide one before they measure the next.
        for (int32_t i = 1; i <= limit; ++i) {
            tick();
            if (tips->isVisible()) return i;
        }
        return -1;
    }
    // Checks the screen's own member list and the widget's flag, independently of what the manager
    // says through isVisible().
    [[nodiscard]] bool tooltipOnScreen() const {
        for (const auto& member : screen->members)
            if (member.get() == tips->tooltip.get()) return tips->tooltip->visible;
        return false;
    }

    Ref<VzUITooltipManager> tips;
};

TEST_F(TooltipEndToEndTest, ATooltipShowsOnTheFirstStepPastTheDelayAndHidesTheStepThePointerLeaves) {
    auto b = button(150, 100);
    tips->add(b, tip("Start"));
    moveTo(160, 110);
    tick(2);
    // Two steps of 0.05 s, compared with a tolerance because the sum is in floating point. The
    // delay must be exceeded and not just reached, so the third step, at 0.15 s, is the one that
    // shows.
    EXPECT_NEAR(tips->list[0]->count, 0.1, 1e-12);
    EXPECT_FALSE(tips->isVisible()) << "0.1 s of hover is not yet past the delay";
    tick();
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->current, 0);
    EXPECT_TRUE(tooltipOnScreen());
    const VzUITooltip& t = *tips->tooltip;
    EXPECT_EQ(t.x + t.get_width(), 150) << "left of the button, its right edge on the button's left";
    EXPECT_EQ(t._bkg->y, 100);

    leave();
    tick();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FALSE(tooltipOnScreen());
    // Leaving drops the hover time gathered so far, so the next hover waits for the full delay
    // again.
    EXPECT_EQ(tips->list[0]->count, 0);
}

// Most screens never show a tooltip: theirs pay for no tooltip widget, and the first one to show
// looks as it would have with the widget made at the start.
TEST_F(TooltipEndToEndTest, TheTooltipWidgetIsMadeWhenATooltipFirstShows) {
    EXPECT_FALSE(tips->tooltip);
    auto b = button(150, 100);
    tips->add(b, tip("Start"));
    moveTo(160, 110);
    tick(2);
    EXPECT_FALSE(tips->tooltip) << "resting short of the delay shows nothing, so makes nothing";
    tick();
    ASSERT_TRUE(tips->tooltip);
    EXPECT_TRUE(tooltipOnScreen());
    const VzUITooltip& t = *tips->tooltip;
    EXPECT_EQ(t.x + t.get_width(), 150);
    EXPECT_EQ(t._titleText->text, "Start");
}

// An entry's own delay can only shorten the wait: a longer one does not postpone the tooltip,
// and one of 0 shows it on the first hovered step.
TEST_F(TooltipEndToEndTest, AnOwnDelayOnlyEverShortensTheWait) {
    // With a default delay of 0.1 s, 0.5 is cut to 0.1 and shows on step 3. For 0 the first step's
    // 0.05 is already past. For 0.05 the first step only equals the delay, so step 2 shows. A
    // negative delay means none of its own: taken literally, -1 would show on step 1 and not on
    // step 3.
    const struct {
        double delay;
        int32_t steps;
    } cases[] = {{0.5, 3}, {0, 1}, {0.05, 2}, {-1, 3}};
    auto b = button(150, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        auto data = tip("Start");
        data->delay = c.delay;
        tips->add(b, data);
        moveTo(160, 110);
        EXPECT_EQ(stepsUntilShown(), c.steps);
        // Hides the tooltip and clears the hover time, so that the next case counts its steps from
        // zero.
        leave();
        tick();
        ASSERT_FALSE(tips->isVisible());
    }
    EXPECT_EQ(tips->list.size(), 1u) << "adding the same button again replaces its data";
}

// A button at x 0 leaves no room for a tooltip on its left, which forces the flip to the other
// side.
TEST_F(TooltipEndToEndTest, ALeftEdgeButtonsTooltipIsMirroredToItsRightAndStaysSo) {
    auto b = button(0, 60);
    tips->add(b, tip("Edge", "Mirrored to the right"));
    moveTo(10, 70);
    ASSERT_EQ(stepsUntilShown(), 3);
    const VzUITooltip& t = *tips->tooltip;
    EXPECT_GE(t.x, b->x + b->get_width() - 1) << "right of the button";
    // The flip is written into the manager's shared default anchor and not into a copy for this
    // showing. That is why the second showing below starts out on the right and needs no flip.
    EXPECT_EQ(tips->defaultAnchor->x.side, "right");
    EXPECT_EQ(tips->defaultAnchor->x.flush, "left");
    EXPECT_FALSE(t._arrow->visible) << "the second layout uses showTooltipArrow, false by default";

    leave();
    tick();
    ASSERT_FALSE(tips->isVisible());
    moveTo(10, 70);
    ASSERT_EQ(stepsUntilShown(), 3);
    EXPECT_GE(t.x, b->x + b->get_width() - 1) << "the mirrored anchor is kept for the next showing";
    EXPECT_EQ(tips->defaultAnchor->x.side, "right");
    EXPECT_TRUE(t._arrow->visible) << "no flip this time: the arrow shows";
    EXPECT_EQ(t._arrow->animation->get_name(), std::optional<std::string>("left"));
}

// The entry after a removed one moves down; the number of the showing entry moves with it, so
// leaving that button still hides its tooltip.
TEST_F(TooltipEndToEndTest, RemovingAnEarlierEntryKeepsTheShowingOneCurrent) {
    auto first = button(150, 20);
    auto second = button(150, 100);
    tips->add(first, tip("First"));
    tips->add(second, tip("Second"));
    // This point lies on the second button only, so entry 1 is the one that shows.
    moveTo(160, 110);
    ASSERT_EQ(stepsUntilShown(), 3);
    ASSERT_EQ(tips->current, 1);
    // With entry 0 gone the list holds one entry, and a current number left at 1 would point past
    // its end.
    tips->remove(first.get());
    EXPECT_EQ(tips->list.size(), 1u);
    EXPECT_EQ(tips->current, 0);
    EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(second.get()));
    tick();
    EXPECT_TRUE(tips->isVisible());
    leave();
    tick();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FALSE(tooltipOnScreen());
}

TEST_F(TooltipEndToEndTest, AStickyTooltipOutlivesThePointerAndADisabledOneHides) {
    auto b = button(150, 100);
    tips->add(b, tip("Sticky"));
    tips->stickyTooltipFor(b.get());
    moveTo(160, 110);
    ASSERT_EQ(stepsUntilShown(), 3);
    leave();
    tick(2);
    EXPECT_TRUE(tips->isVisible());
    // The hover time is not cleared although the pointer is away, unlike for an ordinary entry.
    EXPECT_GT(tips->list[0]->count, 0.1);

    // The result tells whether the thing has an entry: true for the button, false for a sprite
    // that was not registered.
    EXPECT_TRUE(tips->enableTooltipFor(b.get(), false));
    EXPECT_FALSE(tips->enableTooltipFor(make<VzSprite>().get(), false));
    EXPECT_TRUE(tips->isVisible()) << "hidden at the next update";
    tick();
    EXPECT_FALSE(tips->isVisible());
    // Disabling overrides stickiness and clears the hover time as well.
    EXPECT_EQ(tips->list[0]->count, 0);
}

TEST_F(TooltipEndToEndTest, APlainSpriteGetsOneHitButtonThatFollowsIt) {
    auto sprite = make<VzSprite>(200, 30);
    sprite->makeGraphic(30, 16);
    screen->add(sprite);
    // Counted after the sprite itself was added, so the one extra member can only be the hit
    // button.
    const size_t before = screen->members.size();
    tips->add(sprite, tip("Sprite"));
    EXPECT_EQ(screen->members.size(), before + 1) << "the hit button is a member of the screen";
    VzSprite& hit = *tips->list[0]->btnSprite;
    EXPECT_EQ(hit.x, 200);
    EXPECT_EQ(hit.get_width(), 30);
    // Position and scroll factor change together here; registering the sprite again brings the hit
    // button into line with both. The reference hit stays good because the button is reused.
    sprite->set_x(220);
    sprite->scrollFactor->set(0, 0);
    tips->add(sprite, tip("Again"));
    EXPECT_EQ(screen->members.size(), before + 1) << "registering it again reuses the button";
    EXPECT_EQ(hit.x, 220);
    EXPECT_EQ(hit.scrollFactor->x, 0);

    // Inside the moved sprite, which now spans x 220 to 250 and y 30 to 46.
    moveTo(225, 35);
    ASSERT_EQ(stepsUntilShown(), 3);
    EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(sprite.get()));
    sprite->set_visible(false);
    tick();
    EXPECT_FALSE(hit.visible);
    EXPECT_FALSE(tips->isVisible());
}

// The hit button over a plain widget (a text field, a sprite) stays silent: the screen would hear
// every click on the widget as the click of a button it never made, with none of its parameters.
TEST_F(TooltipEndToEndTest, AClickOnAPlainWidgetWithATooltipIsNoButtonsClick) {
    auto sprite = make<VzSprite>(200, 30);
    sprite->makeGraphic(30, 16);
    screen->add(sprite);
    tips->add(sprite, tip("Sprite"));
    moveTo(210, 36);
    tick();
    // Press and release are a step apart, so that an update sees the button down before it comes
    // up. That makes a full click.
    app->handleEvent(vztest::sdlLeftButton(app->get_window()->id(), true, 210, 36));
    tick();
    app->handleEvent(vztest::sdlLeftButton(app->get_window()->id(), false, 210, 36));
    tick();
    EXPECT_TRUE(tips->list[0]->btnSprite->visible) << "the hit button is there";
    // The streamed text is evaluated only when the check fails, and then heard has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(screen->heard.empty()) << screen->heard.front().name;
}

// A layout reload destroys the widgets it made while their entries are still registered: the
// entries then leave them alone and nothing shows.
TEST_F(TooltipEndToEndTest, EntriesOfDestroyedWidgetsStayQuiet) {
    auto sprite = make<VzSprite>(200, 30);
    sprite->makeGraphic(30, 16);
    screen->add(sprite);
    auto b = button(150, 100);
    tips->add(sprite, tip("Sprite"));
    tips->add(b, tip("Button"));
    moveTo(205, 35);
    ASSERT_EQ(stepsUntilShown(), 3);
    screen->remove(sprite, true);
    sprite->destroy();
    tick();
    EXPECT_FALSE(tips->isVisible());
    b->destroy();
    moveTo(160, 110);
    // Five steps are 0.25 s, well past the delay, so it is not a short wait that keeps the tooltip
    // away.
    tick(5);
    EXPECT_FALSE(tips->isVisible());
    // An explicit request skips the hover wait, yet it too shows nothing for a destroyed button.
    tips->showTooltipFor(b.get());
    EXPECT_FALSE(tips->isVisible());
}

TEST_F(TooltipEndToEndTest, AMovingTooltipFollowsItsButtonAndAStillOneStays) {
    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving);
        auto b = button(150, 100);
        auto data = tip("Follow");
        data->moving = moving;
        tips->add(b, data);
        moveTo(160, 110);
        ASSERT_EQ(stepsUntilShown(), 3);
        const double x = tips->tooltip->x;
        // Button and pointer both move by 4, so the hover goes on unbroken and only the moving
        // flag decides whether the tooltip moves too.
        b->set_x(154);
        moveTo(164, 110);
        tick();
        ASSERT_TRUE(tips->isVisible());
        EXPECT_EQ(tips->tooltip->x, moving ? x + 4 : x);
        // Removing the showing entry hides its tooltip at once, without a tick.
        tips->remove(b.get());
        EXPECT_FALSE(tips->isVisible());
        // The next round puts a new button at the same place, so this one has to be gone by then.
        screen->remove(b, true);
        b->destroy();
    }
}

TEST_F(TooltipEndToEndTest, ShowingForAThingLaysItOutAgainAndAGroupOwnsItsButtonsTooltips) {
    auto group = make<VzUIGroup>();
    auto inner = make<VzUIButton>(150, 100, std::string("In"));
    group->add(inner);
    screen->add(group);
    auto other = button(150, 20);
    tips->add(inner, tip("Inner"));
    tips->add(other, tip("Other"));
    // Shows straight away, with no pointer over the button and no step of the clock.
    tips->showTooltipFor(inner.get());
    EXPECT_TRUE(tips->isVisible());
    // By default a group counts as owner of what its members show; passing false restricts the
    // match to the thing itself.
    EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(group.get()));
    EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(group.get(), false));
    EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(other.get()));
    EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(nullptr));
    // Passing false hides the tooltip only if it belongs to the given thing, so Inner's stays up.
    tips->showTooltipFor(other.get(), false);
    EXPECT_TRUE(tips->isVisible()) << "not the showing one";
    tips->hideCurrent();
    EXPECT_FALSE(tips->isVisible());
    tips->clear();
    EXPECT_TRUE(tips->list.empty());
}

} // namespace
